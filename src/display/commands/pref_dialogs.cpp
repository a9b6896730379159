// The preference dialogs: answers in from the preferences, clamped values back, and the hooks that
// keep their fields consistent while they run.
#include "display/commands/pref_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "display/commands/commands.h"
#include "display/statements/invalidation.h"
#include "display/commands/menu_state.h"
#include "display/commands/pref_fields.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/var_list_box.h"
#include "graphics/ports/colors.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "numeric/commands/range_loop.h"
#include "shell/files/file_types.h"
#include "shell/windows/list_box.h"
#include "shell/menus/menus.h"

namespace {

constexpr short kErrNotAVariable = 13208;
constexpr short kErrHeaderTooLong = 13333;
constexpr int kMaxHeader = 99;
constexpr int kOtherColour = 9;  // status of the new-graph dialog when "other colour" is chosen

// Points per unit, as 32-bit floats: inch, centimetre, point, pica.
constexpr float kRulerFactors[4] = {72.0f, 28.3465f, 1.0f, 12.0f};
int gCurFactor = 0;  // the ruler unit in force while the comments dialog runs
// The size fields the user chose: typed in since the fonts dialog opened, or saved with a size
// the progression from the sizes above would not give. Main, small, tiny.
bool gTypedFontSize[3] = {};

// Goes through a 64-byte buffer, so a longer result is cut short. The callers here pass %g, whose
// output is far shorter.
std::string Format(const char* format, double x) {
  char text[64];
  std::snprintf(text, sizeof text, format, x);
  return text;
}

// Writes at most 239 characters and a terminator, so field must point to at least 240 bytes. The
// length is fixed here because the array's size is lost once it is passed as a pointer.
void SetText(char* field, const std::string& text) {
  std::snprintf(field, 240, "%s", text.c_str());
}

// A number typed in a text field; false when the text holds none.
bool ReadNumber(const char* text, double* x) {
  // strtod leaves end at text when it finds no number, and *x is then left untouched. Text after a
  // number is ignored, so "12abc" reads as 12.
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text) return false;
  *x = v;
  return true;
}

// Text without a number gives 0, which ProposeFontSizes treats as a missing size and replaces with
// 6.
long ReadLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// The value a pop-up starts on: value when its menu offers it, else the menu's first value.
int32_t Offered(long menu, int32_t value) {
  // Separator and submenu rows are skipped in the search for a first value, since neither is
  // something the user can choose. A menu with no usable row gives 0.
  if (oLookupPopupValue(menu, value)) return value;
  int32_t first = 0;
  for (int item = 1; mMenuTableValue(menu, item, &first); ++item)
    if (first != kMenuTableSeparator && first != kMenuTableSubmenu) return first;
  return 0;
}

// The Run functions dereference ThePrefs without a check, so each command tests this first, mostly
// through WithPrefs.
bool HavePrefs() { return ActiveNotebook && ThePrefs; }

void AfterLayoutChange() {
  DeSizeNotebook(ActiveNotebook);
  ScrollToCurrentSel();
}

// ---- Hooks ----

}  // namespace

void AdjustExprFontSizeProgression(short item, int, int) {
  // Text items 7, 9 and 11 become indices 0, 1 and 2 (main, small, tiny); item 9 gives (9 - 7) / 2
  // = 1.
  const int typedField = (item - 7) / 2;
  if (typedField < 0 || typedField > 2) return;
  // Set before the return for half-typed values below, so a field counts as the user's from its
  // first keystroke.
  gTypedFontSize[typedField] = true;
  long sizes[3] = {ReadLong(oGetDText(7)), ReadLong(oGetDText(9)), ReadLong(oGetDText(11))};
  const long typed = sizes[typedField];
  // While 24 is being typed the field first reads 2, and nothing else moves. At 24 the proposals
  // become Small 2 * 24 / 3 + 3 = 19 and Tiny 4 * 24 / 9 + 4 = 14.
  if (typed >= 1 && typed <= 5) return;
  // Saved now because ProposeFontSizes overwrites sizes[1] when the main size was typed.
  const long shown = sizes[1];
  ProposeFontSizes(item, sizes);
  // A Small the user chose stays, and a Tiny that follows sizes follows it instead of the Size.
  if (typedField == 0 && gTypedFontSize[1]) {
    // With Size 24 and a chosen Small of 12, the 12 is put back and Tiny is worked out from it as
    // 2 * 12 / 3 + 2 = 10, not the 14 that follows from the Size.
    sizes[1] = shown;
    ProposeFontSizes(9, sizes);
  }
  // The field being typed in keeps its text, and so does any field the user chose.
  for (int i = typedField + 1; i < 3; ++i)
    if (!gTypedFontSize[i]) oSetDText(7 + 2 * i, std::to_string(sizes[i]).c_str());
}

