// The prepared notebooks of the guided examples, built from constructors.
#include "dialogs/prepared_notebooks.h"

#include <functional>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "engine/rules/user_rules.h"
#include "foundation/objects/constructors.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/obj.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphs/plots/curve_plot.h"

namespace {

constexpr int kPredefCos = kPredefSin + 1;

Obj** N(int32_t n) { return NewInt(n); }
Obj** V(const char* name) { return NewSym(name); }
Obj** Sin(Obj** a) { return nFcall(kPredefSin, a); }
Obj** Cos(Obj** a) { return nFcall(kPredefCos, a); }
Obj** Hugo(Obj** a) { return nFFcall(V("Hugo"), a); }
Obj** Assume(Obj** e) { return NewAssum(e); }

// sin(2 a) -> 2 sin(a) cos(a), over a name or a wildcard.
Obj** DoubleAngleRule(const std::function<Obj**()>& a) {
  return NewSimplifyRule(Sin(nTimes(N(2), a())), nTimes(N(2), Sin(a()), Cos(a())));
}
Obj** HugoDefinition(const std::function<Obj**()>& a) { return Assume(nEqual(Hugo(a()), nPlus(a(), Sin(a())))); }
Obj** X() { return V("x"); }
Obj** WildX() { return NewWild('x'); }
// The curve of the point (x, y_k) for x from -3 to 3.
Obj** IndexedCurve(int k) {
  Obj** range = nEqual(V("x"), nRange(nNegate(N(3)), N(3)));
  return NewCurvePlot(nList(V("x"), nIndex(V("y"), N(k))), range, 0);
}

using Statements = std::vector<std::function<Obj**()>>;
struct Prepared {
  const char* name;
  Statements statements;
};

const std::vector<Prepared>& Table() {
  static const std::vector<Prepared> table = {
      {"C2", {[] { return Assume(nMinus(nPower(X(), N(3)), nSquare(X()))); }}},
      {"G2",
       {[] { return Assume(nEqual(V("y"), N(4))); }, [] { return Assume(nEqual(V("y"), N(7))); },
        [] { return Assume(nPlus(V("y"), N(13))); }}},
      {"G3a", {[] { return DoubleAngleRule(X); }}},
      {"G3b", {[] { return Assume(Sin(nTimes(N(2), X()))); }}},
      {"G3c", {[] { return Assume(Sin(nTimes(N(2), V("z")))); }}},
      {"G3d", {[] { return DoubleAngleRule(X); }, [] { return DoubleAngleRule(WildX); }}},
      {"G4a", {[] { return HugoDefinition(X); }}},
      {"G4b", {[] { return Assume(Hugo(N(3))); }}},
      {"G4c", {[] { return HugoDefinition(X); }, [] { return HugoDefinition(WildX); }}},
      {"G4d", {[] { return HugoDefinition(WildX); }, [] { return Assume(nEqual(V("y"), Hugo(X()))); }}},
      {"G5a",
       {[] { return Assume(nEqual(nIndex(V("y"), N(1)), nMinus(nSquare(X()), N(3)))); },
        [] { return Assume(nEqual(nIndex(V("y"), N(2)), nPlus(nTimes(N(2), X()), N(1)))); }}},
      {"G5b", {[] { return IndexedCurve(1); }, [] { return IndexedCurve(2); }}},
      {"G5c", {[] { return IndexedCurve(2); }}},
  };
  return table;
}

// The prepared notebook an example put in DialogWidgetObj, disposed of when it is replaced.
Obj** gShown = nullptr;

}  // namespace

bool IsPreparedNotebook(const std::string& name) {
  for (const Prepared& p : Table())
    if (name == p.name) return true;
  return false;
}

Obj** NewPreparedNotebook(const std::string& name) {
  for (const Prepared& p : Table()) {
    if (name != p.name) continue;
    Obj** theory = NewMainTheory(nullptr);
    // The statements go in one by one, so a failure part way leaves nothing behind.
    struct Owner {
      Obj** h;
      ~Owner() { if (h) DisposeObj(h); }
    } owner{theory};
    int slot = FirstProp(theory);
    for (const auto& make : p.statements) InsertObj(theory, slot++, make());
    owner.h = nullptr;
    return theory;
  }
  return nullptr;
}

void ShowPreparedNotebook(Obj** notebook) {
  if (gShown) {
    if (DialogWidgetObj == gShown) DialogWidgetObj = nullptr;
    DisposeObj(gShown);
  }
  gShown = notebook;
  DialogWidgetObj = notebook;
}

Obj** PreparedNotebookShown() { return gShown; }
