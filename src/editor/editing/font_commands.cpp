// Font, size and style commands: intersecting styles over selections, applying a style, the
// dialog's clamps, the typed character's style and the palette's font box.
#include "editor/editing/font_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/nodes/char.h"
#include "editor/editing/edit_copy.h"
#include "editor/editing/edit_hooks.h"
#include "editor/editor_services.h"
#include "editor/layout/layout.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"

// Works out which style the selections share, lets the user edit it in a dialog, applies it to
// characters and shows it in the palette's font box. SectFont walks a selection and narrows a
// style to what its characters have in common. PrepChangeFont or FSSDialog leaves the wanted style
// in SelectedTypeStyle, which SetFont then imposes on each character. The font box works from a
// separate style, fsstypestyle, which SetFSSTypeStyle must fill before the text or font is asked
// for. Much of the state is global, so these steps depend on their order.
tsts SelectedTypeStyle{};
unsigned char RemoveAbstractStyle = 0;
tsts fsstypestyle{};
unsigned char PleaseSquelch = 0;

namespace {

// The intersection walk's state.
tsts styletocheck{};
// True until the walk meets its first character, whose style is copied instead of intersected;
// intersecting with the initial zero style would lose it.
bool firsttime = false;
bool doingslippery = false;
tsts lastPaneStyle{};
bool paneStyleKnown = false;

// A slippery standard style is taken out only when the given style includes it.
void removeSlippery(tsts* t) {
  for (const tsts& standard : TheTypeStyles)
    if (standard.slippery && IncludesTypeStyle(t, &standard)) DiffStyle(t, &standard);
}

void sectChar(eChar* c) {
  tsts own;
  UnpackTypeStyle(&own, &c->style);
  if (firsttime)
    styletocheck = own;
  else
    SectTypeStyle(&styletocheck, &own);
  firsttime = false;
  // Repeated after each character, so slippery parts brought in by the first copy are gone before
  // the next intersection.
  if (doingslippery) removeSlippery(&styletocheck);
}

void sectAll(eExpr* node) { node->traverseExpr(0, 1, nullptr, sectChar); }

void caretStyle(eExpr* node, int pos);

// The caret at the start of a row with children: what precedes the row in the node holding it.
void startOfStringStyle(eExpr* row) {
  eExpr* holder = row->parent;
  if (!holder || !holder->parent) return;
  // With an earlier sibling, the style at that sibling's end is used. A row in the first slot
  // passes the question to the row around its holder. The climb stops without touching the style
  // when there is no holder or the holder has no parent.
  if (row->index > 0) {
    if (eExpr* previous = holder->get(row->index - 1)) {
      esel end;
      previous->getEndSel(&end);
      caretStyle(end.expr, end.a);
    }
    return;
  }
  if (!holder->parent->isString()) oAssertionFailure("getStartOfStringFont");
  startOfStringStyle(holder->parent);
}

void caretStyle(eExpr* node, int pos) {
  if (!node) return;
  if (node->isWord()) {
    // As with caret colour, position 0 of a word in a row is settled by the row, at the word's
    // index. Anywhere else the word's own style counts.
    if (pos > 0 || !node->parent || !node->parent->isString()) return sectChar(static_cast<eChar*>(node));
    return caretStyle(node->parent, node->index);
  }
  if (node->isString()) {
    if (pos > 0) {
      if (eExpr* before = node->get(pos - 1)) sectAll(before);
      return;
    }
    // An empty row contributes nothing, so the style stays as SectFont set it up.
    if (node->count > 0) startOfStringStyle(node);
    return;
  }
  if (node->isMatrix()) sectAll(node);
}

// Copies a family name into a 36-byte field, cut and terminated.
void copyFamily(char* dst, const char* src) {
  int i = 0;
  for (; i < kFamilyNameMax && src[i]; ++i) dst[i] = src[i];
  // The rest of the field is zeroed, which both terminates the name and leaves no remnant of a
  // longer one.
  for (; i <= kFamilyNameMax; ++i) dst[i] = 0;
}

bool isCaret(const esel* sel) { return sel->a == sel->b || (sel->expr->isMatrix() && sel->c == sel->d); }

// Runs once per character from SetFont and relies on SelectedTypeStyle and RemoveAbstractStyle
// being set beforehand. Removal stores the zero style and calls desize, so that an earlier size is
// not kept; otherwise the wanted style is laid over the existing one.
void setfontproc(eChar* c) {
  PreModify(c);
  if (RemoveAbstractStyle) {
    PackTypeStyle(&TheZeroTypeStyle, &c->style);
    c->desize();
  } else {
    c->imposeTypeStyle(&SelectedTypeStyle);
  }
  PostModify(c);
  PleaseSquelch = 1;
}

// Keeps a relative size inside -1020..-950, beeping when it had to move it.
int32_t clampRelative(int32_t size) {
  // Relative sizes are stored as an offset from kSizeUnspec, which is -1000. A request for 60
  // steps up gives -940, which is pulled back to -950 with a beep.
  const int32_t clamped = std::clamp(size, kSizeUnspec - 20, kSizeUnspec + 50);
  if (clamped != size) oBeep();
  return clamped;
}

}  // namespace