// Runs the progression on two copies, one from the main size and one from the small. Saved sizes
// 12, 11, 9 match the first, so neither lower size counts as chosen. With 12, 10, 8 the Small is
// chosen (11 was expected), but the Tiny is not, as 2 * 10 / 3 + 2 = 8 follows from that Small.
void NoteChosenFontSizes(long main, long small, long tiny) {
  long fromMain[3] = {main, small, tiny}, fromSmall[3] = {main, small, tiny};
  ProposeFontSizes(7, fromMain);
  ProposeFontSizes(9, fromSmall);
  gTypedFontSize[0] = false;
  gTypedFontSize[1] = small != fromMain[1];
  gTypedFontSize[2] = tiny != fromMain[2] && tiny != fromSmall[2];
}

// Rewrites the width in item 3 from the old unit to the new one. Text that holds no number counts
// as 0, which ConvertRulerWidth raises to its minimum of 20 points.
void RulerUnitChange(short, int unit, int) {
  double width = 0;
  if (!ReadNumber(oGetDText(3).c_str(), &width)) width = 0;
  const double converted = ConvertRulerWidth(width, gCurFactor, unit);
  oSetDText(3, Format("%g", converted).c_str());
  oSelectDText(3, 0, 32767);
  // Updated only after the conversion, which needs the old unit. RunCommentsDialog reads it again
  // when the dialog closes, so it has to match the unit of the text in the field.
  gCurFactor = unit;
}

namespace {

// Enables dialog item 1 only while this field holds an acceptable tolerance. The number comes back
// even when it is refused, so callers test it again before deriving anything; unreadable text
// gives 0, which fails that test.
double GetGood(short item) {
  double x = 0;
  const bool read = ReadNumber(oGetDText(item).c_str(), &x);
  oEnableDItem(1, read && GoodTolerance(x));
  return x;
}

}  // namespace

// Typing one tolerance fills in the looser ones below it by square roots. For example, 4e-6 in
// item 6 puts 0.002 in item 8 and its fourth root, 0.0447 rounded to 0.04, in item 10. Nothing is
// derived from item 10, so it is only checked.
void NIEpsilonType(short, int which, int) {
  if (which == 1) {
    const double x = GetGood(6);
    if (!GoodTolerance(x)) return;
    oSetDText(8, Format("%g", RoundOff(std::sqrt(x))).c_str());
    oSetDText(10, Format("%g", RoundOff(std::sqrt(std::sqrt(x)))).c_str());
  } else if (which == 2) {
    const double y = GetGood(8);
    if (GoodTolerance(y)) oSetDText(10, Format("%g", RoundOff(std::sqrt(y))).c_str());
  } else {
    GetGood(10);
  }
}

