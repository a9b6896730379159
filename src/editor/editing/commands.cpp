// The editing command dispatcher: one-shot commands, the per-selection dispatch, insertion.
#include "editor/editing/commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/nodes/char.h"
#include "editor/editing/edit_copy.h"
#include "editor/editing/edit_hooks.h"
#include "editor/editor_services.h"
#include "editor/editing/font_commands.h"
#include "editor/editing/highlight.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/template.h"
#include "editor/editing/tweaks.h"
#include "editor/editing/undo.h"
#include "editor/nodes/word.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"

// Counts as part of a number in isNumberChar, so a number with a fraction is selected as one item.
char eDecimalChar = '.';
// Written by PrepInsertIJ when its dialog is accepted and read by DoInsertIJ for each selection;
// the values also serve as the dialog's next starting values.
eIndexSettings gIndexSettings;

namespace {

constexpr short kErrNotInMatrix = 13170;

// The cast matters: isdigit is undefined for negative values, which bytes above 0x7F become where
// char is signed.
bool isNumberChar(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) || ch == eDecimalChar; }

// Bit 0x8000: a caret after something selects the item before it.
void selectItemBefore(esel* sel) {
  // Ranges are left alone, and at position 0 there is nothing before the caret.
  if (sel->a != sel->b || sel->a <= 0) return;
  eExpr* node = sel->expr;
  if (node->isWord()) {
    auto* word = static_cast<eWord*>(node);
    const int a = sel->a;
    if (word->funcname()) {
      sel->a = 0;
    } else if (isNumberChar(word->text()[a - 1])) {
      // Walks back over the whole number: in "x12.5" with the caret at 5, start stops at 1 and
      // 12.5 is selected.
      int start = a;
      while (start > 0 && isNumberChar(word->text()[start - 1])) --start;
      sel->a = start;
    } else {
      sel->a = a - 1;
    }
    return;
  }
  // A space or tab before the caret is not selected, so the selection stays a caret there.
  if (node->isString()) {
    eExpr* previous = node->get(sel->a - 1);
    if (previous && (previous->isSpace() || previous->isTab())) return;
    sel->a -= 1;
  }
}

// The one-shot commands; true when the command is finished.
bool oneShot(int code) {
  // Returning true skips the undo snapshot and the loop over the selections in eUserCommand, so
  // these commands must do such work themselves. A missing service still counts as finished.
  eEditorServices& s = gEditorServices;
  switch (code) {
    case 0x6114: eDoCopy(0, 0, 1); return true;
    case 0x6124: eDoCopy(0, 1, 0); return true;
    case 0x6125: eDoCopy(0, 0, 0); return true;
    case 0x6115:
      if (s.doPaste) s.doPaste();
      return true;
    case 0x6111: eDoUndo(); return true;
    case 0x6101: case 0x6102: case 0x6103: case 0x6104: {
      // Indexed by the code's distance from 0x6101: 0x6103 sends 0x7563. The targets are not
      // consecutive, hence the table.
      static const int kNotebook[4] = {0x7560, 0x7561, 0x7563, 0x7564};
      if (s.notebookCommand) s.notebookCommand(kNotebook[code - 0x6101], 0);
      return true;
    }
    case 0x6203:
      if (s.flipRulerMode) s.flipRulerMode();
      return true;
    case 0x6302:
      // The old highlight is toggled while the list still describes it, and toggled again after
      // the list is cleared.
      eHiliteToggle();
      if (TheExprContext && TheExprContext->list) TheExprContext->list[0] = esel{};
      eHiliteToggle();
      if (s.selectWholeComment) s.selectWholeComment();
      return true;
    case 0x6611: DoUnmark(); return true;
    case 0x6641:
      if (s.splitComment) s.splitComment(code);
      return true;
    default: break;
  }
  // The commands from here on prepare something once and then return false, so that dispatch
  // applies it to each selection. The low five bits pick the style: 0x6002 takes style 2.
  if ((code & 0xFF00) == 0x6000) {
    tsts style = TheTypeStyles[code & 31];
    PrepChangeFont(&style);
  } else if ((code & 0xFF00) == 0x6700) {
    if (TheExprContext) TheExprContext->typingColour = code & 0xFF;
  } else if (code == 0x5401) {
    // A cancelled dialog ends the command here, before any snapshot is taken.
    return !PrepInsertIJ();
  } else if (code == 0x6400) {
    return FSSPrep() == 0;
  } else if (code == 0x6113) {
    // The copy is made first, because dispatch then deletes the selection for this same code.
    eDoCopy(1, 0, 0);
  }
  return false;
}