// With fresh zero, the walk continues from the style already in out, so a caller can fold several
// selections into one result by setting fresh for the first alone.
void SectFont(esel* sel, tsts* out, unsigned char fresh, unsigned char slippery) {
  styletocheck = *out;
  if (fresh) ZeroTypeStyle(&styletocheck);
  firsttime = fresh;
  doingslippery = slippery;
  if (sel && sel->expr) {
    if (isCaret(sel)) {
      caretStyle(sel->expr, sel->a);
      if (TheExprContext) {
        // Slippery styles are removed before the typing style is imposed, so one the user has
        // explicitly chosen for typing survives.
        if (slippery) removeSlippery(&styletocheck);
        ImposeTypeStyle(&styletocheck, &TheExprContext->typingStyle);
      }
    } else {
      sel->expr->traverseSel(sel, 0, 1, nullptr, sectChar, nullptr);
    }
  }
  *out = styletocheck;
}

void GetAbstractFont(esel* sel, tsts* out) { SectFont(sel, out, 1, 1); }

void GetTheCommandFont(tsts* style, unsigned char* colour) {
  SectFont(TheSel, style, 1, 1);
  CertifyTypeStyle(style);
  const int kind = TheCommand & 0x7000;
  if (kind == 0x1000 || kind == 0x2000) {
    // Codes 0x1000 to 0x2FFF carry a style number from 0 to 31 in their high byte. For 0x1341 the
    // high byte is 19, and 19 - 16 gives style 3; the mask also drops bit 0x8000, so 0x9341 gives
    // 3 as well. Number 0 clears the style.
    const int k = ((TheCommand >> 8) - 16) & 31;
    if (k == 0)
      ZeroTypeStyle(style);
    else
      ImposeTypeStyle(style, &TheTypeStyles[k]);
  }
  *colour = static_cast<unsigned char>(TheSel ? GetSelColor(TheSel) : 0);
  PleaseSquelch = 1;
}

void PrepChangeFont(const tsts* style) {
  SelectedTypeStyle = *style;
  // The first standard style stands for removal: the characters lose their own style, and the
  // typing style is cleared instead of set.
  RemoveAbstractStyle = SameTypeStyle(style, &TheTypeStyles[0]);
  if (!TheExprContext) return;
  if (RemoveAbstractStyle)
    ZeroTypeStyle(&TheExprContext->typingStyle);
  else
    TheExprContext->typingStyle = *style;
}

