// eWord: a run of MacRoman characters in one packed style and one colour, kept inline in the node.
//
// Capacity and length are bytes, so a word holds at most kMaxWordLength characters; text that
// would grow a word past that is split into further words in the same row.
#pragma once

#include "editor/nodes/char.h"

constexpr int kMaxWordLength = 254;
constexpr int kJoinLimit = 16;   // typing joins a word of at most 16 characters
constexpr int kMergeLimit = 15;  // neighbouring words merge up to 15 characters

class eWord : public eChar {
 public:
  unsigned char capacity = 0;  // bytes reserved for the characters and the terminator
  unsigned char length = 0;
  int32_t drawOffset = 0;
  int32_t tailOffset = 0;  // where the characters start, from the start of the node

  char* text() { return reinterpret_cast<char*>(this) + tailOffset; }
  const char* text() const { return reinterpret_cast<const char*>(this) + tailOffset; }

  oObject* dupBytes() const override;
  ~eWord() override;
  void encodeText() override;
  void size() override;
  void draw() override;
  void getHiliteArea(esel* sel) override;
  void getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) override;
  void getEndSel(esel* sel) override;
  void getWholeSel(esel* sel) override;
  eExpr* extract(esel* sel) override;
  void insert(esel* sel, eExpr* node) override;
  void traverseSel(esel* sel, unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                   eCharProc charProc, eEmptyProc emptyProc) override;
  void escape(esel* sel) override;
  void selectNext(esel* sel) override;
  void arrowLeft(esel* sel) override;
  void arrowRight(esel* sel) override;
  void arrowFromLeft(esel* sel) override;
  void arrowFromRight(esel* sel) override;
  void keystroke() override;
  void backspace(int dir) override;
  void newLine(int from) override;
  void newField(int from) override;
  void asianKeystroke(unsigned short code) override;
  bool isWord() const override;
  void click(oPoint* press, oPoint* release, esel* sel) override;
  bool isPunctuation() const override;
  int32_t whereChar(char ch) override;
  void selectIn(esel* sel) override;
  void selectOut(esel* sel) override;
  void selectFirst(esel* sel) override;
  bool alphabetic() override;
  bool funcname() override;
  void putText() override;

  virtual int32_t getCaret(int i);
  // Replaces characters [start, end) by text; returns the word that holds the characters from start.
  virtual eWord* replace(int start, int end, const char* text);
  virtual bool isAsian() const;

  // The character class of the first character (letters, digits, ...), in the word's family.
  int firstCharClass();

};

// A word of two-byte characters (high byte first); positions count bytes and stay even.
class eAsian : public eWord {
 public:
  oObject* dupBytes() const override;
  void encodeText() override;
  bool isAsian() const override;
  void size() override;
  void draw() override;
  int32_t getCaret(int i) override;
  eWord* replace(int start, int end, const char* bytes) override;
  eExpr* extract(esel* sel) override;
  void click(oPoint* press, oPoint* release, esel* sel) override;
  void keystroke() override;
  void backspace(int dir) override;
  void arrowLeft(esel* sel) override;
  void arrowRight(esel* sel) override;
  void asianKeystroke(unsigned short code) override;
  void putText() override;
};

// Two-byte characters typed into one word: at most this many bytes.
constexpr int kAsianTypingLimit = 250;
// A two-byte word of the zero-terminated bytes (capacity at least their length + 1, at most 255).
eAsian* eNewAsian(const char* bytes, int capacity, const tsts* style, unsigned char colour);
// A one-character two-byte word in the command font (the system font unless it maps to 'f').
eAsian* TheAsianWord(unsigned short code);
// A two-byte character from the keyboard typed at every selection (undo kind 1).
void ProcessAsianKeystroke(unsigned short code);

// A new word holding text (at most kMaxWordLength characters); capacity is at least length + 1.
eWord* eNewWord(const char* text, int capacity, const tsts* style, unsigned char colour);
// A new word like `model` (same style, colour and kind; no tweak) holding text.
eWord* eNewWordLike(const eWord* model, const char* text, int capacity);
// The character class of ch in a family ("*" counts as standard style 0's family).
int eCharClass(char ch, const char* family);

// Merges neighbouring words in the rows of the current selections (run after every command).
void UnifyWords();