// The per-selection work of one command on TheSel.
void dispatch(esel* sel) {
  // Two bits sort the codes: without 0x4000 it is typing, 0x4000 to 0x5FFF inserts a template, and
  // 0x6000 to 0x7FFF edits or moves. The 0x8000 flag has been stripped by the caller.
  const int command = TheCommand;
  eExpr* node = sel->expr;
  if (!(command & 0x4000)) return node->keystroke();
  if (!(command & 0x2000)) return DoInsertionCommand();
  const int high = command & 0xFF00;
  if (high == 0x6000 || command == 0x6400 || command == 0x6401) return SetFont(sel);
  if (high == 0x6700) return SetColor(sel, command);
  switch (command) {
    case 0x6113: case 0x6116: return node->backspace(0);
    case 0x6153: return node->change();
    case 0x6300: SquelchNextVariation(); return node->selectIn(sel);
    case 0x6301: SquelchNextVariation(); return node->selectOut(sel);
    case 0x6303: SquelchNextVariation(); return node->selectFirst(sel);
    case 0x6305: SquelchNextVariation(); return node->escape(sel);
    case 0x6310: SquelchNextVariation(); return node->arrowLeft(sel);
    case 0x6311: SquelchNextVariation(); return node->arrowRight(sel);
    case 0x6312: SquelchNextVariation(); return node->arrowUp(sel);
    case 0x6313: SquelchNextVariation(); return node->arrowDown(sel);
    case 0x6501: return DoTweak(sel, -1, 0);
    case 0x6502: return DoTweak(sel, 1, 0);
    case 0x6503: return DoTweak(sel, 0, -1);
    case 0x6504: return DoTweak(sel, 0, 1);
    case 0x6511: return DoUntweak(sel, 0);
    case 0x6512: return DoUntweak(sel, 1);
    case 0x6602: SquelchNextVariation(); return node->backspace(-1);
    case 0x6603: return node->newLine(-1);
    case 0x6604: return node->newField(-1);
    case 0x6620: case 0x6621:
      // Done by the parent, which is told which of its children to move; a root has no parent and
      // is left as it is.
      if (node->parent) node->parent->raiseLower(command == 0x6620, node->index);
      return;
    default:
      // An unknown code puts the selection back before beeping, so the user does not lose it.
      eSelectSel(sel);
      return oBeep();
  }
}

// An empty list becomes one caret at the end of the root row (or of a lone matrix's last cell).
void caretAtEnd() {
  // If there is no row, no selection is made and the command's loop then has nothing to do.
  eExpr* row = TheExprContext->root ? TheExprContext->root->get(0) : nullptr;
  if (!row) return;
  if (row->count == 1 && row->get(0) && row->get(0)->isMatrix()) {
    eExpr* matrix = row->get(0);
    if (eExpr* cell = matrix->count > 0 ? matrix->get(matrix->count - 1) : nullptr)
      return eSelect(cell, cell->count, cell->count);
  }
  eSelect(row, row->count, row->count);
}

}  // namespace

