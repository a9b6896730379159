// Picking the variables of a new graph: roles from the selection, the sharing rules of each kind,
// letters of the axes, and the variable dialog when the choice is not clear.
#include "graphs/new_graph/graph_vars.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/rules/equivalence.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/alert_dialogs.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/dialog_item_services.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/var_list_box.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/new_graph/new_graph.h"
#include "notebook/tables/tables.h"

GraphVarState gnVars;

namespace {

constexpr long kLabelSpace = 606, kLabelAbstract = 607, kLabelAbstractA = 608, kLabelUnchosen = 616;

void Relink() {
  gnVars.spaces.partner = &gnVars.abstracts;
  gnVars.abstracts.partner = &gnVars.spaces;
  gnVars.indeps.partner = &gnVars.deps;
  gnVars.deps.partner = &gnVars.indeps;
}

void ResetLists() {
  for (Obj** v : gnVars.vars) DisposeObjSilently(v);
  gnVars.vars.clear();
  for (VarRoleList* l : {&gnVars.spaces, &gnVars.abstracts, &gnVars.indeps, &gnVars.deps}) l->items.clear();
  Relink();
}

// The index of v in the table, entered (as a copy) when it is new.
int AddToVarsList(Obj** v) {
  for (size_t i = 0; i < gnVars.vars.size(); ++i)
    if (IsSameThing(gnVars.vars[i], v)) return static_cast<int>(i);
  if (gnVars.vars.size() >= kMaxGraphVars) oError(kErrTooManyGraphVars);
  gnVars.vars.push_back(DupObj(v));
  return static_cast<int>(gnVars.vars.size() - 1);
}

bool InList(const VarRoleList& l, int k) { return std::find(l.items.begin(), l.items.end(), k) != l.items.end(); }
bool OKToAdd(const VarRoleList& l, int k) { return !InList(l, k) && !InList(*l.partner, k); }

void AddToList(VarRoleList& l, Obj** v) {
  const int k = AddToVarsList(v);
  if (!InList(l, k)) l.items.push_back(k);
}

void share1var(VarRoleList& a, VarRoleList& b, size_t i, size_t j) {
  if (i < a.items.size() && OKToAdd(b, a.items[i])) b.items.push_back(a.items[i]);
  if (j < b.items.size() && OKToAdd(a, b.items[j])) a.items.push_back(b.items[j]);
}

VarRoleList& ListOf(char c) {
  switch (c) {
    case 'I': return gnVars.indeps;
    case 'D': return gnVars.deps;
    case 'S': return gnVars.spaces;
    default: return gnVars.abstracts;
  }
}

struct ShareRow {
  int kinds[5];
  const char* calls;  // pairs such as "I0S0"; "|" starts the calls of the vector form
  bool changeAllowed;
};
constexpr ShareRow kShares[] = {
    {{kLinear, kSemilogX, kSemilog, kLogLog}, "I0S0D0S1", true},
    {{kPolar}, "D0S0I0S1", true},
    {{kSpherical, kCylindrical}, "D0S0I0S1I1S2", true},
    {{kColor, kIlluminated}, "I0S0I1S1D0S2", true},
    {{kDensity, kContour, kZeroContour, kField, kImplicit}, "I0S0I1S1D0A0", false},
    {{kFieldThreeD}, "I0S0I1S1I2S2D0A0", false},
    {{kComplex}, "I0S0I1S1D0S2D1A0", false},
    {{kScatter, kScatSemilog, kScatSemilogX, kScatLogLog, kScatPolar}, "I0A0D0S0D1S1", false},
    {{kScatThreeD}, "I0A0D0S0D1S1D2S2", false},
    {{kParametric}, "I0A0D0S0D1S1|I0A0D0S0D1S1D2A1", false},
    {{kParametricThreeD}, "I0A0D0S0D1S1D2S2|I0A0D0S0D1S1D2S2D3A1", false},
};

void ShareVars(int kind) {
  for (const ShareRow& row : kShares) {
    if (std::find(std::begin(row.kinds), std::end(row.kinds), kind) == std::end(row.kinds)) continue;
    std::string calls = row.calls;
    const size_t bar = calls.find('|');
    if (bar != std::string::npos) calls = gnVars.vectorForm ? calls.substr(bar + 1) : calls.substr(0, bar);
    for (size_t p = 0; p + 4 <= calls.size(); p += 4)
      share1var(ListOf(calls[p]), ListOf(calls[p + 2]), calls[p + 1] - '0', calls[p + 3] - '0');
    gnVars.depChangeAllowed = row.changeAllowed;
    return;
  }
}

// The name of a variable (a reference's declared name, a symbol's text), subscripts stripped.
std::string NameOf(Obj** v) {
  while (v && (*v)->type == '_') v = SubObj(v, 0);
  if (!v) return "";
  if ((*v)->type == 'v') {
    Obj** name = SubObj(GetVarDef(v), 0);
    return name && (*name)->type == '\'' ? ObjText(name) : "";
  }
  return (*v)->type == '\'' ? ObjText(v) : "";
}

char FirstChar(int k) {
  const std::string n = NameOf(gnVars.vars[static_cast<size_t>(k)]);
  return n.empty() ? 0 : n[0];
}

// The variable named by an axis letter, entered in the table.
int LetterVar(char letter) {
  const char text[2] = {letter, 0};
  Obj** sym = NewSym(text);
  EncodeVar(sym);
  const int k = AddToVarsList(sym);
  DisposeObj(sym);
  return k;
}

// New one-letter symbols for the axes that no space variable names, from the last wanted position.
void AddAxisLetters(int kind) {
  const char* letters = SpaceLabel(kind);
  const int n = static_cast<int>(std::strlen(letters));
  for (int p = gnVars.spaces.wanted - 1; p >= 0 && static_cast<int>(gnVars.spaces.items.size()) < gnVars.spaces.wanted; --p) {
    if (p >= n) continue;
    const char letter = letters[p];
    const bool named = std::any_of(gnVars.spaces.items.begin(), gnVars.spaces.items.end(),
                                   [&](int k) { return FirstChar(k) == letter; });
    if (named) continue;
    const int k = LetterVar(letter);
    if (!InList(gnVars.spaces, k)) gnVars.spaces.items.push_back(k);
  }
}

// Axis position i takes a variable that starts with its letter from a later unmatched position.
void OrderByLetters(int kind) {
  const char* letters = SpaceLabel(kind);
  std::vector<int>& s = gnVars.spaces.items;
  std::vector<bool> matched(s.size(), false);
  for (size_t i = 0; i < s.size() && i < std::strlen(letters); ++i) {
    if (FirstChar(s[i]) == letters[i]) {
      matched[i] = true;
      continue;
    }
    for (size_t j = 0; j < s.size(); ++j) {
      if (j == i || matched[j] || FirstChar(s[j]) != letters[i]) continue;
      std::swap(s[i], s[j]);
      matched[i] = true;
      matched[j] = false;
      break;
    }
  }
}

// A parametric curve of a vector variable r = [..]: the axis variables are its coordinates, r
// one more dependent variable and the parameter one more abstract one.
void EnterVectorForm(int kind) {
  gnVars.vectorForm = true;
  ++gnVars.deps.wanted;
  ++gnVars.abstracts.wanted;
  gnVars.spaces.items.clear();
  const char* letters = SpaceLabel(kind);
  for (int p = 0; p < (Is3DKind(kind) ? 3 : 2); ++p) {
    const int k = LetterVar(letters[p]);
    gnVars.spaces.items.push_back(k);
    if (!InList(gnVars.deps, k)) gnVars.deps.items.push_back(k);
  }
}

// The variables of a selected equation: the left side's variable dependent, up to two variables
// of the right side (of the whole equation for implicit graphs) independent.
void ReadEquation(Obj** statement, int kind) {
  Obj** rel = SubObj(statement, 0);
  if (!rel || (*rel)->type != '=' || (*rel)->count < 2) return;
  gnVars.equation = rel;
  gnVars.equationStatement = statement;
  if (IsScatterKind(kind)) return;
  Obj** dep = GetAVariable(SubObj(rel, 0), nullptr, nullptr, kKindMatrix, false);
  if (dep && (kind == kParametric || kind == kParametricThreeD) && !gnVars.vectorForm &&
      AlgebraicClass(dep) == kKindMatrix)
    EnterVectorForm(kind);
  if (dep) AddToList(gnVars.deps, dep);
  Obj** source = kind == kImplicit ? rel : SubObj(rel, 1);
  for (int round = 0; round < 2; ++round) {
    Obj** i0 = RoleVar(gnVars.indeps, 0);
    Obj** i1 = RoleVar(gnVars.indeps, 1);
    Obj** found = GetAVariable(source, i0, i1, 0, false);
    // The dependent variable is not one of its own independent variables.
    if (kind != kImplicit && found && dep && IsSameThing(found, dep)) found = nullptr;
    if (found) AddToList(gnVars.indeps, found);
  }
}

// A selected table f(t): the variable of t is the domain (the plotted coordinates of a scatter
// plot, the curve's parameter otherwise) and f is dependent. A head that is no call must name a
// function, else 13359 naming the table.
void ReadTable(Obj** table, int kind) {
  gnVars.table = table;
  Obj** head = SubObj(table, kTableNameSlot);
  if (head && (*head)->type == ';' && (*head)->count >= 2) {
    if (Obj** t = GetAVariable(SubObj(head, 1), nullptr, nullptr, 0, false))
      AddToList(IsScatterKind(kind) ? gnVars.deps : gnVars.indeps, t);
    if (IsKnowable(SubObj(head, 0))) AddToList(gnVars.deps, SubObj(head, 0));
    return;
  }
  if (!head || !IsKnowable(head) || AlgebraicClass(head) != kKindFunction) ErrorNObj(kErrTableHeadNotFunction, table);
}

// A complex graph plots over the complex plane: the variables found become its values, and the
// real and imaginary parts (general strings 609 and 610) its independent variables.
void ComplexPlane() {
  for (int k : gnVars.indeps.items)
    if (!InList(gnVars.deps, k)) gnVars.deps.items.push_back(k);
  gnVars.indeps.items.clear();
  for (long id : {609L, 610L}) {
    Obj** part = NewSym(oGetString(id).c_str());
    AddToList(gnVars.indeps, part);
    DisposeObj(part);
  }
}

bool Short(const VarRoleList& l) { return static_cast<int>(l.items.size()) < l.wanted; }

// Variables of the graph's existing plots: their ranges' variables and the typical vector's. They
// stand in only for roles the selection left short: the y of a graph's first curve is neither a
// second dependent variable nor an axis of the curve u = sin(x) added to it.
void ReadTypicalPlots() {
  for (Obj** r : {gnVars.typicalRange, gnVars.typicalRange2})
    if (r && (*r)->type == '=' && (*r)->count >= 2 && IsKnowable(SubObj(r, 0)) && Short(gnVars.indeps))
      AddToList(gnVars.indeps, SubObj(r, 0));
  Obj** v = gnVars.typicalVector;
  if (!v || (*v)->type != 'm') return;
  for (int i = 0; i < (*v)->count && i < 3; ++i) {
    Obj** e = SubObj(v, i);
    if (i == 2 && e && (*e)->type == '|') e = SubObj(e, 0);
    if (!e || !IsKnowable(e) || PredefID(e)) continue;
    if (Short(gnVars.spaces)) AddToList(gnVars.spaces, e);
    Obj** i0 = RoleVar(gnVars.indeps, 0);
    if (i < 2 && !(i0 && IsSameThing(i0, e)) && Short(gnVars.deps)) AddToList(gnVars.deps, e);
  }
}

bool FinalizeVars(int kind) {
  if (IsScatterKind(kind)) {
    while (Short(gnVars.spaces) || Short(gnVars.indeps) || Short(gnVars.deps)) {
      Obj** c = NewArbitraryConstant('v');
      for (VarRoleList* l : {&gnVars.spaces, &gnVars.indeps, &gnVars.deps})
        if (Short(*l)) AddToList(*l, c);
      DisposeObj(c);
    }
    return true;
  }
  if (kind == kComplex) gnVars.deps.wanted = 1;
  bool shown = false;
  if (Short(gnVars.spaces)) {
    oErrorDialog(Is3DKind(kind) ? kErrTooFewAxisVars3D : kErrTooFewAxisVars);
    shown = true;
  }
  if (Short(gnVars.indeps)) {
    oErrorDialog(kErrNoIndependentVar);
    if (Short(gnVars.deps)) oErrorDialog(kErrNoDependentVar);
    shown = true;
  } else if (Short(gnVars.deps)) {
    oErrorDialog(kErrNoDependentVar);
    shown = true;
  }
  return !shown;
}

// ---- The variable dialog ----

int DialogRows() { return gnVars.spaces.wanted + gnVars.abstracts.wanted; }

Obj** RowVar(int row) {
  const int spaces = gnVars.spaces.wanted;
  Obj** v = row < spaces ? RoleVar(gnVars.spaces, static_cast<size_t>(row))
                         : RoleVar(gnVars.abstracts, static_cast<size_t>(row - spaces));
  return v && IsKnowable(v) ? v : nullptr;
}

bool getDepCheck(int row, int rows) {
  Obj** v = RowVar(row);
  if (!v) return DependentByDefault(gnVars.kind, row, gnVars.indeps.wanted);
  auto in = [&](const VarRoleList& l) {
    return std::any_of(l.items.begin(), l.items.end(), [&](int k) { return IsSameThing(gnVars.vars[static_cast<size_t>(k)], v); });
  };
  const bool dep = in(gnVars.deps), indep = in(gnVars.indeps);
  if (dep && !indep) return true;
  if (indep && !dep) return false;
  return row == rows - 1;
}

}  // namespace

