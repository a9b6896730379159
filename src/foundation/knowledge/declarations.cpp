// Declarations, references and independence declarations; scoped lookup and declaring on first use.
#include "foundation/knowledge/declarations.h"

#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/interaction/declare_dialogs.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/display_services.h"
#include "foundation/engine_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/statement_index.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/undo_services.h"

bool QueryForNewNames = true;
int displayid1 = 0, displayid2 = 0, displayid3 = 0;

Obj** VarDefName(Obj** decl) {
  Obj** name = SubObj(decl, 0);
  while (name && (*name)->type == '(' && (*name)->count > 0) name = SubObj(name, 0);
  return name;
}

namespace {

constexpr uint32_t kArbitraryConstantModulus = 1000000000;

bool IsSymbol(Obj** h) { return h && (*h)->type == '\''; }

bool DeclaresName(Obj** statement, const char* name) {
  if (!statement || (*statement)->type != 'V') return false;
  Obj** declared = VarDefName(statement);
  return IsSymbol(declared) && std::strcmp(ObjText(declared), name) == 0;
}

// A name that can be declared: 1 to 31 characters, no blank.
bool IsDeclarableName(const char* name) {
  const size_t n = name ? std::strlen(name) : 0;
  return n > 0 && n < static_cast<size_t>(kObjTextSize) && !std::strchr(name, ' ');
}

// The root main theory above h, or the active one when h is not inside a notebook.
Obj** MainTheoryOf(Obj** h) {
  Obj** root = h;
  while (root && (*root)->parent) root = (*root)->parent;
  return root && (*root)->type == 'M' ? root : MainTheory;
}

// The kind to propose for a new name: function for f(x) typed as a product, matrix for A = [..].
int ProposedKind(Obj** h) {
  Obj** parent = (*h)->parent;
  if (!parent) return kKindVariable;
  const int i = (*h)->index;
  if ((*parent)->type == '*' && i + 1 < (*parent)->count) {
    Obj** next = SubObj(parent, i + 1);
    if (next && (*next)->type == '(') return kKindFunction;
  }
  if ((*parent)->type == '=' && i == 0 && (*parent)->count > 1) {
    Obj** right = SubObj(parent, 1);
    while (right && (*right)->type == '(' && (*right)->count > 0) right = SubObj(right, 0);
    if (right && (*right)->type == 'm') return kKindMatrix;
  }
  return kKindVariable;
}

struct DeclareAnswer {
  long status;  // 2 declare, 3 cancel, else a binding
  int kind;
};

// Runs the declare dialog that fits the number of predefined candidates.
DeclareAnswer AskHowToDeclare(int candidates, int kind) {
  switch (candidates) {
    case 0: {
      DeclareNormalAnswers a{nullptr, kind, nullptr};
      const long status = DoDeclareNormalDialog(&a);
      return {status, a.popup4};
    }
    case 1: {
      DeclareSpecialAnswers a{nullptr, kind, nullptr};
      const long status = DoDeclareSpecialDialog(&a);
      return {status, a.popup5};
    }
    case 2: {
      DeclareSpecial2Answers a{nullptr, kind, nullptr};
      const long status = DoDeclareSpecial2Dialog(&a);
      return {status, a.popup6};
    }
    default: {
      DeclareSpecial3Answers a{nullptr, kind, nullptr};
      const long status = DoDeclareSpecial3Dialog(&a);
      return {status, a.popup7};
    }
  }
}

// The candidate a binding status chooses: 1 the first, 5 the second, 6 the third; 0 for none.
int BoundCandidate(long status) {
  switch (status) {
    case 1: return displayid1;
    case 5: return displayid2;
    case 6: return displayid3;
    default: return 0;
  }
}

// Names whose question was answered Cancel, by the main theory of their notebook.
std::map<Obj**, std::set<std::string>>& DeclinedNames() {
  static std::map<Obj**, std::set<std::string>> names;
  return names;
}

const std::vector<Obj**>* gAskOnlyIn = nullptr;

// Whether the question about h may be put now: not refused before, and inside a statement being
// worked on when the command names them.
bool MayAskAbout(Obj** h, Obj** main) {
  const auto declined = DeclinedNames().find(main);
  if (declined != DeclinedNames().end() && declined->second.count(ObjText(h))) return false;
  if (!gAskOnlyIn) return true;
  Obj** statement = GetObjProp(h);
  if (!statement) return true;
  for (Obj** s : *gAskOnlyIn)
    if (s == statement) return true;
  return false;
}

void SetPopup(popm& popup, int menu, int value, int item) {
  popup = popm{};
  popup.menu = menu;
  popup.value = value;
  popup.code = (menu << 8) | item;
}

}  // namespace

