// Get Info and More Info: what a selected object is, and the statements that declare or define a
// variable or that a conclusion depends on, any of which can be jumped to.
#include "notebook/outline/statement_info.h"

#include <array>
#include <cstdio>
#include <string>

#include "engine/rules/algebraic_class.h"
#include "engine/conclusions/conclusions.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/notebook_services.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "notebook/comments/comments.h"
#include "notebook/file/notebook.h"
#include "notebook/outline/outline.h"
#include "shell/menus/menu_resources.h"

namespace {

// Items of dialog 831.
constexpr long kMoreInfoItem = 2, kDescriptionItem = 4, kClassItem = 5, kPartsItem = 6, kStatementsItem = 7;
constexpr long kMatrixSizeString = 588;
constexpr int kClassMenu = 178;
constexpr int kMaxPremisesShown = 7;
constexpr int kVarInfoSlots = 6;

// The general string describing each type character (0: none).
constexpr std::array<std::pair<char, long>, 54> kDescriptions = {{
    {'!', 332}, {'%', 333}, {'$', 334}, {'\'', 335}, {')', 336}, {'*', 337}, {'+', 338}, {'-', 339},
    {'/', 340}, {':', 341}, {';', 342}, {'<', 343}, {'=', 344}, {'>', 345}, {'?', 346}, {'A', 347},
    {'C', 348}, {'D', 349}, {'G', 350}, {'H', 351}, {'I', 352}, {'L', 353}, {'M', 354}, {'N', 355},
    {'O', 356}, {'Q', 357}, {'B', 358}, {'R', 359}, {'T', 361}, {'V', 362}, {'X', 363}, {'Z', 364},
    {'[', 365}, {'\\', 366}, {']', 367}, {'^', 368}, {'_', 369}, {'`', 370}, {'a', 371}, {'c', 372},
    {'d', 373}, {'l', 374}, {'i', 375}, {'j', 376}, {'m', 377}, {'n', 378}, {'p', 379}, {'r', 380},
    {'s', 381}, {'v', 382}, {'x', 383}, {'{', 384}, {'|', 385}, {'(', 0},
}};

// What the dialogs show of the object being described.
struct Info {
  // DescribeObject fills these fields before the dialog opens. A statements value of -1 means x is
  // no theory, while 0 is an empty theory and is still shown.
  Obj** object = nullptr;
  std::string description, className;
  int parts = 0, statements = -1, rows = 0, columns = 0;
  bool moreInfo = false;
  // More Info.
  Obj** base = nullptr;
  // The slot order is fixed by InitMoreVarInfo: declaration, definition, lower, upper,
  // differential, independence. Widget k shows slot k - 1.
  std::array<Obj**, kVarInfoSlots> listed{};
  std::array<Obj**, kMaxPremisesShown> premises{};
  int premiseCount = 0;
};
// Shared by the set-up, drawing and click hooks, which are given no object of their own. It
// describes one object at a time.
Info gInfo;

// kNotLookedUp is a marker that is not null, so a null test alone would let it through as a
// statement.
bool Listed(Obj** h) { return h && h != kNotLookedUp; }

void DrawListed(void* widget, short item, Obj** h) {
  if (!Listed(h) || !gDialogHooks.DrawDialogWidgetObj) return;
  // The drawing hook is passed no object, so h is lent to it through DialogWidgetObj and the
  // dialog's own object is put back afterwards.
  Obj** shown = DialogWidgetObj;
  DialogWidgetObj = h;
  gDialogHooks.DrawDialogWidgetObj(widget, item, 0);
  DialogWidgetObj = shown;
}

// The item's present text is the format, and callers then write the result over it. A second call
// on the same open dialog would find no placeholder left. Results are cut at 255 characters.
std::string Formatted(long item, const char* value) {
  char text[256];
  std::snprintf(text, sizeof text, oGetDText(item).c_str(), value);
  return text;
}

}  // namespace