oListBox* InitGraphVarListBox(short item, int row) {
  const bool complexRow = gnVars.kind == kComplex && row < 2;
  return NewVarListBox(item, complexRow ? nullptr : RowVar(row), oGetString(kLabelUnchosen).c_str());
}

void DrawGraphVarLabel(void* widget, short, int row) {
  if (!gDialogItemServices.DrawText) return;
  const bool space = row < gnVars.spaces.wanted;
  const char* letters = SpaceLabel(gnVars.kind);
  const char letter = row < static_cast<int>(std::strlen(letters)) ? letters[row] : '?';
  std::string text = oGetString(space ? kLabelSpace : letter == 'A' ? kLabelAbstractA : kLabelAbstract);
  // The math font's theta and phi have no letter of the plain font: they are spelled.
  const std::string name = letter == '\xCF' ? "theta" : letter == '\xC6' ? "phi" : std::string(1, letter);
  if (const size_t at = text.find("%c"); at != std::string::npos) text.replace(at, 2, name);
  gDialogItemServices.DrawText(widget, text.c_str());
}

// Ticks or clears rows after the clicked one until as many are ticked as dependent variables are
// wanted (at most all the rows, so the loop ends).
void gnvUpdateChecks(short, int clicked, int rows) {
  constexpr long kFirstCheck = 8, kCheckStride = 3;
  auto item = [&](int row) { return kFirstCheck + kCheckStride * row; };
  if (!gnVars.depChangeAllowed)
    for (int r = 0; r < rows; ++r) oEnableDItem(item(r), 0);
  const int wanted = std::clamp(gnVars.deps.wanted, 0, rows);
  int ticked = 0;
  for (int r = 0; r < rows; ++r) ticked += oGetCheck(item(r)) != 0;
  for (int step = 1, r = clicked; ticked != wanted && step <= 2 * rows; ++step) {
    r = (r + 1) % rows;
    const bool on = oGetCheck(item(r)) != 0;
    if (ticked < wanted && !on) oSetCheck(item(r), 1), ++ticked;
    else if (ticked > wanted && on) oSetCheck(item(r), 0), --ticked;
  }
}

