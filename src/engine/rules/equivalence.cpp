// The equivalence recursion, its per-type handlers, IsAddInverse and SubstAll.
#include "engine/rules/equivalence.h"

#include <cmath>
#include <cstring>

#include "engine/manip_host_services.h"
#include "engine/conclusions/modes.h"
#include "engine/rules/wildcards.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/graph_services.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"

// Compares two object trees by a recursion that strips parentheses, encodes both nodes in place
// and hands nodes of one type to the handler registered for it, which usually calls back into the
// recursion for its slots. The mode flags are shared state: Equivalent and IsSameThing set them
// through EquivModes, while a direct call of Equiv runs under whatever its caller left. The
// searching and substituting functions start a fresh comparison at each node they visit.
uint8_t SameThing = 0;
uint8_t UseWild = 0;
uint8_t CheckPlausible = 0;
// With -1 as the start, the handler of the topmost same-type pair sees 0 and those of its slots
// see 1.
int32_t levelfromtop = -1;

namespace {

// Types without a comparison of their own (none in use) are equal only to themselves.
bool eqIdentical(Obj** a, Obj** b) { return a == b; }

// Slots from `from` on, equal in order, in equally long nodes.
bool SlotsEquivalent(Obj** a, Obj** b, int from) {
  // Order counts: a+b and b+a differ here, since sums and products also come through this loop.
  if ((*a)->count != (*b)->count) return false;
  for (int i = from; i < (*a)->count; ++i) {
    Obj** x = SubObj(a, i);
    Obj** y = SubObj(b, i);
    if (!x || !y) {
      if (x != y) return false;
      continue;
    }
    if (!Equiv(x, y)) return false;
  }
  return true;
}

bool SamePopup(const popm& a, const popm& b) { return a.menu == b.menu && (a.code & 0xFF) == (b.code & 0xFF); }

bool AutoCasingOn() {
  return gManipHostServices.AutoCasingPreference ? gManipHostServices.AutoCasingPreference() : AutoCasingMode != 0;
}

// In same-thing mode an integer and a real are the same when the real is exactly its value.
bool IntegerEqualsReal(Obj** i, Obj** r) { return static_cast<double>(ObjInt(i)) == ObjReal(r); }

// One level deeper for the handler of a same-type comparison.
struct LevelScope {
  LevelScope() { ++levelfromtop; }
  ~LevelScope() { --levelfromtop; }
};

}  // namespace

// Constant initialization makes the table ready before the registrations at the end of the file
// run.
constinit ObjMsgTable<bool(Obj**, Obj**)> EquivalentMsg("UnEquiv", eqIdentical);

EquivModes::EquivModes(uint8_t same) : same_(SameThing), wild_(UseWild), level_(levelfromtop) {
  SameThing = same;
  UseWild = 0;
  // A comparison started inside another one counts its depth from its own top.
  levelfromtop = -1;
}

EquivModes::~EquivModes() {
  SameThing = same_;
  UseWild = wild_;
  levelfromtop = level_;
}

Obj** SkipParens(Obj** h) {
  while (h && (*h)->type == '(' && (*h)->count > 0) h = SubObj(h, 0);
  return h;
}

// Outside same-thing mode a '?' node is not equal even to itself.
bool eqUnk(Obj**, Obj**) { return SameThing != 0; }
bool eqInt(Obj** a, Obj** b) { return ObjInt(a) == ObjInt(b); }

bool RealsEquivalent(double x, double y) {
  // 0/0 gives not-a-number, which would fail the test below, so two zeros are answered first.
  if (x == 0.0 && y == 0.0) return true;
  // Dividing by the sum makes the tolerance relative: 1 and 1.0000000000001 give about 5e-14 and
  // pass, 1 and 1.000000000001 give about 5e-13 and fail. For a nonzero x, x and -x divide by
  // zero, and the infinite result fails too.
  return std::fabs((x - y) / (x + y)) < 1e-13;
}

bool eqReal(Obj** a, Obj** b) { return RealsEquivalent(ObjReal(a), ObjReal(b)); }

// Number text that did not encode (an infinite or not-a-number value) compares by its text.
bool eqNumText(Obj** a, Obj** b) { return std::strncmp(ObjText(a), ObjText(b), kObjTextSize) == 0; }
bool eqSym(Obj** a, Obj** b) { return std::strncmp(ObjText(a), ObjText(b), kObjTextSize) == 0; }
bool eqWild(Obj** a, Obj** b) { return ObjWild(a) == ObjWild(b); }

bool eqVarRef(Obj** a, Obj** b) { return DeclsEquivalent(ObjDecl(a), ObjDecl(b)); }

bool DeclsEquivalent(Obj** da, Obj** db) {
  if (da == db) return true;
  // Two different declarations with the same parent stay distinct even when their names agree.
  if (!da || !db || (*da)->parent == (*db)->parent) return false;
  return eqVarDef(da, db);
}

bool eqVarDef(Obj** a, Obj** b) {
  // The names are compared as they stand: encoding a declaration's own name could bind it to
  // another declaration of the same name.
  Obj** na = SubObj(a, 0);
  Obj** nb = SubObj(b, 0);
  if (!na || !nb) return na == nb;
  const bool symbols = (*na)->type == '\'' && (*nb)->type == '\'';
  if (symbols ? !eqSym(na, nb) : !Equiv(na, nb)) return false;
  const VarDefFields& fa = VarFields(a);
  const VarDefFields& fb = VarFields(b);
  return SamePopup(fa.kind, fb.kind) && SamePopup(fa.behavior, fb.behavior);
}