void eUserCommand(int code, int undoKind) {
  if (!TheExprContext || code == 0) return;
  // Cleared here and read at the end, so a request made by any handler during this command takes
  // effect once.
  PleaseSquelch = 0;
  if (oneShot(code)) return;
  const int plain = code & 0x7FFF;
  // The two special codes force their own undo kind, and a code with its low 14 bits all zero gets
  // 0; the rest use the caller's kind.
  const int kind = plain == 0x6602 ? 2 : plain == 0x6603 ? 3 : (code & 0x3FFF) == 0 ? 0 : undoKind;
  // Every snapshot the command takes is its own (a style may snapshot again as it applies).
  struct Running {
    int before = eCommandRunning;
    explicit Running(int code) { eCommandRunning = code; }
    ~Running() { eCommandRunning = before; }
  } running(code);
  // Taken before the caret is placed and before any node changes, so the snapshot shows the state
  // the user started from.
  PrePreModify(kind);
  if (eSelectionCount(TheExprContext) == 0) caretAtEnd();
  esel* saved = eSaveSel();
  struct Finish {
    esel* saved;
    ~Finish() {
      if (StartSavedSel == saved) eDisposeSel(saved);
      TheSel = nullptr;
    }
  } finish{saved};
  // Uses just the first saved selection and inserts one pseudo node there, with wrapping on.
  if (plain == 0x6304) {
    SquelchNextVariation();
    TheSel = saved;
    if (saved->expr) DoInsertion(eNewPseudo('T', &TheZeroTypeStyle, 0), 1);
    PostPostModify();
    return;
  }
  for (esel* s = saved; s < EndSavedSel; ++s) {
    if (!s->expr) continue;
    // Set anew for every selection, as the flag is masked off again below and a handler may change
    // the global.
    TheCommand = code;
    TheSel = s;
    // Turns a caret into the item before it, so that a command such as an insertion wraps that
    // item.
    if (code & 0x8000) selectItemBefore(s);
    TheCommand = code & 0x7FFF;
    dispatch(s);
    oTakeABreath();
  }
  eDisposeSel(saved);
  // Words are joined once, after the last selection has been handled, and not at all in bulk mode.
  if (!kBulkMode) UnifyWords();
  PostPostModify();
  if (PleaseSquelch) SquelchNextVariation();
  if (!kBulkMode) SetExprPaneFont(nullptr, 1);
}

// ---- Insertion ----

bool FindQuest(esel* range) {
  // Static because the callback captures nothing and must reach them; they are reset on each call,
  // and the function cannot be nested in itself.
  static eChar* found;
  static int at;
  found = nullptr;
  at = -1;
  range->expr->traverseSel(range, 0, 1, nullptr, [](eChar* ch) {
    if (found || !ch->isWord()) return;
    auto* word = static_cast<eWord*>(ch);
    // The first word visited that has a '?' wins, but within it the last '?' counts: "a?b?" gives
    // 3..4. Without a match the range stays unchanged.
    const char* hit = std::strrchr(word->text(), '?');
    if (!hit) return;
    found = word;
    at = static_cast<int>(hit - word->text());
  }, nullptr);
  if (!found) return false;
  *range = esel{found, at, at + 1, 0, 0};
  return true;
}