// ---- Lookup and conversion ----

namespace {

// The first declaration of each name among a container's statements, and the statement count it
// was built at.
struct ContainerNames {
  int count = -1;
  std::unordered_map<std::string, Obj**> first;
};

// The tables of a compile pass, by container; null outside a pass.
std::unordered_map<Obj**, ContainerNames>* gNameTables = nullptr;

// A copy of the declared name: the name's block may move while the table lives.
std::string DeclaredText(Obj** statement) {
  const char* text = ObjText(VarDefName(statement));
  return {text, strnlen(text, kObjTextSize)};
}

void BuildNames(Obj** c, ContainerNames* t) {
  t->first.clear();
  t->count = (*c)->count;
  for (Obj** s : StatementsOfType(c, 'V'))
    if (IsSymbol(VarDefName(s))) t->first.emplace(DeclaredText(s), s);
}

// The first statement of container c declaring name, from c's table. A table whose container
// changed its statement count, or whose answer no longer declares the name there, is built again.
Obj** TableLookup(Obj** c, const char* name) {
  ContainerNames& t = (*gNameTables)[c];
  if (t.count != (*c)->count) BuildNames(c, &t);
  auto found = t.first.find(name);
  if (found != t.first.end() && ((*found->second)->parent != c || !DeclaresName(found->second, name))) {
    BuildNames(c, &t);
    found = t.first.find(name);
  }
  return found == t.first.end() ? nullptr : found->second;
}

// The first declaration of name among c's declarations, from the statement index (the names are
// compared as they stand now).
Obj** ScanLookup(Obj** c, const char* name) {
  for (Obj** s : StatementsOfType(c, 'V'))
    if (DeclaresName(s, name)) return s;
  return nullptr;
}

}  // namespace

NameTableScope::NameTableScope() : owner_(!gNameTables) {
  if (owner_) gNameTables = new std::unordered_map<Obj**, ContainerNames>;
}

NameTableScope::~NameTableScope() {
  if (!owner_) return;
  delete gNameTables;
  gNameTables = nullptr;
}

Obj** NameLookup(Obj** theory, const char* name) {
  if (!theory || !IsDeclarableName(name)) return nullptr;
  for (Obj** c = theory; c; c = (*c)->parent) {
    if (!IsTheory(c)) continue;
    if (Obj** d = gNameTables ? TableLookup(c, name) : ScanLookup(c, name)) return d;
  }
  return nullptr;
}

Obj** VarLookup(Obj** theory, Obj** sym) {
  if (!IsSymbol(sym)) oAssertionFailure("VarLookup_badname");
  return NameLookup(theory, ObjText(sym));
}

Obj** DeclarationToBind(Obj** h) {
  Obj** decl = VarLookup(GetObjTheory(h), h);
  if (!decl) return nullptr;
  Obj** holder = (*h)->parent;
  while (holder && (*holder)->type == '(') holder = (*holder)->parent;
  return holder == decl ? nullptr : decl;
}

char EncodeVar(Obj** h) {
  Obj** decl = DeclarationToBind(h);
  if (!decl) return '\'';
  (*h)->type = 'v';
  (*h)->count = 0;
  ObjDecl(h) = decl;
  return 'v';
}