namespace {

// The three arbitrary-constant names as variables of the main theory (null when not declared).
Obj** gArbNames[3] = {};

// Reads gArbNames while the dialog is being set up, so RunArbConDlg must have filled that array
// before it opens the dialog.
oListBox* ArbList(short item, int k) { return NewVarListBox(item, gArbNames[k], "-"); }

// ---- Dialogs ----

void RunNewGraphPrefs() {
  Prefs& p = *ThePrefs;
  oColor working{};
  oUnpackColor(&working, static_cast<int32_t>(pref::defaultGraphColor(p)));
  NewGraphPrefsAnswers a{};
  const int32_t packed = static_cast<int32_t>(pref::defaultGraphColor(p));
  // -1 stands for a colour that menu 210 does not offer; the colour itself is then held in
  // working.
  a.popup5 = oLookupPopupValue(210, packed) ? packed : -1;
  a.check6 = pref::newGraphOption(p);
  for (;;) {
    const long status = DoNewGraphPrefsDialog(&a);
    if (status == 0) return;
    if (status == kOtherColour) {
      // Multiplying by 257 spreads a byte over the full 16-bit range (255 becomes 65535), and
      // dividing by 257 afterwards gives the same byte back.
      uint16_t rgb[3] = {static_cast<uint16_t>(working.r * 257), static_cast<uint16_t>(working.g * 257),
                         static_cast<uint16_t>(working.b * 257)};
      // Cancelling the colour wheel leaves the whole command with nothing stored, rather than
      // returning to the dialog.
      if (!oColorWheelDialog("", rgb)) return;
      working.r = static_cast<uint8_t>(rgb[0] / 257);
      working.g = static_cast<uint8_t>(rgb[1] / 257);
      working.b = static_cast<uint8_t>(rgb[2] / 257);
      // Makes the final store take its colour from working, unless the user picks a menu colour
      // when the dialog comes back.
      a.popup5 = -1;
      continue;
    }
    pref::defaultGraphColor(p) = static_cast<uint32_t>(a.popup5 < 0 ? oPackColor(&working) : a.popup5) & 0xFFFFFF;
    pref::newGraphOption(p) = a.check6 ? 1 : 0;
    PrefsEdited();
    return;
  }
}

void RunCommentsDialog() {
  Prefs& p = *ThePrefs;
  // The unit is used as an index into kRulerFactors, so a saved value outside 0 to 3 has to be
  // brought into range first.
  gCurFactor = std::clamp<int32_t>(pref::rulerUnit(p), 0, 3);
  CommentPrefsAnswers a{};
  a.check1 = pref::rulerMode(p);
  SetText(a.text3, Format("%g", pref::commentWidth(p) / kRulerFactors[gCurFactor]));
  a.radio5 = gCurFactor;
  a.check10 = 1;
  a.check11 = (pref::commentFlags(p) & 2) ? 1 : 0;
  a.check12 = (pref::commentFlags(p) & 1) ? 1 : 0;
  if (!DoCommentPrefsDialog(&a)) return;
  // The text is in the unit that RulerUnitChange last recorded, so it is scaled by gCurFactor: 6
  // inches is stored as 6 * 72 = 432 points.
  double width = 0;
  // An unreadable width keeps the old one; any other is clamped to 20..2000 points.
  if (ReadNumber(a.text3, &width))
    pref::commentWidth(p) = static_cast<int32_t>(std::clamp(width * kRulerFactors[gCurFactor], 20.0, 2000.0));
  pref::rulerUnit(p) = std::clamp<int32_t>(a.radio5, 0, 3);
  pref::rulerMode(p) = a.check1 ? 1 : 0;
  // check12 is bit 0 and check11 is bit 1, matching the reads above. The byte is built afresh, so
  // its other bits become 0.
  pref::commentFlags(p) = static_cast<uint8_t>((a.check12 ? 1 : 0) | (a.check11 ? 2 : 0));
  // This dialog does not go through PrefsEdited: it marks the notebook changed and renews the
  // layout itself, then ActualizePrefs brings ticks and globals into line with the values just
  // stored.
  ChangeNotebook();
  AfterLayoutChange();
  ActualizePrefs();
}

void RunEnterKeyPrefs() {
  Prefs& p = *ThePrefs;
  EnterKeyPrefsAnswers a{};
  // One array in slot order serves both loops, so a pop-up is read back into the slot it was
  // filled from.
  int32_t* popups[4] = {&a.popup5, &a.popup7, &a.popup9, &a.popup11};
  // A saved command that the menu does not offer shows as the slot's default, and accepting the
  // dialog then stores that default.
  for (int i = 0; i < 4; ++i) *popups[i] = BoundKeyCommand(p, i);
  a.check12 = pref::keyOptions(p) & 1;
  if (!DoEnterKeyPrefsDialog(&a)) return;
  for (int i = 0; i < 4; ++i) pref::keyCommand(p, i) = *popups[i];
  pref::keyOptions(p) = a.check12 ? 1 : 0;
  PrefsEdited();
}

void RunNotebookFontPrefs() {
  Prefs& p = *ThePrefs;
  ExprFontAnswers a{};
  SetText(a.text7, std::to_string(pref::mainFontSize(p)));
  SetText(a.text9, std::to_string(pref::smallFontSize(p)));
  SetText(a.text11, std::to_string(pref::tinyFontSize(p)));
  a.check12 = pref::fontOption(p);
  // Must come before the dialog opens, because AdjustExprFontSizeProgression consults these marks
  // from the first keystroke on.
  NoteChosenFontSizes(pref::mainFontSize(p), pref::smallFontSize(p), pref::tinyFontSize(p));
  long sizes[3] = {};
  // A size out of its range is refused with the range, and the dialog comes back as it was left.
  for (;;) {
    if (!DoExprFontDialog(&a)) return;
    sizes[0] = std::atol(a.text7), sizes[1] = std::atol(a.text9), sizes[2] = std::atol(a.text11);
    const short refusal = FontSizeRefusal(sizes);
    if (!refusal) break;
    oErrorDialog(refusal);
  }
  pref::mainFontSize(p) = static_cast<int32_t>(sizes[0]);
  pref::smallFontSize(p) = static_cast<int32_t>(sizes[1]);
  pref::tinyFontSize(p) = static_cast<int32_t>(sizes[2]);
  pref::fontOption(p) = a.check12 ? 1 : 0;
  // A negative row means no family is selected, and the stored font name stays.
  if (a.list5 >= 0) {
    const std::string family = oGetFamily(a.list5);
    if (!family.empty()) std::snprintf(p.fontName, sizeof p.fontName, "%s", family.c_str());
  }
  PrecalcFonts(&p);
  PrefsEdited();
}

void RunArbConDlg() {
  Prefs& p = *ThePrefs;
  if (!MainTheory) return;
  SetTheory(MainTheory);
  // Its destructor runs on every way out, cancelling included. It restores the theory set above,
  // then frees the three symbols and clears their pointers, which are globals and would otherwise
  // dangle until the next run.
  struct TheoryReset {
    ~TheoryReset() {
      ResetTheory();
      for (Obj**& name : gArbNames) {
        if (name) DisposeObj(name);
        name = nullptr;
      }
    }
  } reset;
  PrepVarListBox(false, true, false, true);
  char* names[3] = {pref::realConstantName(p), pref::integerConstantName(p), pref::otherConstantName(p)};
  for (int i = 0; i < 3; ++i) {
    Obj** name = NewSym(names[i]);
    // A name that does not encode to a variable is reported and left null; the loop goes on and
    // the dialog still opens with the other names.
    if (EncodeVar(name) != 'v') {
      ErrorNObjDialog(kErrNotAVariable, name);
      DisposeObj(name);
      name = nullptr;
    }
    gArbNames[i] = name;
  }
  ArbitraryNamesAnswers a{};
  SetText(a.text6, std::to_string(pref::arbConstantCounter(p)));
  if (!DoArbitraryNamesDialog(&a)) return;
  const int32_t rows[3] = {a.list3, a.list4, a.list5};
  for (int i = 0; i < 3; ++i) {
    // With no row chosen, the stored name is kept. An object that is returned belongs to this
    // loop, which disposes of it below.
    Obj** chosen = rows[i] >= 0 ? GetVarListBox(rows[i]) : nullptr;
    if (!chosen) continue;
    // Undoes the encoding so that the object is a plain name again; only a plain name is copied
    // into the preferences.
    if ((*chosen)->type == 'v') DecodeVar(chosen);
    if ((*chosen)->type == '\'') std::snprintf(names[i], 256, "%s", ObjText(chosen));
    DisposeObj(chosen);
  }
  // The counter goes into subscripts: 0 to 999,999,999 as the file allows.
  const long counter = ReadLong(a.text6);
  pref::arbConstantCounter(p) = static_cast<int32_t>(std::clamp<long>(counter, 0, 999999999));
  PrefsEdited();
}

void RunNumIntPrefs() {
  Prefs& p = *ThePrefs;
  NumIntPrefsAnswers a{};
  char* texts[3] = {a.text6, a.text8, a.text10};
  for (int i = 0; i < 3; ++i) SetText(texts[i], Format("%g", pref::numIntTolerance(p, i + 1)));
  a.popup12 = Offered(225, pref::numIntMinChoice(p));
  a.popup14 = Offered(226, pref::numIntMaxChoice(p));
  if (!DoNumIntPrefsDialog(&a)) return;
  pref::numIntMinChoice(p) = a.popup12;
  // Keeps the maximum from falling below the minimum: a minimum of 8 with a maximum of 6 stores 8
  // for both.
  pref::numIntMaxChoice(p) = std::max(a.popup14, a.popup12);
  // Each tolerance is judged alone. One that is unreadable or out of range keeps its old value
  // while the others are still stored.
  for (int i = 0; i < 3; ++i) {
    double x = 0;
    if (ReadNumber(texts[i], &x) && GoodTolerance(x)) pref::numIntTolerance(p, i + 1) = x;
  }
  PrefsEdited();
}

void RunPrintPrefsDialog() {
  Prefs& p = *ThePrefs;
  NPrintPrefsAnswers a{};
  SetText(a.text3, pref::pageHeader(p));
  a.popup6 = Offered(224, pref::printFontNaming(p));
  a.popup7 = Offered(223, pref::printFontEmbedding(p));
  a.check9 = pref::printOption(p);
  for (;;) {
    if (!DoNPrintPrefsDialog(&a)) return;
    if (std::strlen(a.text3) <= kMaxHeader) break;
    oErrorDialog(kErrHeaderTooLong);
    // Cuts the header to 99 characters before the dialog reopens, so accepting it unchanged
    // succeeds the second time.
    a.text3[kMaxHeader] = 0;
  }
  std::snprintf(pref::pageHeader(p), sizeof p.pageHeader, "%s", a.text3);
  pref::printFontNaming(p) = a.popup6;
  pref::printFontEmbedding(p) = a.popup7;
  pref::printOption(p) = a.check9 ? 1 : 0;
  PrefsEdited();
}

void RunGraphSavingPrefs() {
  GrSavPrefsAnswers a{};
  a.popup8 = Offered(227, pref::graphSaving(*ThePrefs));
  if (!DoGrSavPrefsDialog(&a)) return;
  pref::graphSaving(*ThePrefs) = static_cast<uint8_t>(a.popup8);
  PrefsEdited();
}

void RunGraphDialog() {
  Prefs& p = *ThePrefs;
  GraphPrefsAnswers a{};
  a.check4 = pref::graphCheck(p, 4);
  a.check5 = pref::graphCheck(p, 5);
  a.check6 = pref::graphCheck(p, 6);
  a.check8 = pref::postScriptInPict(p);
  a.check9 = pref::graphCheck9(p);
  a.check10 = pref::graphCheck10(p);
  if (!DoGraphPrefsDialog(&a)) return;
  pref::graphCheck(p, 4) = a.check4 ? 1 : 0;
  pref::graphCheck(p, 5) = a.check5 ? 1 : 0;
  pref::graphCheck(p, 6) = a.check6 ? 1 : 0;
  pref::postScriptInPict(p) = a.check8 ? 1 : 0;
  pref::graphCheck9(p) = a.check9 ? 1 : 0;
  pref::graphCheck10(p) = a.check10 ? 1 : 0;
  // Applying the preferences drops every graph image, so each is drawn again with the new checks.
  PrefsEdited();
}

// Adapts a function without parameters to the two-argument form that command actions are called
// with; both arguments are dropped.
template <void (*F)()>
void Act(long, long) {
  F();
}

template <void (*Run)()>
void WithPrefs() {
  if (HavePrefs()) Run();
}

}  // namespace