namespace {

// The choice of one row: its variable (a new arbitrary constant when none was chosen) joins the
// spaces or the abstracts, and the dependent or the independent variables.
void update(Obj** chosen, int row, bool dependent) {
  Obj** v = chosen;
  if (!v) v = gnVars.kind == kComplex && row < 2 ? NewSym(oGetString(row == 0 ? 609 : 610).c_str()) : NewArbitraryConstant('v');
  AddToList(row < gnVars.spaces.wanted ? gnVars.spaces : gnVars.abstracts, v);
  AddToList(dependent ? gnVars.deps : gnVars.indeps, v);
  DisposeObj(v);
}

// Whether two axis rows chose the same variable (rows that chose none get new constants of their
// own; a parameter row may repeat an axis, as a vector field's value does).
bool ChosenTwice(const std::vector<std::pair<Obj**, bool>>& chosen) {
  const size_t axes = std::min(chosen.size(), static_cast<size_t>(std::max(gnVars.spaces.wanted, 0)));
  for (size_t i = 0; i < axes; ++i)
    for (size_t j = i + 1; j < axes; ++j)
      if (chosen[i].first && chosen[j].first && IsSameThing(chosen[i].first, chosen[j].first)) return true;
  return false;
}

// One dialog size: its runner and the list and check fields of each row.
template <class A, size_t N>
bool RunGraphVarDialog(long (*run)(A*), int32_t A::*const (&lists)[N], unsigned char A::*const (&checks)[N]) {
  A answers{};
  const int rows = static_cast<int>(N);
  for (int r = 0; r < rows; ++r) answers.*checks[r] = getDepCheck(r, rows);
  if (run(&answers) != 1) return false;
  std::vector<std::pair<Obj**, bool>> chosen;
  for (int r = 0; r < rows; ++r) chosen.emplace_back(GetVarListBox(answers.*lists[r]), answers.*checks[r] != 0);
  if (ChosenTwice(chosen)) {
    for (const auto& row : chosen) DisposeObjSilently(row.first);
    oErrorDialog(kErrSameVariableOnTwoAxes);
    return false;
  }
  ResetLists();
  for (int r = 0; r < rows; ++r) update(chosen[static_cast<size_t>(r)].first, r, chosen[static_cast<size_t>(r)].second);
  return true;
}

bool gnQueryVariable(Obj** statement, int kind) {
  // Knowledge errors show before the dialog; bare symbols (letters of axes, the parts of a complex
  // plane) are not declared yet.
  for (size_t k = 0; k < gnVars.spaces.items.size(); ++k)
    if (Obj** v = RoleVar(gnVars.spaces, k); (*v)->type != '\'') PreflightVarListBox(v);
  for (size_t k = 0; k < gnVars.abstracts.items.size(); ++k) PreflightVarListBox(RoleVar(gnVars.abstracts, k));
  // y_1 and y_2 are common names of curves; a curve's vector (r = [t, t^2]) is a matrix.
  PrepVarListBox(true, false, gnVars.vectorForm, true);
  // The statement is shown while the dialog is open, and not pointed at after it (it may be
  // deleted before the next dialog).
  struct ShownWhileOpen {
    Obj** was;
    ~ShownWhileOpen() { DialogWidgetObj = was; }
  } shown{DialogWidgetObj};
  DialogWidgetObj = statement ? SubObj(statement, 0) : nullptr;
  switch (std::clamp(DialogRows(), 2, 5)) {
    case 2: {
      static constexpr int32_t GraphVar2Answers::*lists[] = {&GraphVar2Answers::list7, &GraphVar2Answers::list10};
      static constexpr unsigned char GraphVar2Answers::*checks[] = {&GraphVar2Answers::check8, &GraphVar2Answers::check11};
      return RunGraphVarDialog(DoGraphVar2Dialog, lists, checks);
    }
    case 3: {
      static constexpr int32_t GraphVar3Answers::*lists[] = {&GraphVar3Answers::list7, &GraphVar3Answers::list10, &GraphVar3Answers::list13};
      static constexpr unsigned char GraphVar3Answers::*checks[] = {&GraphVar3Answers::check8, &GraphVar3Answers::check11, &GraphVar3Answers::check14};
      return RunGraphVarDialog(DoGraphVar3Dialog, lists, checks);
    }
    case 4: {
      static constexpr int32_t GraphVar4Answers::*lists[] = {&GraphVar4Answers::list7, &GraphVar4Answers::list10, &GraphVar4Answers::list13, &GraphVar4Answers::list16};
      static constexpr unsigned char GraphVar4Answers::*checks[] = {&GraphVar4Answers::check8, &GraphVar4Answers::check11, &GraphVar4Answers::check14, &GraphVar4Answers::check17};
      return RunGraphVarDialog(DoGraphVar4Dialog, lists, checks);
    }
    default: {
      static constexpr int32_t GraphVar5Answers::*lists[] = {&GraphVar5Answers::list7, &GraphVar5Answers::list10, &GraphVar5Answers::list13, &GraphVar5Answers::list16, &GraphVar5Answers::list19};
      static constexpr unsigned char GraphVar5Answers::*checks[] = {&GraphVar5Answers::check8, &GraphVar5Answers::check11, &GraphVar5Answers::check14, &GraphVar5Answers::check17, &GraphVar5Answers::check20};
      return RunGraphVarDialog(DoGraphVar5Dialog, lists, checks);
    }
  }
}

bool OneEach(const VarRoleList& l) { return l.wanted <= 1 && (l.wanted == 0 || l.items.size() == 1); }

}  // namespace