// Call PrepChangeFont or FSSDialog first, because the style to apply comes from globals and not
// from an argument.
void SetFont(esel* sel) {
  if (!sel || !sel->expr) return;
  PreBulkModify();
  struct EndBulk {
    ~EndBulk() { PostBulkModify(); }
  } endBulk;
  sel->expr->traverseSel(sel, 1, 1, nullptr, setfontproc, nullptr);
  // The selection is taken from InsertedSel after the walk, since sel describes the state before
  // the change.
  const esel result = InsertedSel;
  eSelectSel(&result);
}

namespace {
// The legend SetupFSS shows in item 3.
std::string fssLegend;

// A pop-up's value as a style value: 0 when above limit.
unsigned char popupValue(int32_t v, int32_t limit) { return static_cast<unsigned char>(v < 0 || v > limit ? 0 : v); }
}  // namespace

char FamilySelection[kFamilyNameMax + 1] = "";

void SetupFSS() {
  oSelectDText(10, 0, 32000);
  oSetDText(3, fssLegend.c_str());
}

// Edits SelectedTypeStyle in place. Returns 0 on cancel, with that style untouched, and 33 once
// the answers have been written into it.
int FSSDialog(unsigned char relative, const char* legend) {
  fssLegend = legend ? legend : "";
  const tsts& s = SelectedTypeStyle;
  copyFamily(FamilySelection, s.family);
  FSSAnswers answers{};
  // Stays -1 unless a family is picked from the list, in which case the present family is kept
  // below.
  answers.list5 = -1;
  answers.check6 = std::strcmp(s.family, "*") == 0;
  int32_t startSteps = 0;
  if (s.size > 0) {
    answers.radio7 = 0;
    std::snprintf(answers.text10, sizeof answers.text10, "%hd", static_cast<short>(s.size));
  } else if (s.size > kSizeMixed && s.size != kSizeUnspec && relative) {
    // A size of -1003 is shown as 3 with the "smaller" choice. The starting steps are remembered,
    // because s and out are the same object and the size is overwritten later.
    startSteps = s.size - kSizeUnspec;
    answers.radio7 = startSteps < 0 ? 1 : 2;
    std::snprintf(answers.text10, sizeof answers.text10, "%d", std::abs(startSteps));
  } else {
    answers.radio7 = 2;
  }
  answers.popup14 = popupValue(s.bold, 5);
  answers.popup16 = popupValue(static_cast<int32_t>(s.variation()), 5);
  answers.popup18 = popupValue(s.underline, 5);
  answers.popup21 = popupValue(static_cast<int32_t>(s.inkBox()), 3);
  // Held outside the loop, so the second dialog's answers survive further rounds and reach the
  // style only when the main dialog is accepted.
  unsigned char more[4] = {s.outline, s.shadow, s.condense, s.extend};
  for (;;) {
    const long hit = DoFSSDialog(&answers);
    if (hit == 0) return 0;
    // Answer 100 opens the second dialog and then returns to the main one with its answers intact;
    // another nonzero answer accepts.
    if (hit != 100) break;
    FSSAuxAnswers aux{};
    aux.popup5 = more[0];
    aux.popup7 = more[1];
    aux.popup9 = more[2];
    aux.popup11 = more[3];
    if (DoFSSAuxDialog(&aux) == 1) {
      const int32_t values[4] = {aux.popup5, aux.popup7, aux.popup9, aux.popup11};
      for (int i = 0; i < 4; ++i) more[i] = popupValue(values[i], 5);
    }
  }
  tsts& out = SelectedTypeStyle;
  if (answers.check6) {
    copyFamily(out.family, "*");
  } else if (answers.list5 >= 0 && gEditorServices.familyOfRow) {
    copyFamily(out.family, gEditorServices.familyOfRow(answers.list5).c_str());
  }
  const int32_t typed = static_cast<int32_t>(std::strtol(answers.text10, nullptr, 10));
  if (answers.radio7 <= 0) {
    // Text without a number reads as 0, so it too ends up at the minimum of 6 with a beep.
    out.size = typed;
    if (out.size < 6) {
      out.size = 6;
      oBeep();
    }
  } else {
    // The result is the change from the starting steps, not the total. Starting at 3 smaller, an
    // answer of 5 smaller gives -5 + 3 = -2, stored as -1002; leaving the answer at 3 gives
    // kSizeUnspec, no change.
    const int32_t steps = (answers.radio7 == 1 ? -typed : typed) - startSteps;
    out.size = clampRelative(kSizeUnspec + steps);
  }
  const unsigned char variation = popupValue(answers.popup16, 5);
  out.setVariation(variation);
  // The italic flag is derived from the variation, so that the two fields cannot disagree.
  out.italic = variation == kFlagUnspec ? kFlagUnspec : variation > 0 ? kFlagOn : kFlagOff;
  out.bold = popupValue(answers.popup14, 5);
  out.underline = popupValue(answers.popup18, 5);
  out.setInkBox(popupValue(answers.popup21, 3));
  out.outline = more[0];
  out.shadow = more[1];
  out.condense = more[2];
  out.extend = more[3];
  // An accepted dialog style is meant to be imposed, so a removal left over from an earlier
  // PrepChangeFont must not apply.
  RemoveAbstractStyle = 0;
  return 33;
}