void ProposeFontSizes(int item, long sizes[3]) {
  long& m = sizes[0];
  long& s = sizes[1];
  long& t = sizes[2];
  // Integer arithmetic throughout: 12 proposes Small 2 * 12 / 3 + 3 = 11 and Tiny 4 * 12 / 9 + 4 =
  // 9. Small needs the limit at low sizes, where 6 would otherwise propose 7.
  if (item == 7) {
    if (m <= 0) m = 6;
    m = std::min(m, 127L);
    s = std::min(2 * m / 3 + 3, m);
    t = 4 * m / 9 + 4;
  } else if (item == 9) {
    if (s <= 0) s = 6;
    s = std::min(s, m);
    t = 2 * s / 3 + 2;
  } else {
    if (t <= 0) t = 6;
    t = std::min(t, s);
  }
}

// Checks from the largest size down, so each upper limit has itself already been accepted. Sizes
// 12, 14, 9 are refused with kErrSmallFontSize because 14 exceeds the main size.
short FontSizeRefusal(const long sizes[3]) {
  constexpr long kSmallest = 6, kLargest = 127;
  if (sizes[0] < kSmallest || sizes[0] > kLargest) return kErrMainFontSize;
  if (sizes[1] < kSmallest || sizes[1] > sizes[0]) return kErrSmallFontSize;
  if (sizes[2] < kSmallest || sizes[2] > sizes[1]) return kErrTinyFontSize;
  return 0;
}