void InitGetInfoDialog() {
  oEnableDItem(kMoreInfoItem, gInfo.moreInfo);
  char number[32];
  std::snprintf(number, sizeof number, "%d", gInfo.parts);
  oSetDText(kPartsItem, gInfo.parts ? Formatted(kPartsItem, number).c_str() : "");
  // One item serves two uses: the statement count of a theory, or the size of a matrix when rows
  // were found. Otherwise it is cleared, so its raw format never shows.
  if (gInfo.statements >= 0) {
    char text[256];
    std::snprintf(text, sizeof text, oGetDText(kStatementsItem).c_str(), gInfo.statements, gInfo.statements ? "s" : "");
    oSetDText(kStatementsItem, text);
  } else if (gInfo.rows > 0) {
    char text[256];
    std::snprintf(text, sizeof text, oGetString(kMatrixSizeString).c_str(), gInfo.rows, gInfo.columns);
    oSetDText(kStatementsItem, text);
  } else {
    oSetDText(kStatementsItem, "");
  }
  oSetDText(kClassItem, gInfo.className.empty() ? "" : Formatted(kClassItem, gInfo.className.c_str()).c_str());
  oSetDText(kDescriptionItem, Formatted(kDescriptionItem, gInfo.description.c_str()).c_str());
}

void InitMoreVarInfo() {
  // Cleared first, so each early return below leaves the remaining slots unlisted.
  gInfo.listed.fill(nullptr);
  Obj** theory = GetObjTheory(gInfo.object);
  Obj** base = gInfo.base;
  // A 'v' leads to its declaration through ObjDecl, while a '\'' has to be looked up in the
  // object's theory. Without a theory, or for another type, nothing is listed.
  Obj** decl = (*base)->type == 'v' ? ObjDecl(base) : (*base)->type == '\'' && theory ? VarLookup(theory, base) : nullptr;
  gInfo.listed[0] = decl;
  if (!decl) return;
  // The theory is set before the knowledge is fetched, and the guard resets it on every way out.
  SetTheory(theory);
  struct Reset {
    ~Reset() { ResetTheory(); }
  } reset;
  const knowledge* k = GetVarKnowledge(gInfo.base);
  if (!k) return;
  gInfo.listed[1] = k->definition;
  gInfo.listed[2] = k->lower;
  gInfo.listed[3] = k->upper;
  gInfo.listed[4] = k->differential;
  gInfo.listed[5] = k->independence;
}

void InitMoreContigDialog() {
  // Entries past premiseCount may be left from an earlier object; the drawing, click and jump code
  // all stay below this count.
  gInfo.premiseCount = std::min(ContingCount(gInfo.object), kMaxPremisesShown);
  for (int i = 0; i < gInfo.premiseCount; ++i) gInfo.premises[static_cast<size_t>(i)] = ContingAt(gInfo.object, i);
}

namespace {

// Jumps to a listed statement: it is exposed, selected and shown.
void GoTo(Obj** s) {
  if (!Listed(s)) return;
  // The old selection goes first, and scrolling comes last because it follows the new selection. A
  // locked collapse may leave an enclosing statement selected instead of s.
  ZeroTheSel();
  ExposeAndSelectThis(s);
  if (gNotebookServices.ResizeToBirddog) gNotebookServices.ResizeToBirddog(s);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
}

// Knowable objects get the predefined page or the variable page; others get the list of premises.
void MoreInfo() {
  Obj** x = gInfo.object;
  if (IsKnowable(x)) {
    Obj** base = x;
    while ((*base)->type == '_' && (*base)->count > 0) base = SubObj(base, 0);
    // Must be set before the variable dialog runs, since InitMoreVarInfo reads it. The loop above
    // has gone through nested '_' objects to the innermost first operand.
    gInfo.base = base;
    if (PredefID(base) != 0) {
      MorePdefInfoAnswers a{};
      Obj** shown = DialogWidgetObj;
      DialogWidgetObj = base;
      const short code = oCatchError([&] { DoMorePdefInfoDialog(&a); });
      DialogWidgetObj = shown;
      oCheck(code);
      return;
    }
    MoreVarInfoAnswers a{};
    const long answer = DoMoreVarInfoDialog(&a);
    // Answers 2 to 7 stand for slots 0 to 5, so answer 3 jumps to the definition. Answer 1 or less
    // jumps nowhere, and GoTo ignores an empty slot.
    if (answer > 1 && answer - 2 < kVarInfoSlots) GoTo(gInfo.listed[static_cast<size_t>(answer - 2)]);
    return;
  }
  MoreContigInfoAnswers a{};
  const long answer = DoMoreContigInfoDialog(&a);
  if (answer > 1 && answer - 2 < gInfo.premiseCount) GoTo(gInfo.premises[static_cast<size_t>(answer - 2)]);
}

}  // namespace