// Takes ownership of expr and puts it in place of TheSel. With wrap set, the old selection moves
// into a '?' of the new material. Afterwards a remaining '?' is selected for typing, or else a
// caret follows the insertion.
void DoInsertion(eExpr* expr, unsigned char wrap) {
  eOwned inserted(expr->isString() ? expr : eNewStr1(expr));
  esel* sel = TheSel;
  // Copied before the insertion overwrites the selection.
  eOwned copy(eExtract(sel));
  // The children are moved into an ordinary row, so the special row itself does not end up inside
  // the template.
  if (copy && copy->isDxString()) {
    eOwned plain(eNewString(copy->count));
    for (int i = 0; i < copy->count; ++i) plain->set(i, copy->take(i));
    copy = std::move(plain);
  }
  if (wrap && copy) {
    esel whole{inserted.get(), 0, inserted->count, 0, 0};
    // For "? + ?" with x selected, x goes into the first '?' visited and the other is left to be
    // selected at the end.
    if (FindQuest(&whole)) {
      // The copy takes the place of the '?' (the whole word when the '?' is all of it).
      auto* word = static_cast<eWord*>(whole.expr);
      auto* holder = static_cast<eString*>(word->parent);
      const int slot = word->index;
      // A lone "?" gives up its whole slot in the row; in a longer word just the one character is
      // replaced.
      if (word->length == 1) {
        eString::replaceString(holder, slot, slot + 1, copy.release());
      } else {
        word->insert(&whole, copy.release());
      }
    }
  }
  PreModify(sel->expr);
  eExpr* target = sel->expr;
  target->insert(sel, inserted.release());
  // insert reports where the material landed through this global, so it is copied before other
  // calls can change it. A null node means there is nothing to select.
  esel placed = InsertedSel;
  if (!placed.expr) return;
  esel quest = placed;
  if (placed.expr->isMatrix()) {
    auto* m = static_cast<eMatrix*>(placed.expr);
    if (FindQuest(&quest)) {
      eSelectSel(&quest);
    } else if (placed.c == 0 && placed.d == m->rows) {
      eSelect(m, placed.b, placed.b, 0, m->rows);
    } else if (placed.a == 0 && placed.b == m->columns) {
      eSelect(m, 0, m->columns, placed.d, placed.d);
    } else {
      eSelectSel(&placed);
    }
  } else if (FindQuest(&quest)) {
    eSelectSel(&quest);
  } else {
    eSelect(placed.expr, placed.b, placed.b);
  }
  PostModify(placed.expr);
}

// Makes one node for each character, so a '?' in the text becomes a node of its own that FindQuest
// can pick out. The caller owns the row.
eString* MakeEString(const char* text, const tsts* style) {
  const int n = static_cast<int>(std::strlen(text));
  eOwned row(eNewString(n));
  for (int i = 0; i < n; ++i) row->set(i, eNewChar(text[i], style, 0));
  return static_cast<eString*>(row.release());
}

// Builds five nodes: "?", a pseudo, the operator, a pseudo and "0". It reads TheSel directly, so
// one must be set, whereas abstractStyle copes with none.
eString* ncondition(const char* op) {
  tsts style;
  GetAbstractFont(TheSel, &style);
  eOwned row(eNewString(5));
  row->set(0, eNewWord("?", 0, &style, 0));
  row->set(1, eNewPseudo('s', &style, 0));
  row->set(2, eNewWord(op, 0, &style, 0));
  row->set(3, eNewPseudo('s', &style, 0));
  row->set(4, eNewWord("0", 0, &style, 0));
  return static_cast<eString*>(row.release());
}