float RulerFactor(int unit) { return kRulerFactors[std::clamp(unit, 0, 3)]; }

// Clamps in points, so the limits are the same whatever the units: 0.1 inch is 7.2 points and
// becomes 20. The last line rounds to the nearest multiple of step.
double ConvertRulerWidth(double width, int fromUnit, int toUnit) {
  const double points = std::clamp(width * RulerFactor(fromUnit), 20.0, 2000.0);
  const double w = points / RulerFactor(toUnit);
  const double step = FindInc(w * 0.001);
  return step * std::floor(w / step + 0.5);
}

// p is the power of ten of the leading digit, and adding p / 2 before truncating rounds to
// nearest. For 0.0447, p is 0.01 and the result 0.04; 0.96 carries over to 1. Zero, negative
// values and NaN come back unchanged, as they have no usable logarithm.
double RoundOff(double x) {
  if (!(x > 0)) return x;
  const double p = std::pow(10.0, std::floor(std::log10(x)));
  return p * std::trunc((x + p / 2) / p);
}

// Both limits are accepted. NaN fails the comparisons and is refused.
bool GoodTolerance(double x) { return x >= 1e-13 && x <= 0.5; }

void DoNewGraphPrefs() { WithPrefs<RunNewGraphPrefs>(); }
void DoGraphSavingPrefs() { WithPrefs<RunGraphSavingPrefs>(); }
void DoGraphDialog() { WithPrefs<RunGraphDialog>(); }
void DoCommentsDialog() { WithPrefs<RunCommentsDialog>(); }
void DoEnterKeyPrefs() { WithPrefs<RunEnterKeyPrefs>(); }
void DoNotebookFontPrefs() {
  if (!HavePrefs()) return;
  HiliteSel(false);
  // The destructor turns the selection's highlight back on however the dialog ends, after any new
  // fonts have been applied.
  struct Show {
    ~Show() { HiliteSel(true); }
  } show;
  RunNotebookFontPrefs();
}
void DoArbConDlg() { WithPrefs<RunArbConDlg>(); }
void DoNumIntPrefs() { WithPrefs<RunNumIntPrefs>(); }
void DoPrintPrefsDialog() { WithPrefs<RunPrintPrefsDialog>(); }