std::string ObjectDescription(Obj** x) {
  for (const auto& [type, string] : kDescriptions)
    if (type == (*x)->type) return string ? oGetString(string) : std::string();
  return {};
}

void DescribeObject(Obj** x) {
  // Starting from a fresh Info keeps counts, class and lists of the previous object out of this
  // one.
  gInfo = Info{};
  while ((*x)->type == '(' && (*x)->count > 0) x = SubObj(x, 0);
  gInfo.object = x;
  gInfo.moreInfo = IsKnowable(x) || HasContings(x);
  gInfo.description = ObjectDescription(x);
  const int first = FirstSubObj(x);
  if (IsTheory(x)) {
    // Operands come before statements in a theory: with first 0, FirstProp 2 and count 7 there are
    // 2 parts and 5 statements.
    gInfo.statements = (*x)->count - FirstProp(x);
    gInfo.parts = FirstProp(x) - first;
  } else if (!IsComment(x) && (*x)->type != 'N') {
    gInfo.parts = (*x)->count - first;
  }
  if ((*x)->type == 'm') GetDimensions(x, &gInfo.rows, &gInfo.columns);
  if (!IsProp(x) && (*x)->type != '\'' && (*x)->type != 'v') {
    const int cls = GetClass(x);
    const oMenuResource* menu = oFindMenuResource(kClassMenu);
    // Classes count from 1 and menu items from 0, so class 3 takes items[2]. A class outside the
    // menu leaves the name empty, and the dialog clears that item.
    if (menu && cls >= 1 && cls <= menu->itemCount) gInfo.className = menu->items[cls - 1].text;
  }
}

void DoGetInfo() {
  if (theComment) {
    // Kept in a local before ZeroComment, so the comment can then be selected as a whole and
    // described like any other object.
    Obj** comment = theComment;
    ZeroComment();
    ZeroTheSel();
    Select(comment, kSelWhole);
  }
  if (SelCount(TheSelection) == 0) oError(kErrNothingToDescribe);
  // The loop walks a copy because a jump from More Info replaces TheSelection.
  Sel saved[kSelArraySize];
  SaveSel(saved);
  for (int i = 0; i < SelCount(saved); ++i) {
    DescribeObject(saved[i].object);
    GetInfoAnswers a{};
    Obj** shown = DialogWidgetObj;
    DialogWidgetObj = gInfo.object;
    long answer = 0;
    // The error is held until DialogWidgetObj is restored; oCheck then passes it on, which ends
    // the command for the remaining entries.
    const short code = oCatchError([&] { answer = DoGetInfoDialog(&a); });
    DialogWidgetObj = shown;
    oCheck(code);
    if (answer == kMoreInfoItem) MoreInfo();
  }
}

void DrawMoreVarInfoW(void* widget, short item, int k) {
  if (k >= 1 && k <= kVarInfoSlots) DrawListed(widget, item, gInfo.listed[static_cast<size_t>(k - 1)]);
}

bool MoreInfoClickable(int k) { return k >= 1 && k <= kVarInfoSlots && Listed(gInfo.listed[static_cast<size_t>(k - 1)]); }

void InitMorePdefInfo() {}

bool MorePdefClickable(int) { return false; }

void DrawMoreContigW(void* widget, short item, int k) {
  if (k >= 1 && k <= gInfo.premiseCount) DrawListed(widget, item, gInfo.premises[static_cast<size_t>(k - 1)]);
}

bool MoreContigClickable(int k) { return k >= 1 && k <= gInfo.premiseCount; }

int DescribedParts() { return gInfo.parts; }
int DescribedStatements() { return gInfo.statements; }
int ListedPremises() { return gInfo.premiseCount; }
const std::string& DescribedClass() { return gInfo.className; }
// Sets only the object and its premises; the other fields keep what DescribeObject last stored.
void ListPremisesOf(Obj** x) {
  gInfo.object = x;
  InitMoreContigDialog();
}
