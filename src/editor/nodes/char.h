// eChar: the leaves that carry a packed type style (words, pseudo-characters, embedded objects).
#pragma once

#include "editor/nodes/expr.h"
#include "editor/nodes/type_style.h"

constexpr unsigned char kNoFont = 255;

class eChar : public eExpr {
 public:
  eStyle style{};
  unsigned char font = kNoFont;  // font index set by layout
  unsigned char inkBox = 0;      // 1 when laid out on the ink box of the glyphs

  // The node prefixes, then the style prefix; each class adds its own part.
  void encodeText() override;
  void size() override;  // the layout prologue every leaf class starts with
  void draw() override;
  void getHiliteArea(esel* sel) override;
  void getWholeSel(esel* sel) override;
  eExpr* extract(esel* sel) override;
  void insert(esel* sel, eExpr* node) override;
  void click(oPoint* press, oPoint* release, esel* sel) override;
  void rclick(oPoint* press, oPoint* release, esel* sel) override;
  void traverseSel(esel* sel, unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                   eCharProc charProc, eEmptyProc emptyProc) override;
  void traverseExpr(unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                    eCharProc charProc) override;
  void escape(esel* sel) override;
  void selectNext(esel* sel) override;
  void arrowLeft(esel* sel) override;
  void arrowRight(esel* sel) override;
  void arrowUp(esel* sel) override;
  void arrowDown(esel* sel) override;
  void keystroke() override;
  void backspace(int dir) override;
  int32_t whereChar(char ch) override;
  void selectIn(esel* sel) override;
  void selectOut(esel* sel) override;
  void selectFirst(esel* sel) override;
  void putText() override;

  virtual bool alphabetic();
  virtual bool funcname();
  virtual void imposeTypeStyle(tsts* style);

  // The node's style resolved on the style in force (LocalTypeStyle).
  void resolveStyle(tsts* resolved);
};

// Caret before (after = false) or after the leaf in its row.
void eCaretBeside(eExpr* node, bool after, esel* sel);

// A new leaf for one character: a tab or space becomes a pseudo-character, anything else a word.
eChar* eNewChar(char ch, const tsts* style, unsigned char colour);
// The placeholder "?" of an empty slot: a one-child row holding the word "?", in the zero type
// style, or with useSelectionStyle in the abstract style at the first current selection.
class eString* eNewQuest(unsigned char colour, unsigned char useSelectionStyle);
// Latin-1 upper half to MacRoman.
char TranslateForeignChar(char ch);