void DecodeVar(Obj** h) {
  Obj** name = VarDefName(GetVarDef(h));
  if (IsSymbol(name)) {
    char text[kObjTextSize];
    std::memcpy(text, ObjText(name), kObjTextSize);
    _ResizeObjHandle(h, kObjHeaderSize + kObjTextSize, 0);
    (*h)->type = '\'';
    std::memcpy(ObjText(h), text, kObjTextSize);
  } else {
    (*h)->type = '?';
    (*h)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  }
}

Obj** MakeVarRef(Obj** decl) {
  Obj** h = NewObj('v', sizeof(Obj**));
  ObjDecl(h) = decl;
  return h;
}

// ---- Declaring ----

Obj** NewVarDef(Obj** name, int kind) {
  Obj** decl = NewObj('V', kObjSlotSize + static_cast<long>(sizeof(VarDefFields)));
  (*decl)->count = 1;
  SubObj(decl, 0) = nullptr;
  VarDefFields& f = *new (&VarFields(decl)) VarDefFields{};
  f.knowledgeIndex = kUncompiled;
  SetPopup(f.kind, kKindMenu, kind, kind);
  SetPopup(f.behavior, kBehaviorMenu, kPredefNormal, 1);
  SetObj0(decl, name);
  if (name && (*name)->type != '?') SetVarSizes(decl);
  return decl;
}

Obj** Declare(const char* name, int kind, Obj** theory) {
  if (!IsDeclarableName(name)) oError(kErrBadInput);
  Obj** decl = NewVarDef(NewSym(name), kind);
  InsertDeclaration(decl, theory);
  return decl;
}

Obj** DeclarePredef(const char* name, int id, Obj** theory) {
  Obj** decl = Declare(name, kKindVariable, theory);
  SetBehavior(decl, id);
  return decl;
}

namespace {

// NoNameQuestions scopes alive, and whether a name went unasked under them.
int gNoQuestions = 0;
bool gQuestionsOwed = false;

// The Declare question about h; the declaration made, or null when declined.
Obj** AskAndDeclare(Obj** h, Obj** main, bool journal, bool resize) {
  LookupShortname(ObjText(h), &displayid1, &displayid2, &displayid3);
  // The lookup marks a missing candidate with -1; the dialogs' set-up expects 0.
  for (int* id : {&displayid1, &displayid2, &displayid3})
    if (*id < 0) *id = 0;
  const int candidates = (displayid1 != 0) + (displayid2 != 0) + (displayid3 != 0);
  Obj** previousWidget = DialogWidgetObj;
  DialogWidgetObj = h;
  DeclareAnswer answer{};
  const short code = oCatchError([&] { answer = AskHowToDeclare(candidates, ProposedKind(h)); });
  DialogWidgetObj = previousWidget;
  oCheck(code);
  if (answer.status == 3) {
    QueryForNewNames = false;
    DeclinedNames()[main].insert(ObjText(h));
    return nullptr;
  }
  Obj** decl = NewVarDef(DupObj(h), answer.kind);
  const int bound = BoundCandidate(answer.status);
  if (bound) SetBehavior(decl, bound);
  const bool visible = InsertDeclaration(decl, main);
  if (visible && resize && gNotebookServices.ResizeToBirddog) gNotebookServices.ResizeToBirddog(decl);
  if (journal && gUndoServices.UndoSavePropIns) gUndoServices.UndoSavePropIns(decl);
  if (gDisplayServices.LayoutNamesInPalette) gDisplayServices.LayoutNamesInPalette();
  RequestReCompile();
  return decl;
}

}  // namespace

NoNameQuestions::NoNameQuestions() {
  if (gNoQuestions++ == 0) gQuestionsOwed = false;
}

NoNameQuestions::~NoNameQuestions() {
  if (--gNoQuestions > 0 || !gQuestionsOwed) return;
  gQuestionsOwed = false;
  ReCompile = true;
}