bool eqOther(Obj** a, Obj** b) { return SlotsEquivalent(a, b, 0); }

bool eqInteg(Obj** a, Obj** b) {
  // Same-thing mode must skip this test: an unchanged expression holding such an integral would
  // otherwise count as changed.
  if (!SameThing && AutoCasingOn()) {
    // An integral of 0 stands for an arbitrary constant: two of them are never the same constant.
    const auto arbitrary = [](Obj** h) { return (*h)->count == 1 && SubObj(h, 0) && IsZero(SubObj(h, 0)); };
    if (arbitrary(a) || arbitrary(b)) return false;
  }
  return SlotsEquivalent(a, b, 0);
}

bool eqMat(Obj** a, Obj** b) {
  int ra = 0, ca = 0, rb = 0, cb = 0;
  GetDimensions(a, &ra, &ca);
  GetDimensions(b, &rb, &cb);
  return ra == rb && ca == cb && SlotsEquivalent(a, b, 0);
}

bool eqProp(Obj** a, Obj** b) { return SlotsEquivalent(a, b, FirstSubObj(a)); }

bool eqGraphic(Obj** a, Obj** b) {
  if (!eqProp(a, b)) return false;
  return !gGraphServices.SameGraphSettings || gGraphServices.SameGraphSettings(a, b);
}

bool Equiv(Obj** a, Obj** b) {
  a = SkipParens(a);
  b = SkipParens(b);
  if (!a || !b) return a == b;
  EncodeOneObj(a);
  EncodeOneObj(b);
  // Only b acts as the pattern. The test comes before the types are compared because a wildcard
  // can stand for a node of another type.
  if (UseWild && (*b)->type == '`') return ProcessWild(a, b);
  const unsigned ta = (*a)->type, tb = (*b)->type;
  if (ta == tb) {
    LevelScope deeper;
    return EquivalentMsg[ta](a, b);
  }
  // From here the types differ: 2 and 2.0 are unequal for Equivalent but the same for IsSameThing.
  if (!SameThing) return false;
  if (ta == 'i' && tb == 'r') return IntegerEqualsReal(a, b);
  if (ta == 'r' && tb == 'i') return IntegerEqualsReal(b, a);
  return false;
}

bool Equivalent(Obj** a, Obj** b) {
  EquivModes modes(0);
  return Equiv(a, b);
}

bool IsSameThing(Obj** a, Obj** b) {
  EquivModes modes(1);
  return Equiv(a, b);
}

bool IsAddInverse(Obj** a, Obj** b) {
  if ((*a)->type != '+' || (*b)->type != '+' || (*a)->count != (*b)->count) return false;
  for (int i = 0; i < (*a)->count; ++i) {
    Obj** x = SubObj(a, i);
    Obj** y = SubObj(b, i);
    const bool xNeg = (*x)->type == '-', yNeg = (*y)->type == '-';
    // x + -y and -x + y pass, as each position has one '-' node and equal operands; x + -y and y +
    // -x fail at the first position, because terms are not reordered.
    if (xNeg == yNeg) return false;
    if (!Equivalent(xNeg ? SubObj(x, 0) : x, yNeg ? SubObj(y, 0) : y)) return false;
  }
  return true;
}

bool OccursIn(Obj** h, Obj** x) {
  if (!h) return false;
  if (Equivalent(h, x)) return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (OccursIn(SubObj(h, i), x)) return true;
  return false;
}

Obj** SubstAll(Obj** e, Obj** pattern, Obj** replacement) {
  if (Equivalent(e, pattern)) {
    DisposeObj(e);
    // The copy is not searched again, so replacing x by x+1 ends after one step.
    return DupObj(replacement);
  }
  if (IsLeaf(e)) return e;
  for (int i = FirstSubObj(e); i < (*e)->count; ++i) {
    if (!SubObj(e, i)) continue;
    // The child is detached first because the recursion consumes it and may return a different
    // object for the slot.
    Obj** child = TakeObj(e, i);
    SetObj(e, i, SubstAll(child, pattern, replacement));
  }
  return e;
}

namespace {

const bool kEquivalenceHandlersRegistered = [] {
  EquivalentMsg.Register('?', eqUnk);
  EquivalentMsg.Register('i', eqInt);
  EquivalentMsg.Register('r', eqReal);
  EquivalentMsg.Register('n', eqNumText);
  EquivalentMsg.Register('\'', eqSym);
  EquivalentMsg.Register('`', eqWild);
  EquivalentMsg.Register('v', eqVarRef);
  EquivalentMsg.Register("*+", eqOther);
  EquivalentMsg.Register('j', eqInteg);
  EquivalentMsg.Register('m', eqMat);
  EquivalentMsg.Register("!$%(),-/:;<=>[\\]^_acdflpsx{|", eqOther);
  EquivalentMsg.Register("ABCHIMNPQT", eqProp);
  EquivalentMsg.Register('V', eqVarDef);
  EquivalentMsg.Register("DFLORSXYGZ", eqGraphic);
  return true;
}();

}  // namespace