namespace {

eString* Q() { return eNewQuest(0, 1); }

tsts abstractStyle() {
  tsts style;
  if (TheSel)
    GetAbstractFont(TheSel, &style);
  else
    ZeroTypeStyle(&style);
  return style;
}

eString* textRow(const char* text) {
  const tsts s = abstractStyle();
  return MakeEString(text, &s);
}

eString* symbolRow(const char* text) { return MakeEString(text, &TheTypeStyles[2]); }

// "? k ?" with k a Symbol character.
eString* symbolRelation(unsigned char k) {
  const char text[6] = {'?', ' ', static_cast<char>(k), ' ', '?', 0};
  return symbolRow(text);
}

// A code not listed gives the '-' pseudo; 0x5330 alone yields a real word, "e".
eExpr* pseudoFor(int code) {
  char c = '-';
  switch (code) {
    case 0x5302: c = 't'; break;
    case 0x5311: c = '|'; break;
    case 0x5312: c = '/'; break;
    case 0x5313: c = '\\'; break;
    case 0x531F: c = 'l'; break;
    case 0x5321: c = 'h'; break;
    case 0x5330: {
      const tsts s = abstractStyle();
      return eNewWord("e", 0, &s, 0);
    }
    default: break;
  }
  const tsts s = abstractStyle();
  return eNewPseudo(c, &s, 0);
}

// Returns the node with its own type, so a variant can be set within a return statement.
template <class T>
T* withVariant(T* node, int32_t variant) {
  node->variant = variant;
  return node;
}

eExpr* scripts(eExpr* a, eExpr* b, eExpr* c) { return eNewSSScript(a, b, c, 3); }

// The template of an insertion command; null for a code that inserts nothing.
eExpr* insertionFor(int code) {
  // The high byte picks a family and the low byte often carries its parameter. Codes that do not
  // follow this pattern fall through to the second switch.
  const int high = code & 0xFF00, low = code & 0xFF;
  switch (high) {
    case 0x4000: {
      // The low digit is doubled so that both halves of the kind match: 0x4003 gives 0x33. The two
      // exceptions have unequal halves.
      const int kind = code == 0x4011 ? 0x120 : code == 0x4012 ? 0x102 : (low & 15) * 0x11;
      return eNewFence(Q(), kind);
    }
    case 0x4100: return eNewMark(Q(), low);
    case 0x5000: return gEditorServices.macroExpr ? gEditorServices.macroExpr(code) : nullptr;
    // Each hex digit is one dimension, with zero raised to 1: 0x5223 passes 2 and 3, and 0x5200
    // passes 1 and 1.
    case 0x5200: return eNewFilledMatrix(std::max(1, (low >> 4) & 15), std::max(1, low & 15));
    case 0x5300: return pseudoFor(code);
    case 0x5500: {
      const char text[2] = {static_cast<char>(low), 0};
      return eNewStr1(eNewWord(text, 0, &TheTypeStyles[13], 0));
    }
    case 0x5600: {
      if (!gEditorServices.nameFromKey) return nullptr;
      bool function = false;
      const std::string name = gEditorServices.nameFromKey(low, &function);
      const tsts s = abstractStyle();
      eOwned word(eNewWord(name.c_str(), 0, &s, 0));
      // A plain name is inserted alone; a function name is followed by a fence holding a '?' for
      // its argument.
      if (!function) return word.release();
      eOwned row(eNewString(2));
      row->set(0, word.release());
      row->set(1, eNewFence(Q(), 0x11));
      return row.release();
    }
    default: break;
  }
  switch (code) {
    case 0x4201: return scripts(Q(), Q(), Q());
    case 0x4202: return scripts(Q(), eNewBlank(), Q());
    case 0x4203: return scripts(Q(), Q(), eNewBlank());
    case 0x4204: {
      eTensor* t = eNewTensor(Q(), 3);
      t->set(1, Q());
      t->set(2, Q());
      return t;
    }
    case 0x4205: return eNewFullBlock();
    case 0x4206: case 0x4207: case 0x4208: case 0x4209: return eAttachThisScript(code);
    case 0x4301: case 0x472F: return eNewFraction(Q(), Q());
    case 0x4302: return withVariant(eNewFraction(Q(), Q()), 2);
    case 0x4303: return eNewRoot(Q(), Q());
    case 0x4304: return eNewRoot(Q(), eNewBlank());
    case 0x4305: return eNewLongDivision(Q(), Q(), Q(), Q());
    case 0x4401: return eNewOverstrike(Q(), Q());
    case 0x4402: return eNewBox(Q());
    case 0x4403: return withVariant(eNewBox(Q()), 16);
    case 0x4502: case 0x4503: case 0x4504: case 0x4512: case 0x4513: {
      eTreeNode* t = eNewTreeNode(Q(), code & 15);
      // Child 0 was given to the constructor, so filling starts at 1. For 0x4512 the kind is 2 and
      // the 0x10 bit sets the lowest variant bit.
      for (int i = 1; i < t->count; ++i) t->set(i, Q());
      if (code & 0x10) t->variant |= 1;
      return t;
    }
    case 0x4600: case 0x4601: case 0x4602: case 0x4608: case 0x4610: case 0x4680: case 0x4815:
    case 0x4816:
      // The low byte goes in as the variant unchanged: 0x4610 gives 16 and 0x4815 gives 21.
      return withVariant(eNewIntegral(3, Q(), Q(), Q()), code & 255);
    case 0x4721: return textRow("?!");
    case 0x472A: return symbolRelation(0xD7);
    case 0x472B: return textRow("? + ?");
    case 0x472D: case 0x480D: return textRow("? - ?");
    case 0x473C: return textRow("? < ?");
    case 0x473D: return textRow("? = ?");
    case 0x473E: return textRow("? > ?");
    case 0x4800: return eNewIntegral(3, textRow("? d?"), eNewBlank(), eNewBlank());
    case 0x4801: {
      // Two rows of a '?' and a condition on it, inside a fence whose kind has one half zero,
      // unlike the doubled kinds above.
      eOwned m(eNewMatrix(2, 2));
      auto* cases = static_cast<eMatrix*>(m.get());
      cases->setMat(0, 0, Q());
      cases->setMat(0, 1, ncondition("<"));
      cases->setMat(1, 0, Q());
      cases->setMat(1, 1, ncondition("\xB3"));
      return eNewFence(eNewStr1(m.release()), 0x20);
    }
    case 0x4802: return symbolRelation(0xB3);
    case 0x4803: return symbolRelation(0xB9);
    case 0x4804: return symbolRelation(0xA3);
    case 0x4805: return symbolRelation(0xB4);
    case 0x4806: return symbolRelation(0xB7);
    case 0x4807: case 0x480C: return textRow("-?");
    case 0x4808: return scripts(Q(), eNewBlank(), textRow("+"));
    case 0x4809: case 0x4814:
      return eNewFraction(eNewStr1(eNewWord("\xB6", 0, &TheTypeStyles[2], 0)), symbolRow("\xB6?"));
    case 0x480A: case 0x480B: {
      // The two codes differ only in the character of child 1; the other children are filled
      // alike.
      eOwned block(eNewTemplateOf<eSSScript>(4, 14));
      block->set(0, Q());
      block->set(1, symbolRow(code == 0x480A ? "\xE5" : "\xD5"));
      block->set(2, textRow("n = 1"));
      block->set(3, symbolRow("\xA5"));
      return block.release();
    }
    case 0x480E: case 0x4811: case 0x4812: return eLimitTemplate(code);
    case 0x4810: return symbolRow("?...?");
    // This inserts its word itself, so null is returned to keep DoInsertionCommand from inserting
    // again.
    case 0x5401: DoInsertIJ(); return nullptr;
    default: return nullptr;
  }
}

// Every node of the tree takes the colour byte.
void paint(eExpr* node, unsigned char colour) {
  // Rows and templates may have empty slots, so null is accepted and ends the recursion.
  if (!node) return;
  node->colour = colour;
  for (int i = 0; i < node->count; ++i) paint(node->get(i), colour);
}

}  // namespace