Obj** AskToDeclare(Obj** h, bool journal) {
  if (!IsSymbol(h)) oAssertionFailure("QueryDecl");
  Obj** main = MainTheoryOf(h);
  if (!main) return nullptr;
  if (auto declined = DeclinedNames().find(main); declined != DeclinedNames().end()) declined->second.erase(ObjText(h));
  return AskAndDeclare(h, main, journal, true);
}

char EEncodeVar(Obj** h, bool ask, bool resize) {
  const char r = EncodeVar(h);
  if (r == 'v' || !QueryForNewNames) return r;
  if (gNoQuestions > 0) {
    if (MayAskAbout(h, MainTheoryOf(h))) gQuestionsOwed = true;
    return r;
  }
  if (!ask) {
    RequestReCompile();
    return r;
  }
  if (!IsSymbol(h)) oAssertionFailure("QueryDecl");
  if (!MayAskAbout(h, MainTheoryOf(h))) return r;
  Obj** main = MainTheoryOf(h);
  if (!main || !AskAndDeclare(h, main, true, resize)) return r;
  return EncodeVar(h);
}

AskNamesOnlyIn::AskNamesOnlyIn(std::vector<Obj**> statements)
    : statements_(std::move(statements)), previous_(gAskOnlyIn) {
  gAskOnlyIn = &statements_;
}

AskNamesOnlyIn::~AskNamesOnlyIn() { gAskOnlyIn = previous_; }

void ForgetDeclinedNames(Obj** main) { DeclinedNames().erase(main); }

Obj** NewArbitraryConstant(char kind) {
  ArbitraryConstants* prefs =
      gNotebookServices.ArbitraryConstantPrefs ? gNotebookServices.ArbitraryConstantPrefs() : nullptr;
  // Without a notebook the command that wanted the constant stops, as if cancelled.
  if (!prefs) oError(kErrUserAbort);
  const char* prefix = kind == 'r' ? prefs->realPrefix : kind == 'i' ? prefs->integerPrefix : prefs->otherPrefix;
  char name[sizeof prefs->realPrefix + 1] = {};
  std::strncpy(name, prefix, sizeof prefs->realPrefix);
  // Prefixes come from the notebook file: one that cannot be a name is bad input.
  if (!IsDeclarableName(name)) oError(kErrBadInput);
  Obj** sym = NewSym(name);
  const short code = oCatchError([&] { EEncodeVar(sym, true, false); });
  if (code) {
    DisposeObjSilently(sym);
    oError(code);
  }
  const uint32_t k = static_cast<uint32_t>(prefs->counter) % kArbitraryConstantModulus;
  prefs->counter = static_cast<int32_t>((k + 1) % kArbitraryConstantModulus);
  return nIndex(sym, NewInt(static_cast<int32_t>(k)));
}

Obj** NewIndep(Obj** object, int k) {
  Obj** indep = NewObj('I', kObjSlotSize + static_cast<long>(sizeof(IndepFields)));
  (*indep)->count = 1;
  SubObj(indep, 0) = nullptr;
  const int item = k == 1 ? 1 : 2;
  SetPopup(IndepFieldsOf(indep).kind, kIndependenceMenu, item, item);
  SetObj0(indep, object);
  return indep;
}

void SetVarSizes(Obj** decl) {
  Obj** name = SubObj(decl, 0);
  if (!name || (*name)->type == '?') return;
  if ((*name)->type == '(' && (*name)->count > 0 && SubObj(name, 0)) SetObj0(decl, TakeObj0(name));
  name = SubObj(decl, 0);
  VarDefFields& f = VarFields(decl);
  for (int level = 2; level >= 0; --level) {
    int height = 0, width = 0, axis = 0;
    if (gDisplayServices.MeasureName) gDisplayServices.MeasureName(name, level, &height, &width, &axis);
    int16_t* sizes = VarFields(decl).nameSizes[level];
    sizes[0] = static_cast<int16_t>(height);
    sizes[1] = static_cast<int16_t>(width);
    sizes[2] = static_cast<int16_t>(axis);
  }
  f.sizesValid = 1;
}