oListBox* InitExprFontListBox(short item, int) { return oListFamilies(item, ThePrefs ? ThePrefs->fontName : ""); }

void PrepNPrintPrefs() {}

oListBox* InitRealCmplxList(short item, int) { return ArbList(item, 0); }
oListBox* InitIntegerList(short item, int) { return ArbList(item, 1); }
oListBox* InitVariableList(short item, int) { return ArbList(item, 2); }

void InstallPrefDialogs() {
  struct Row {
    const char* name;
    oCommandAction action;
  };
  static constexpr Row kCommands[] = {
      {"DoNewGraphPrefs", Act<DoNewGraphPrefs>},   {"DoGraphSavingPrefs", Act<DoGraphSavingPrefs>},
      {"DoGraphDialog", Act<DoGraphDialog>},       {"DoCommentsDialog", Act<DoCommentsDialog>},
      {"DoEnterKeyPrefs", Act<DoEnterKeyPrefs>},   {"DoNotebookFontPrefs", Act<DoNotebookFontPrefs>},
      {"DoArbConDlg", Act<DoArbConDlg>},           {"DoNumIntPrefs", Act<DoNumIntPrefs>},
      {"DoPrintPrefsDialog", Act<DoPrintPrefsDialog>},
  };
  // The action is attached by name, so each string must match the name the command is known by
  // elsewhere.
  for (const Row& r : kCommands) SetCommandAction(r.name, r.action);
}