int FSSPrep() {
  ZeroTypeStyle(&SelectedTypeStyle);
  bool first = true;
  if (TheExprContext && TheExprContext->list)
    for (esel* s = TheExprContext->list; s->expr; ++s) {
      // The first selection starts afresh and later ones narrow the same style, leaving what all
      // selections share.
      SectFont(s, &SelectedTypeStyle, first, 1);
      first = false;
    }
  CertifyTypeStyle(&SelectedTypeStyle);
  const int result = FSSDialog(1, oGetString(109).c_str());
  if (TheExprContext) TheExprContext->typingStyle = SelectedTypeStyle;
  RemoveAbstractStyle = 0;
  return result;
}

void SetFSSTypeStyle() {
  // With nothing selected there is no style to resolve, so the box gets the ambiguous one.
  if (!TheExprContext || !TheExprContext->list || !TheExprContext->list->expr) {
    fsstypestyle = TheAmbigTypeStyle;
    return;
  }
  bool first = true;
  for (esel* s = TheExprContext->list; s->expr; ++s) {
    tsts abstract;
    SectFont(s, &abstract, 1, 0);
    // Each selection's abstract style is laid over the local style at its place, and the resolved
    // styles are then intersected. Selections in different surroundings are therefore compared by
    // their effective styles.
    SetLocalTypeStyle(s->expr);
    tsts resolved = LocalTypeStyle;
    ImposeTypeStyle(&resolved, &abstract);
    if (first)
      fsstypestyle = resolved;
    else
      SectTypeStyle(&fsstypestyle, &resolved);
    first = false;
  }
}

void SetExprPaneFont(void*, unsigned char onlyIfChanged) {
  // The paneStyleKnown test keeps the first call from being skipped by a comparison with a style
  // that was never recorded.
  if (onlyIfChanged && paneStyleKnown && SameTypeStyle(&fsstypestyle, &lastPaneStyle)) return;
  lastPaneStyle = fsstypestyle;
  paneStyleKnown = true;
  if (fsstypestyle.size < 0 && fsstypestyle.size != kSizeUnspec) return;
  // The keyboard's script follows the input method on Linux, not the pane's font.
}

std::string FormatFontName(const tsts* style) {
  const std::string name = style->family;
  if (name == "*" || name == "?") return "";
  const size_t n = name.size();
  if (n < 16) return name;
  // Names of 16 characters or more keep their first six and last five or six, the tail starting at
  // an even index. For "abcdefghijklmnop", (16 - 5) rounded down to even is 10, which gives
  // "abcdef..klmnop".
  const size_t tail = (n - 5) & ~size_t{1};
  return name.substr(0, 6) + ".." + name.substr(tail);
}