void InitDeclareSpecial() {
  oEnableDItem(3, 1);
  InitItemToLongName(displayid1, 6);
}

void InitDeclareSpecial2() {
  oEnableDItem(4, 1);
  InitItemToLongName(displayid1, 7);
  InitItemToLongName(displayid2, 8);
}

void InitDeclareSpecial3() {
  oEnableDItem(4, 1);
  InitItemToLongName(displayid1, 8);
  InitItemToLongName(displayid2, 9);
  InitItemToLongName(displayid3, 10);
}

// ---- Questions ----

namespace {

bool SameThing(Obj** a, Obj** b) {
  if (gEngineServices.IsSameThing) return gEngineServices.IsSameThing(a, b);
  if (a == b) return true;
  return a && b && (*a)->type == 'v' && (*b)->type == 'v' && ObjDecl(a) == ObjDecl(b);
}

}  // namespace

int AlgebraicClass(Obj** h) {
  if (gEngineServices.GetClass) return gEngineServices.GetClass(h);
  return (*h)->type == 'v' ? DeclKind(GetVarDef(h)) : kKindVariable;
}

bool IndependentOfEverything(Obj** indep) { return indep && IndepFieldsOf(indep).kind.value == kIndependentOfEverything; }

bool IsIndependent(Obj** a, Obj** b) {
  if (SameThing(a, b)) return false;
  // The differential d depends on everything, whatever the independence declarations say.
  if (IsD(a) || IsD(b)) return false;
  if (PredefID(a) || PredefID(b)) return true;
  Obj** ia = GetVarIndependence(a);
  Obj** ib = GetVarIndependence(b);
  if (ia && ia == ib) return true;
  return IndependentOfEverything(ia) || IndependentOfEverything(ib);
}

Obj** GetAVariable(Obj** h, Obj** not1, Obj** not2, int cls, bool allowPredef) {
  if (!h) return nullptr;
  if (IsKnowable(h)) {
    if ((not1 && SameThing(h, not1)) || (not2 && SameThing(h, not2))) return nullptr;
    if (PredefID(h) && !allowPredef) return nullptr;
    const int c = AlgebraicClass(h);
    return (cls != 0 && c == cls) || c == kKindVariable ? h : nullptr;
  }
  if (IsLeaf(h)) return nullptr;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (Obj** found = GetAVariable(SubObj(h, i), not1, not2, cls, allowPredef)) return found;
  return nullptr;
}

// ---- Menu commands ----

namespace {

// Inserts a new statement with an empty name after anchor and selects the name.
void InsertAndSelectName(Obj** statement, Obj** anchor) {
  if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(false);
  InsertProp(statement, anchor);
  if (gDisplayServices.LiteDeSize) gDisplayServices.LiteDeSize(statement);
  if (gUndoServices.ResetUndo) gUndoServices.ResetUndo();
  if (gUndoServices.UndoSavePropIns) gUndoServices.UndoSavePropIns(statement);
  if (gNotebookServices.SelectOnly) gNotebookServices.SelectOnly(SubObj(statement, 0));
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
  if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(true);
}

Obj** FirstSelected() {
  if (!gNotebookServices.SelectedObjects) return nullptr;
  std::vector<Obj**> selected = gNotebookServices.SelectedObjects();
  return selected.empty() ? nullptr : selected.front();
}

}  // namespace

void DoNewVarDef() {
  if (!MainTheory) return;
  InsertAndSelectName(NewVarDef(NewUnk(), kKindVariable), nullptr);
}

void DoNewIndepDecl() {
  if (!MainTheory) return;
  // With nothing selected the declaration goes to the end of the main theory.
  InsertAndSelectName(NewIndep(NewUnk(), 1), FirstSelected());
}