void DoInsertionCommand() {
  eOwned expr(insertionFor(TheCommand));
  if (!expr) return;
  // Painted before the insertion, while the tree is still just the template; the selection that
  // DoInsertion moves into it keeps its own colours.
  paint(expr.get(), static_cast<unsigned char>(GetSelColor(TheSel)));
  DoInsertion(expr.release(), 1);
}

// ---- Index words ----

bool PrepInsertIJ() {
  // The dialog works on copies, so cancelling leaves the earlier settings intact.
  std::string start = gIndexSettings.start;
  int depth = gIndexSettings.depth, layout = gIndexSettings.layout;
  if (!gEditorServices.insertIJDialog || !gEditorServices.insertIJDialog(&start, &depth, &layout))
    return false;
  // Each pair holds a column factor and a row factor, so the layouts in turn give column, row,
  // their sum, column minus row, and row minus column. The clamp below keeps the index within the
  // table.
  static const int kFactors[5][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, 1}};
  layout = std::clamp(layout, 0, 4);
  gIndexSettings = eIndexSettings{start, depth, layout, kFactors[layout][0], kFactors[layout][1]};
  return true;
}

void DoInsertIJ() {
  eExpr* cell = TheSel ? TheSel->expr : nullptr;
  eMatrix* matrix = nullptr;
  // Counts the matrices to pass on the way up: 0 stops at the innermost one, 1 at the one around
  // it. cell ends as the direct child of the chosen matrix.
  int skip = gIndexSettings.depth;
  for (eExpr* n = cell; n && n->parent; n = n->parent) {
    if (!n->parent->isMatrix()) continue;
    if (skip-- > 0) continue;
    matrix = static_cast<eMatrix*>(n->parent);
    cell = n;
    break;
  }
  // No matrix, or one without columns, has no index to give.
  if (!matrix || matrix->columns <= 0) oError(kErrNotInMatrix);
  // Cells are numbered row by row from 0. With 3 columns, k = 5 is column 2 of row 1; with both
  // factors 1 and a start of "1" the value is 4. A start that is not a number counts as 0.
  const int k = cell->index;
  const int value = (k % matrix->columns) * gIndexSettings.columnFactor +
                    (k / matrix->columns) * gIndexSettings.rowFactor +
                    static_cast<int>(std::strtol(gIndexSettings.start.c_str(), nullptr, 10));
  const std::string text = std::to_string(value);
  const tsts s = abstractStyle();
  DoInsertion(eNewWord(text.c_str(), 0, &s, 0), 1);
}