namespace {
std::string styleLetters(const tsts& s) {
  std::string letters = oGetString(132);
  // Index 10 is read below, so a shorter string is replaced by the built-in letters.
  if (letters.size() < 11) letters = "BIUOSCEFL-K";
  std::string out;
  // The 0 holds the place of italic, which comes from the variation, and keeps each flag at the
  // index of its letter. Bold with underline gives "BU" from the built-in set.
  const unsigned char flags[] = {s.bold, 0, s.underline, s.outline, s.shadow, s.condense, s.extend};
  if (flags[0] == kFlagOn) out += letters[0];
  if (s.variation() == kVariationItalic) out += letters[1];
  for (int i = 2; i <= 6; ++i)
    if (flags[i] == kFlagOn) out += letters[static_cast<size_t>(i)];
  if (s.variation() == kVariationNonFunctionLettersItalic) out += letters[7];
  if (s.variation() == kVariationLettersItalic) out += letters[8];
  if (s.inkBox() == 1) out += letters[10];
  return out;
}
}  // namespace

std::string FSSBoxText() {
  const tsts& s = fsstypestyle;
  std::string family = FormatFontName(&s);
  if (family == "Symbol") family = "Tessark";
  char size[16] = "";
  // An absolute size is printed as it is and a relative one with its sign, so -997 becomes "+3";
  // an unspecified or mixed size leaves the field empty.
  if (s.size > 0)
    std::snprintf(size, sizeof size, "%hd", static_cast<short>(s.size));
  else if (s.size > kSizeMixed && s.size != kSizeUnspec)
    std::snprintf(size, sizeof size, "%+d", s.size - kSizeUnspec);
  char text[128];
  std::snprintf(text, sizeof text, "%s %s %s", family.c_str(), size, styleLetters(s).c_str());
  return text;
}

oFontSpec FSSBoxFontSpec() {
  const tsts& s = fsstypestyle;
  oFontSpec spec{};
  // A family that reads its characters as symbols (or is unknown) would make the text unreadable.
  const bool ownFamily = s.family[0] && s.family[0] != '*' && s.family[0] != '?' &&
                         oGetFontMapping(s.family) != '?' && oGetFontMapping(s.family) != 's';
  const char* family = ownFamily ? s.family : kFSSBoxFamily;
  const size_t n = strnlen(family, sizeof spec.name - 1);
  std::memcpy(spec.name, family, n);
  spec.name[n] = 0;
  spec.size = s.size > 0 ? s.size : kFSSBoxSize;
  // Flags that are unspecified or mixed count as off, because a real font needs a definite answer.
  auto on = [](unsigned char flag) -> uint8_t { return flag == kFlagOn ? 1 : 0; };
  spec.bold = on(s.bold);
  spec.italic = s.variation() == kVariationItalic ? 1 : 0;
  spec.underline = on(s.underline);
  spec.outline = on(s.outline);
  spec.shadow = on(s.shadow);
  spec.condensed = on(s.condense);
  spec.extended = on(s.extend);
  return spec;
}

void DrawFSSBox(oGraphPort* port, const oZone* zone, const oColor* colour) {
  if (!port || zone->right <= zone->left || zone->bottom <= zone->top) return;
  // Erased before the remaining checks, so the box is left blank instead of stale when the size is
  // -1 or no font can be made.
  port->eraseZone(zone);
  if (fsstypestyle.size == -1) return;
  oFontSpec spec = FSSBoxFontSpec();
  oVerifyFont(&spec);
  const int font = oCreateFont(&spec);
  if (font < 0) return;
  port->clipToZone(zone);
  const std::string text = FSSBoxText();
  // The left inset is 4 times the scale in sixteenths, rounded: scale 16 gives 4 and scale 32
  // gives 8. The text sits three quarters of the way down the zone.
  port->drawDeluxeString(text.c_str(), font, zone->left + 4 * ((port->scale + 8) / 16),
                         zone->top + 3 * (zone->bottom - zone->top) / 4, colour, 0);
}