void gnResetVars() {
  ResetLists();
  gnVars.equation = gnVars.equationStatement = gnVars.table = nullptr;
  gnVars.vectorForm = false;
}

Obj** RoleVar(const VarRoleList& list, size_t k) {
  return k < list.items.size() ? gnVars.vars[static_cast<size_t>(list.items[k])] : nullptr;
}

bool PickOutVars(int kind, const std::vector<Obj**>& statements) {
  gnResetVars();
  gnVars.kind = kind;
  for (Obj** s : statements) {
    if ((*s)->type == 'A' || (*s)->type == 'C') ReadEquation(s, kind);
    if ((*s)->type == 'N') ReadTable(s, kind);
  }
  if (kind == kComplex) ComplexPlane();
  ShareVars(kind);
  ReadTypicalPlots();
  ShareVars(kind);
  AddAxisLetters(kind);
  OrderByLetters(kind);
  ShareVars(kind);
  if (kind == kImplicit && !gnVars.equation) oError(kErrImplicitNeedsEquation);
  if (OneEach(gnVars.deps) && OneEach(gnVars.indeps)) return FinalizeVars(kind);
  Obj** asked = gnVars.equationStatement;
  {
    const TheoryScope keep;
    SetTheory(asked ? GetObjTheory(asked) : MainTheory);
    if (!gnQueryVariable(asked, kind)) return false;
  }
  ShareVars(kind);
  return FinalizeVars(kind);
}