// ---- Removing templates ----

namespace {

// The template to remove for a selection: null when the selection is at the top level.
eExpr* enclosingOf(const esel& s) {
  // A word lies in a row and the row in its template, so a word goes up two levels and a row one.
  // A fully selected matrix stands for the template around it, while a part of a matrix stands for
  // the matrix itself.
  eExpr* node = s.expr;
  if (node->isWord()) {
    node = node->parent ? node->parent->parent : nullptr;
  } else if (node->isString()) {
    node = node->parent;
  } else if (node->isMatrix()) {
    auto* m = static_cast<eMatrix*>(node);
    const bool whole = s.a == 0 && s.b == m->columns && s.c == 0 && s.d == m->rows;
    if (whole) node = m->parent ? m->parent->parent : nullptr;
  } else {
    oAssertionFailure("DoUnmark");
  }
  // The root has no parent to splice contents into, so it is never offered for removal.
  return node && node->parent ? node : nullptr;
}

// The child indices from the root down to node.
std::vector<int> pathOf(const eExpr* node) {
  // Collected from the node upwards and then reversed. Compared element by element, such paths
  // follow tree order, with a parent before its children; the root gives an empty path.
  std::vector<int> path;
  for (; node && node->parent; node = node->parent) path.push_back(node->index);
  std::reverse(path.begin(), path.end());
  return path;
}

// A selection and the template that removing templates takes away around it.
struct Unmarked {
  esel sel;
  eExpr* node;
  std::vector<int> nodePlace, selPlace;  // tree places of node and of the selection's start
};

// The template of each selection: a template that holds another selection's template (two levels
// up at a time) takes its place, so that one removal serves both.
std::vector<Unmarked> chooseTemplates(esel* saved, esel* end) {
  std::vector<Unmarked> chosen;
  for (esel* s = saved; s < end; ++s)
    if (s->expr)
      if (eExpr* node = enclosingOf(*s)) chosen.push_back({*s, node, {}, {}});
  for (Unmarked& u : chosen) {
    // Climbs all the way to the root, so the outermost chosen template wins: with A inside B
    // inside C and all three chosen, A and B both end up with C.
    for (eExpr* up = u.node; up->parent && up->parent->parent;) {
      up = up->parent->parent;
      for (const Unmarked& other : chosen)
        if (other.node == up) u.node = up;
    }
  }
  // Computed after the merging, since that can change node, and before any removal shifts the
  // indices.
  for (Unmarked& u : chosen) {
    u.nodePlace = pathOf(u.node);
    u.selPlace = pathOf(u.sel.expr);
    u.selPlace.push_back(u.sel.a);
  }
  // Last in the tree first, so that each removal leaves the places of the ones still to come; the
  // selections of one template also last first, so that their contents splice back in order.
  std::stable_sort(chosen.begin(), chosen.end(), [](const Unmarked& x, const Unmarked& y) {
    if (x.nodePlace != y.nodePlace) return x.nodePlace > y.nodePlace;
    return x.selPlace > y.selPlace;
  });
  return chosen;
}

// Takes the template of a run of selections out of its row and splices their contents into its
// place, in tree order; the spliced material is selected.
void unmarkRun(const std::vector<Unmarked>& run) {
  eExpr* node = run.front().node;
  // A template that is not an item of a row has no place to splice into: its selection is put
  // back, an error is shown and the tree stays as it was.
  if (!node->parent || !node->parent->isString()) {
    eSelectSel(&run.front().sel);
    oErrorDialog(13161);
    return;
  }
  // All contents are copied while the template is still in the tree, since the selections point
  // into it.
  std::vector<eOwned> copies;
  for (const Unmarked& u : run) {
    esel sel = u.sel;
    copies.emplace_back(eExtract(&sel));
  }
  auto* row = static_cast<eString*>(node->parent);
  const int i = node->index;
  PreModify(row);
  // The template is detached first and stays alive until this function returns; the next line then
  // closes the empty slot.
  eOwned removed(row->take(i));
  row = row->replace(i, i + 1, 0);
  int spliced = 0;
  // Every piece goes in at the same i, and the run is ordered last first, so each earlier piece
  // lands in front of the later ones. A null copy adds nothing, but the template is gone all the
  // same.
  for (eOwned& copy : copies) {
    if (!copy) continue;
    // A row is spliced in item by item, so its count is added; anything else takes one slot. The
    // sum gives the range selected below.
    spliced += copy->isString() ? copy->count : 1;
    row = eString::replaceString(row, i, i, copy.release());
  }
  eSelect(row, i, i + spliced);
  PostModify(row);
}

}  // namespace

void DoUnmark() {
  // This runs as a one-shot command, outside the bracket in eUserCommand, so it takes its own
  // snapshot and ends with its own PostPostModify.
  PrePreModify(0);
  esel* saved = eSaveSel();
  struct Free {
    esel* saved;
    ~Free() {
      if (StartSavedSel == saved) eDisposeSel(saved);
    }
  } release{saved};
  const std::vector<Unmarked> chosen = chooseTemplates(saved, EndSavedSel);
  for (size_t k = 0; k < chosen.size();) {
    // Finds the end of the run with the same template, so that each template is removed once with
    // all its selections.
    size_t end = k + 1;
    while (end < chosen.size() && chosen[end].node == chosen[k].node) ++end;
    unmarkRun(std::vector<Unmarked>(chosen.begin() + static_cast<long>(k), chosen.begin() + static_cast<long>(end)));
    k = end;
  }
  eDisposeSel(saved);
  UnifyWords();
  PostPostModify();
}

eExpr* eLimitTemplate(int code) {
  // lim over "? -> ?", the target raised to "+" or "-" for the one-sided limits.
  const tsts s = abstractStyle();
  eOwned under(eNewString(3));
  under->set(0, eNewWord("?", 0, &s, 0));
  under->set(1, eNewWord("\xAE", 0, &TheTypeStyles[2], 0));
  // 0x480E leaves the target plain; 0x4811 raises a "+" on it, and any other code a "-".
  if (code == 0x480E) {
    under->set(2, eNewWord("?", 0, &s, 0));
  } else {
    under->set(2, eNewSSScript(eNewStr1(eNewWord("?", 0, &s, 0)), eNewBlank(),
                               textRow(code == 0x4811 ? "+" : "-"), 3));
  }
  eOwned block(eNewTemplateOf<eSSScript>(3, 14));
  block->set(0, Q());
  block->set(1, eNewStr1(eNewWord("lim", 0, &TheTypeStyles[0], 0)));
  block->set(2, under.release());
  return block.release();
}
