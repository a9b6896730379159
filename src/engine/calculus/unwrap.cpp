// Peeling operator layers off the left side of relations: the frontier list, the per-type unwrap
// handlers (count, side condition, peel), case theories, signs and parities.
#include "engine/calculus/unwrap.h"

#include <cmath>

#include "engine/rules/algebraic_class.h"
#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/modes.h"
#include "engine/rules/forward_calls.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_math.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "numeric/evaluator/evaluator.h"

// Entries keep their index while a layer is peeled: case 0 of a split reuses its entry and further
// cases are appended.
std::vector<FrontierEntry> frontiers;
ReplayCases gReplayCases;
int32_t WrapErrorCode = 0;
Obj** qsum = nullptr;
Obj** qvar = nullptr;
int32_t qpos1 = 0, qpos2 = 0;

namespace {

// The phases of one layer run in this order. The condition phase is reached only through
// SplitCases; a single case goes from counting straight to peeling.
enum Phase { kCount = 11, kCondition = 22, kPeel = 33 };

// One call of a handler. Phase 11 and 22 see the relation's own operands; phase 33 owns copies and
// leaves in side what stays on the left and in other the new right side.
struct Layer {
  Obj** side;
  Obj** other;
  int position;
  Phase phase;
  int count;  // phase 11 writes the number of cases; later phases read the case index here
  bool reversal = false;
  unsigned char rel;
  bool compound = false;
};

// What phase 11 learned for the later phases of the same layer.
struct Learned {
  int flags = 0;
  int numCases = 0;
  bool pzero = false;
  bool pnonzero = true;
  int nroots = -1;
  // Shared by the phases through this one global, so a layer must be finished on one relation
  // before another relation is counted.
  int retEven = 0;
} learned;

unsigned char Type(Obj** h) { return (*h)->type; }
bool IsLessLike(unsigned char rel) { return rel == '<' || rel == '['; }
// Exact comparison: a mask that also allows zero, such as positive or zero (3), does not count as
// a single sign and leads to two cases.
bool IsSingleSign(int flags) { return flags == kSignPos || flags == kSignNeg || flags == kSignComplex; }

// The signs a product can take, from the signs of two factors.
int ProductSigns(int a, int b) {
  // Every combination the factors allow is collected. Positive or zero (3) times negative (4)
  // gives zero or negative (6).
  int r = 0;
  if ((a & kSignComplex) || (b & kSignComplex)) r |= kSignComplex;
  if ((a & kSignZero) || (b & kSignZero)) r |= kSignZero;
  if (((a & kSignPos) && (b & kSignPos)) || ((a & kSignNeg) && (b & kSignNeg))) r |= kSignPos;
  if (((a & kSignPos) && (b & kSignNeg)) || ((a & kSignNeg) && (b & kSignPos))) r |= kSignNeg;
  return r;
}

// The side condition of a case becomes the first statement of the current theory.
void AddCondition(unsigned char rel, Obj** x) {
  Obj** theory = TheTheory;
  Obj** a = NewAssum(NewBin(rel, x, NewInt(0)));
  // The assumption is built first, so x is consumed even when no theory is current and nothing is
  // inserted.
  if (!theory) {
    DisposeObj(a);
    return;
  }
  InsertObj(theory, FirstProp(theory), a);
  UndoSavePropIns(a);
}

// The operand the inequality conditions are about: tidied, |X| for a matrix.
Obj** ConditionOperand(Obj** x) {
  x = SmoothObj(x);
  return GetClass(x) == kKindMatrix ? nAbs(x) : x;
}

// Case 0 assumes that the operand stands to 0 as the relation itself does, case 1 the mirrored
// relation. MultReversal relies on this numbering.
void InequalityCondition(Layer& l, Obj** x) {
  AddCondition(l.count == 0 ? l.rel : MirroredRelation(l.rel), ConditionOperand(x));
}

// The reversal of a product or quotient layer for case index c.
bool MultReversal(const Layer& l, int c) {
  // For y·z < 5 with z of unknown sign, case 0 assumes z < 0 and reverses to y > 5/z, while case 1
  // assumes z > 0 and keeps '<'. For '>' the roles swap. With one case, only a negative divisor
  // reverses.
  if (c > 0) return !IsLessLike(l.rel);
  return (IsLessLike(l.rel) && learned.numCases >= 2) || learned.flags == kSignNeg;
}

// A factor of operator class stops the peeling, unless it is a derivative that carries its own
// operand: ∂x alone applies to what follows it, so y cannot be divided out of ∂x·y.
bool IsOperatorFactor(Obj** h) { return GetClass(h) > kKindMatrix && !IsOperatorForm(h); }

// ---- Handlers ----

void uwOther(Layer& l) {
  // Zero cases makes UnWrapFrontier pass over this relation and leave it unchanged.
  if (l.phase == kCount) l.count = 0;
}

// Shared frame for layers with one solution and no side condition. The callback consumes the right
// side and returns the new one; l.side is disposed only afterwards, because a callback may still
// read it.
void uwOneWay(Layer& l, Obj** (*peel)(Layer& l, Obj** kept)) {
  if (l.phase == kCount) l.count = 1;
  if (l.phase != kPeel) return;
  Obj** kept = TakeObj(l.side, l.position);
  l.other = peel(l, l.other);
  DisposeObj(l.side);
  l.side = kept;
}

void uwAdd(Layer& l) {
  if (l.phase == kCount) l.count = 1;
  if (l.phase != kPeel) return;
  Obj** kept = TakeObj(l.side, l.position);
  // TakeObj leaves the slot in place, so it is deleted separately before the remaining terms are
  // negated and moved over. In x + 3 = 7, the rest is 3 and the right side becomes 7 plus the
  // negated 3.
  DeleteObj(l.side, l.position, l.position + 1);
  Obj** rest = SmoothObj(l.side);
  l.other = nPlus(l.other, SmoothObj(nNegate(rest)));
  l.side = kept;
}

void uwSub(Layer& l) {
  uwOneWay(l, [](Layer& layer, Obj** other) {
    // Negating both sides turns −x < 3 into x > −3. For '=' the flag has no effect, since
    // mirroring leaves '=' alone.
    layer.reversal = true;
    return nNegate(other);
  });
}

void uwSqrt(Layer& l) {
  uwOneWay(l, [](Layer&, Obj** other) { return nSquare(other); });
}

void uwRoot(Layer& l) {
  // The degree is operand 1 of the root and is still in layer.side, because taking the radicand
  // does not shift the indexes.
  uwOneWay(l, [](Layer& layer, Obj** other) { return nPower(other, DupObj(SubObj(layer.side, 1))); });
}

void uwParen(Layer& l) {
  uwOneWay(l, [](Layer&, Obj** other) { return other; });
}

void uwMat(Layer& l) {
  uwOneWay(l, [](Layer& layer, Obj** other) {
    int rows, cols;
    GetDimensions(layer.side, &rows, &cols);
    // Entries are stored row by row. With 3 columns, position 5 is row 1, column 2, written as
    // index (2, 3) because the indexes of the language start at 1.
    const int row = layer.position / cols, col = layer.position - row * cols;
    return nIndex(other, nList(NewInt(row + 1), NewInt(col + 1)));
  });
}

// The period term of an inverse function's further solutions: 2*pi*k, 2*pi*i*k or pi*k, placed in
// a list when the inverse is list-valued.
Obj** PeriodTerm(int code) {
  // Starts as 2·pi·k. Bit 2 of code inserts i before k, and bit 4 removes the leading 2. Bits 32,
  // 64 and 128 choose the slot of a two- or three-entry list that receives the term, with 0 in the
  // others.
  Obj** term = nTimes(NewInt(2), NewPredef(kPredefPi), NewArbitraryConstant('i'));
  if (code & 2) InsertObj(term, 2, NewPredef(kPredefI));
  if (code & 4) {
    DeleteObj(term, 0, 1);
    term = SmoothObj(term);
  }
  if (code & 32) return nList(NewInt(0), term);
  if (code & 64) return nList(NewInt(0), term, NewInt(0));
  if (code & 128) return nList(NewInt(0), NewInt(0), term);
  return term;
}

bool IsLogWithBase(Obj** f) {
  if (Type(f) != '_' || (*f)->count < 2) return false;
  const int id = PredefID(SubObj(f, 0));
  return id == kPredefLog || id == kPredefLn;
}

void uwFcall(Layer& l) {
  Obj** f = SubObj(l.side, 0);
  // An id of 0 covers both a target that is the function itself and a function that is not
  // predefined. Only a logarithm with an explicit base is still peeled then.
  const int id = l.position == 0 ? 0 : PredefID(f);
  if (id == 0 && !(l.position == 1 && IsLogWithBase(f))) return uwOther(l);
  int inverse = -1, code = 0;
  if (id) ArcInfo(id, &inverse, &code);
  if (l.phase == kCount) {
    // Without a known inverse there is nothing to peel, except for log; bit 8 of code announces a
    // second solution branch.
    if (!id) l.count = 1;
    else if (inverse <= 0 && id != kPredefLog) l.count = 0;
    else l.count = (code & 8) ? 2 : 1;
    return;
  }
  if (l.phase != kPeel) return;
  const int c = l.count;
  Obj** arg = TakeObj(l.side, 1);
  if (!id) {
    // log_b(x) = y becomes x = b^y. The base is copied because f still lies inside l.side, which
    // is disposed below.
    l.other = nPower(DupObj(SubObj(f, 1)), l.other);
  } else {
    Obj** inv = ArcPredef(id, l.other);
    if (inv) {
      DisposeObj(l.other);
      l.other = inv;
    } else {
      // No ready-made inverse was built, so the result is written as the function to the power −1
      // applied to the right side.
      l.other = nFFcall(nPower(DupObj(f), NewInt(-1)), l.other);
    }
    // Outside this mode just the principal value is returned, without a second branch or a period.
    if (AutoCasingMode) {
      // The second branch is the negated inverse, as cos(−t) = cos t needs; bit 16 adds pi to it,
      // as sin(pi − t) = sin t needs.
      if ((code & 8) && c > 0) {
        l.other = nNegate(l.other);
        if (code & 16) l.other = nPlus(NewPredef(kPredefPi), l.other);
      }
      if (code & 1) l.other = nPlus(l.other, PeriodTerm(code));
    }
  }
  DisposeObj(l.side);
  l.side = arg;
}

void uwMult(Layer& l) {
  const int n = (*l.side)->count, p = l.position;
  if (l.phase == kCount) {
    learned = {};
    // Every factor but the target counts towards the sign of what divides the other side.
    int sign = kSignPos;
    for (int k = 0; k < n; ++k) {
      Obj** f = SubObj(l.side, k);
      // Factors up to and including the target are checked; an operator among them leaves the
      // product with no cases.
      if (k <= p && IsOperatorFactor(f)) {
        l.count = 0;
        return;
      }
      if (k == p) continue;
      const int m = Possible(f);
      // A factor that may be 0 makes the whole divisor possibly 0, while one that can be nothing
      // but 0 rules out the dividing case.
      if (m & kSignZero) learned.pzero = true;
      if (!(m & (kSignPos | kSignNeg | kSignComplex))) learned.pnonzero = false;
      sign = ProductSigns(sign, m);
    }
    learned.flags = sign;
    // For y·z = 6 with z unknown there are two cases: case 0 divides under z not 0, and case 1
    // keeps z = 0. An inequality instead needs one case for each sign of the divisor unless that
    // sign is settled.
    if (l.rel == '=')
      l.count = (learned.pzero ? 1 : 0) + (learned.pnonzero ? 1 : 0);
    else
      l.count = IsSingleSign(sign) ? 1 : 2;
    learned.numCases = l.count;
    return;
  }
  if (l.phase == kCondition) {
    // The operands seen here belong to the live relation, so the target is removed from a copy.
    Obj** rest = DupObj(l.side);
    DeleteObj(rest, p, p + 1);
    if (l.rel != '=') return InequalityCondition(l, rest);
    rest = ConditionOperand(rest);
    AddCondition(l.count == 0 && learned.pnonzero ? '\\' : '=', rest);
    return;
  }
  const int c = l.count;
  // With the divisor equal to 0 the product is 0, so the left side becomes 0 and the relation
  // reads 0 = other. This is case 1 or, where the divisor cannot be non-zero, the single case.
  if (l.rel == '=' && (c == 1 || !learned.pnonzero)) {
    DisposeObj(l.side);
    l.side = NewInt(0);
    return;
  }
  // Taken as copies before the target is removed. The two groups stay apart because factors may
  // not commute: from B·t·A = C follows t = B^(−1)·C·A^(−1), each inverse on its own side.
  Obj** b = NMult(l.side, 0, p);
  Obj** a = NMult(l.side, p + 1, n);
  Obj** t = TakeObj(l.side, p);
  DisposeObj(l.side);
  l.side = t;
  if (a) l.other = nTimes(l.other, NRecip(a));
  if (b) l.other = nTimes(NRecip(b), l.other);
  if (l.rel != '=') l.reversal = MultReversal(l, c);
}

void uwDiv(Layer& l) {
  const int p = l.position;
  if (p < 0 || p > 1) return uwOther(l);
  Obj** notAtP = SubObj(l.side, 1 - p);
  if (l.phase == kCount) {
    learned = {};
    if (l.rel == '=') {
      if (p == 0) {
        l.count = 1;
      } else {
        // The target is the denominator of a/x = y, so the split depends on y: a non-zero y gives
        // x = a/y, and y = 0 leads to infinity.
        learned.flags = Possible(l.other);
        l.count = (learned.flags & kSignZero) && (learned.flags & (kSignPos | kSignNeg | kSignComplex)) ? 2 : 1;
      }
    } else {
      for (int k = 0; k <= p; ++k)
        if (IsOperatorFactor(SubObj(l.side, k))) {
          l.count = 0;
          return;
        }
      // The sign that matters is that of the operand staying behind: the divisor when the
      // numerator is the target, otherwise the numerator.
      learned.flags = Possible(notAtP);
      l.count = IsSingleSign(learned.flags) ? 1 : 2;
    }
    learned.numCases = l.count;
    return;
  }
  if (l.phase == kCondition) {
    if (l.rel != '=') return InequalityCondition(l, DupObj(notAtP));
    // An equation solved for the numerator has one case and needs no assumption.
    if (p == 0) return;
    AddCondition(l.count == 0 && (learned.flags & (kSignPos | kSignNeg)) ? '\\' : '=', DupObj(l.other));
    return;
  }
  const int c = l.count;
  Obj** kept = TakeObj(l.side, p);
  Obj** rest = TakeObj(l.side, 1 - p);
  DisposeObj(l.side);
  l.side = kept;
  if (p == 0) {
    l.other = nTimes(l.other, rest);
    // The target was the numerator, so both sides were multiplied by rest, and the direction
    // follows its sign by the same numbering as for products.
    if (l.rel != '=') l.reversal = MultReversal(l, c);
  } else if (l.rel == '=' && !(c == 0 && (learned.flags & (kSignPos | kSignNeg)))) {
    // A quotient equal to 0 is solved by an infinite denominator; the numerator no longer matters
    // and is dropped.
    DisposeObj(rest);
    DisposeObj(l.other);
    l.other = NewPredef(kPredefInfinity);
  } else {
    l.other = nDiv(rest, l.other);
    if (l.rel != '=') l.reversal = c == 0 && learned.flags != kSignNeg;
  }
}

// other^(1/e), the exponent simplified once when asked.
Obj** RootOf(Obj** other, Obj** e, bool simplifyExponent) {
  // The exponent is copied and other is consumed, so e may still belong to the power being taken
  // apart.
  Obj** exponent = nRecip(DupObj(e));
  if (simplifyExponent) exponent = SimpOne(exponent);
  return nPower(other, exponent);
}

// The logarithm to base b of x.
Obj** LogTo(Obj** b, Obj** x) {
  // Bases 10 and e get their own function names and any other base is written as an index on log.
  // The base is copied and x is consumed.
  if (Type(b) == 'i' && GetInt(b) == 10) return nFcall(kPredefLog, x);
  if (PredefID(b) == kPredefE) return nFcall(kPredefLn, x);
  return nFFcall(nIndex(NewPredef(kPredefLog), DupObj(b)), x);
}

void PowCount(Layer& l, Obj** base, Obj** e) {
  learned = {};
  if (l.position == 1) {
    l.count = 1;
  } else if (l.rel == '=') {
    // Encoding comes first so that the type test below can recognise an integer exponent.
    EncodeOneObj(e);
    l.count = 1;
    if (Type(e) == 'i') {
      const int n = GetInt(e);
      learned.nroots = n;
      // All complex roots are listed for exponents 3 and 4. Exponents other than 2, 3 and 4 get
      // one principal root, with nroots set back to −1 so that the peel applies no root of unity.
      if (n == 3 || n == 4) {
        l.count = n;
      } else if (n == 2) {
        const int m = Possible(base);
        // Possible clears the zero bit of a non-constant base only after it has also excluded a
        // sign, so a base that cannot be 0 has one square root to take; uwPow then picks its sign.
        l.count = (m & kSignZero) ? 2 : 1;
        if (!(m & (kSignPos | kSignNeg | kSignComplex))) l.count -= 1;
      } else {
        learned.nroots = -1;
      }
    }
  } else {
    EncodeOneObj(e);
    learned.retEven = IsEven(e);
    // An odd power keeps the order and has one case. Otherwise '>' and ']' split into two outer
    // branches, while '<' and '[' stay in one case; for an even power that case is a double bound.
    l.count = learned.retEven == kParityOdd ? 1 : (l.rel == '>' || l.rel == ']') ? 2 : 1;
  }
  learned.numCases = l.count;
}

// The root of unity of case c among nroots roots.
Obj** RootOfUnity(Obj** other, int angle) {
  // Angles are in degrees and come from case · 360 / nroots: four roots give 90, 180 and 270,
  // three give 120 and 240. Case 0 needs no factor and does not come here.
  switch (angle) {
    case 180: return nNegate(other);
    case 90: return nTimes(NewPredef(kPredefI), other);
    case 270: return nNegate(nTimes(NewPredef(kPredefI), other));
    case 120: return nTimes(cuberoot1(false), other);
    case 240: return nTimes(cuberoot1(true), other);
    default: oAssertionFailure("uwPower");
  }
}

void uwPow(Layer& l) {
  if (l.position < 0 || l.position > 1) return uwOther(l);
  Obj** base = SubObj(l.side, 0);
  Obj** e = SubObj(l.side, 1);
  if (l.phase == kCount) return PowCount(l, base, e);
  if (l.phase != kPeel) return;
  const int c = l.count;
  Obj** kept = TakeObj(l.side, l.position);
  // Both base and e were read from this node, and e is still inside it, so its disposal waits
  // until the end.
  Obj** owned = l.side;
  l.side = kept;
  if (l.position == 1) {
    // The target is the exponent: b^x = y becomes x = log_b(y).
    l.other = LogTo(base, l.other);
  } else if (l.rel == '=') {
    l.other = RootOf(l.other, e, false);
    int cc = c;
    // A base that cannot be positive takes the negative square root. Under x < 0, x^2 = 9 has a
    // single case, and cc = 1 gives the angle 180, hence the negated root.
    if (learned.nroots == 2 && c == 0 && !(Possible(kept) & kSignPos)) cc = 1;
    if (learned.nroots > 0 && cc != 0) l.other = RootOfUnity(l.other, cc * 360 / learned.nroots);
  } else if (learned.retEven == kParityEven && IsLessLike(l.rel)) {
    // x^2 < 9 becomes −r < x and x < r with r = 9^(1/2). The two bounds take the places of the
    // left and right operands, and the compound flag tells UnWrapOne to join them.
    Obj** r = RootOf(l.other, e, true);
    Obj** lower = NewBin(l.rel, SimpOne(nNegate(DupObj(r))), DupObj(kept));
    Obj** upper = NewBin(l.rel, kept, SimpOne(r));
    l.side = lower;
    l.other = upper;
    l.compound = true;
  } else if (learned.retEven == kParityEven) {
    l.other = RootOf(l.other, e, true);
    // x^2 > 9 has case 0 with x > r and case 1 with x < −r, which needs both the sign change and
    // the reversal.
    if (c > 0) {
      l.other = nNegate(l.other);
      l.reversal = true;
    }
  } else {
    l.other = RootOf(l.other, e, false);
    l.reversal = c > 0;
  }
  DisposeObj(owned);
}

void uwQuadratic(Layer& l) {
  if (l.phase == kCount) l.count = 2;
  if (l.phase != kPeel) return;
  Obj** sum = l.side;
  // If the sum no longer has the expected shape, both sides are left as they were.
  if (Type(sum) != '+' || qpos2 >= (*sum)->count || qpos1 >= (*sum)->count || !SubObj(sum, qpos2)) return;
  Obj** a = nDiv(TakeObj(sum, qpos2), nSquare(DupObj(qvar)));
  // The emptied slot is filled with 0 instead of being deleted, so that qpos1 still points at the
  // linear term.
  SetObj(sum, qpos2, NewInt(0));
  Obj** b = nDiv(TakeObj(sum, qpos1), DupObj(qvar));
  SetObj(sum, qpos1, NewInt(0));
  // What remains of the sum is the constant part, and the right side is subtracted to bring the
  // equation to the form = 0.
  Obj** c = nMinus(SmoothObj(sum), l.other);
  Obj** disc = nMinus(nSquare(DupObj(b)), nTimes(NewInt(4), DupObj(a), c));
  Obj** s = nSqrt(disc);
  if (l.count != 0) s = nNegate(s);
  // For 2x² + 3x − 5 = 0 the discriminant is 9 + 40 = 49, so case 0 gives (−3 + 7)/4 = 1 and case
  // 1 gives (−3 − 7)/4 = −5/2.
  l.other = nDiv(nPlus(nNegate(b), s), nTimes(NewInt(2), a));
  l.side = DupObj(qvar);
}

using Handler = void (*)(Layer&);

Handler HandlerOf(Obj** node, int position) {
  // The quadratic layer is known by its position alone, since its node is an ordinary sum. The
  // absolute value layer never arrives here: the three callers deal with it first.
  if (position == kQuadraticLayer) return uwQuadratic;
  switch (Type(node)) {
    case '+': return uwAdd;
    case '-': return uwSub;
    case '%': return uwSqrt;
    case '$': return uwRoot;
    case '(': return uwParen;
    case 'm': return uwMat;
    case ';': return uwFcall;
    case '*': return uwMult;
    case '/': return uwDiv;
    case '^': return uwPow;
    // Every other type, numbers and names included, has no layer to peel.
    default: return uwOther;
  }
}

int CountCases(Obj** node, Obj** other, int position, unsigned char rel) {
  if (position == kAbsLayer) return Type(node) == '|' ? 2 : 0;
  // The handler sees the live operands, not copies, so its counting phase must not dispose or take
  // anything.
  Layer l{node, other, position, kCount, 0, false, rel, false};
  HandlerOf(node, position)(l);
  return l.count;
}

void AddSideCondition(Obj** node, Obj** other, int position, unsigned char rel, int caseIndex) {
  if (position == kAbsLayer) return;
  Layer l{node, other, position, kCondition, caseIndex, false, rel, false};
  HandlerOf(node, position)(l);
}

void PutSituation(FrontierEntry& f, int caseIndex, int count, bool reversal) {
  // Pairs move back by one place, from the end so that nothing is overwritten before it is read.
  // After (1, 2) is put in front of (0, 1) the record begins 1, 2, 0, 1. Beyond five splits the
  // oldest pair is lost.
  for (int k = kCaseWords - 1; k >= 2; --k) f.situation[k] = f.situation[k - 2];
  f.situation[0] = caseIndex;
  f.situation[1] = count;
  for (int k = kCaseWords - 1; k >= 2; --k) f.flip[k] = f.flip[k - 2];
  // Flags use the even slots, so that each lines up with the case index of its pair.
  f.flip[0] = reversal ? 1 : 0;
}

// Must precede AddSideCondition, which inserts into whatever theory is current. The switch happens
// only if compiling gave the theory its knowledge.
void CompileAndEnter(Obj** theory) {
  Compile(theory);
  ReCompile = true;
  ReMiniCompile = true;
  if (KnowledgeOf(theory)) SetTheory(theory);
}

// Splits frontier i into count case theories; the statement keeps case 0, copies take the rest.
void SplitCases(int i, int position, int count) {
  Obj** node = frontiers[i].node;
  Obj** relation = (*node)->parent;
  Obj** other = SubObj(relation, 1);
  const unsigned char rel = Type(relation);
  Obj** s = GetObjProp(relation);
  Obj** p = (*s)->parent;
  const int j = (*s)->index;
  const uint8_t level = (*s)->level;
  // The extra cases come first, while the original is still unpeeled: they are copied from it,
  // take their side conditions from its operands, and inherit the case record of entry i before
  // case 0 adds its own pair to it.
  for (int k = 1; k < count; ++k) {
    Obj** t = NewTheory();
    (*t)->level = kInlineLevel;
    // Placed after the original statement in case order, so that case k ends at index j + k once
    // case 0 has taken over index j.
    InsertObj(p, j + k, t);
    UndoSavePropIns(t);
    Obj** copyNode = node;
    // After the call copyNode points into the copy, at the place matching node.
    Obj** copy = DoSDup(&copyNode);
    (*copy)->level = 0;
    InsertObj(t, FirstProp(t), copy);
    UndoSavePropIns(copy);
    CompileAndEnter(t);
    AddSideCondition(node, other, position, rel, k);
    UnWrapOne((*copyNode)->parent, k, position, i, count);
  }
  Obj** t0 = NewTheory();
  (*t0)->level = level;
  // Inserting the theory pushes the statement to j + 1, which is why it is taken from there.
  InsertObj(p, j, t0);
  UndoSavePropIns(t0);
  UndoSaveMove(s);  // from just below the new case, with its own level, which Undo gives back
  TakeObj(p, j + 1);
  DeleteObj(p, j + 1, j + 2);
  (*s)->level = 0;
  InsertObj(t0, FirstProp(t0), s);
  CompileAndEnter(t0);
  // The statement is already in the theory, so the condition goes in above it. This must also come
  // before the peel below, which replaces the operands it reads.
  AddSideCondition(node, other, position, rel, 0);
  UnWrapOne(relation, 0, position, i, count);
}

}  // namespace

unsigned char MirroredRelation(unsigned char type) {
  switch (type) {
    case '<': return '>';
    case '>': return '<';
    case '[': return ']';
    case ']': return '[';
    default: return type;
  }
}

bool IsSolvableRelation(Obj** h) {
  if (!h) return false;
  const unsigned char t = Type(h);
  return t == '<' || t == '=' || t == '>' || t == '[' || t == ']';
}

void StartFrontiers(Obj** node) {
  frontiers.clear();
  frontiers.push_back({});
  frontiers[0].node = node;
}

void UnWrapFrontier(int position) {
  // The size is fixed before the loop, because cases appended during it have already had this
  // layer peeled.
  const size_t n = frontiers.size();
  for (size_t i = 0; i < n; ++i) {
    Obj** node = frontiers[i].node;
    Obj** relation = (*node)->parent;
    // Relations whose tracked operand is not on the left are passed over, as is a double bound
    // made by uwPow, whose tracked part then lies under a '*'.
    if (!relation || !IsSolvableRelation(relation) || (*node)->index != 0) continue;
    const unsigned char rel = Type(relation);
    const int count = CountCases(node, SubObj(relation, 1), position, rel);
    const int idx = static_cast<int>(i);
    // A replay follows the recorded choice instead of splitting, and it uses up a pair only where
    // the original run would have split.
    if (ReManipulating && count > 1 && (AutoCasingMode || rel != '=')) {
      if (gReplayCases.next >= gReplayCases.pairs.size()) ErrorNObj(kErrReplayCasesChanged, node);
      const auto [c, m] = gReplayCases.pairs[gReplayCases.next++];
      if (c >= count) ErrorNObj(kErrReplayCaseGone, node);
      // A different number of cases is tolerated unless the recorded choice was the last of
      // several: (0, 2) still works when there are now 3 cases, whereas (1, 2) is refused.
      if (m != count && c == m - 1 && c != 0) ErrorNObj(kErrReplayCasesChanged, node);
      UnWrapOne(relation, c, position, idx, count);
      continue;
    }
    if (count == 0) continue;
    // Without automatic cases an equation keeps case 0 alone, so x^2 = 9 gives just the positive
    // root. Passing a count of 1 keeps the choice out of the case record.
    if (count == 1 || (!AutoCasingMode && rel == '=')) {
      UnWrapOne(relation, 0, position, idx, 1);
      continue;
    }
    SplitCases(idx, position, count);
  }
}

void UnWrapOne(Obj** relation, int caseIndex, int position, int frontierIndex, int count) {
  // The handler works on copies, so a failure part of the way through leaves the relation in the
  // document intact.
  Layer l{DupObj(SubObj(relation, 0)), DupObj(SubObj(relation, 1)), position, kPeel, caseIndex, false, Type(relation), false};
  if (position == kAbsLayer) {
    Obj** inner = Type(l.side) == '|' ? TakeObj(l.side, 0) : DupObj(l.side);
    DisposeObj(l.side);
    // |x| = a gives x = a in case 0 and −x = a in case 1; the minus remains as a further layer to
    // peel.
    l.side = caseIndex != 0 ? nNegate(inner) : inner;
  } else {
    // The error is caught so that the working copies can be released, and is then raised again.
    const short err = oCatchError([&] { HandlerOf(l.side, position)(l); });
    if (err) {
      DisposeObjSilently(l.side);
      DisposeObjSilently(l.other);
      oError(err);
    }
  }
  // The node that was the relation becomes the conjunction of the two bounds, and therefore has no
  // direction left to mirror.
  if (l.compound) (*relation)->type = '*';
  SetObj(relation, 0, l.side);
  SetObj(relation, 1, l.other);
  // Every reversal is applied, on every frontier: the direction must follow the case.
  if (l.reversal && !l.compound) (*relation)->type = MirroredRelation(Type(relation));
  // A replay follows one path, so it updates the node but adds neither a record nor a frontier.
  if (ReManipulating) {
    frontiers[frontierIndex].node = l.side;
    return;
  }
  if (caseIndex == 0) {
    frontiers[frontierIndex].node = l.side;
    if (count > 1) PutSituation(frontiers[frontierIndex], 0, count, l.reversal);
    return;
  }
  // The case already stands peeled in its theory, but it gets no entry, so later layers will not
  // be peeled from it.
  if (static_cast<int>(frontiers.size()) >= kMaxFrontiers) {
    WrapErrorCode = kErrTooManyCases;
    return;
  }
  // Copied by value, since push_back may move the vector's storage; it also carries over the
  // earlier splits of the parent case.
  FrontierEntry added = frontiers[frontierIndex];
  added.node = l.side;
  PutSituation(added, caseIndex, count, l.reversal);
  frontiers.push_back(added);
}

Obj** DoSDup(Obj*** node) {
  std::vector<int> path;
  Obj** s = *node;
  // Child indexes are noted on the way up to the statement and followed in reverse order down the
  // copy, so *node must lie inside a statement.
  while (!IsProp(s)) {
    path.push_back((*s)->index);
    s = (*s)->parent;
  }
  Obj** copy = DupObj(s);
  Obj** h = copy;
  for (auto it = path.rbegin(); it != path.rend(); ++it) h = SubObj(h, *it);
  *node = h;
  return copy;
}

// Returns every sign not ruled out. A constant is evaluated numerically; anything else starts from
// all signs and loses those that its known bounds exclude.
int Possible(Obj** expr) {
  int mask = kSignUnknown;
  bool known = false;
  const short err = oCatchError([&] {
    if (!IsConstant(expr, nullptr) || GetClass(expr) == kKindMatrix) return;
    const cx v = CalcToComplex(expr);
    if (std::isnan(v.re) || std::isnan(v.im)) return;
    mask = v.re < 0 ? kSignNeg : v.re > 0 ? kSignPos : kSignZero;
    if (v.im != 0) mask = kSignComplex;
    known = true;
  });
  // A failed evaluation is not an error for the caller; it just falls through to the bounds.
  if (err) ResetErrorNObj();
  if (known) return mask;
  mask = kSignUnknown;
  if (!IsKnowable(expr) || Type(expr) == ';') return mask;
  Obj** lower = nullptr;
  Obj** upper = nullptr;
  unsigned char inclusive = 0;
  if (oCatchError([&] { GetVarBounds(expr, &lower, &upper, &inclusive); })) {
    ResetErrorNObj();
    return mask;
  }
  if (lower) {
    const int m = Possible(lower);
    if (!(m & kSignNeg)) {
      mask &= ~kSignNeg;
      // Zero survives only if the bound itself may be 0 and is attained (bit 2 for lower, bit 1
      // for upper). With x ≥ 0 the mask drops negative alone, with x > 0 zero as well.
      if (!((m & kSignZero) && (inclusive & 2))) mask &= ~kSignZero;
    }
  }
  if (upper) {
    const int m = Possible(upper);
    if (!(m & kSignPos)) {
      mask &= ~kSignPos;
      if (!((m & kSignZero) && (inclusive & 1))) mask &= ~kSignZero;
    }
  }
  return mask;
}

// For a fraction, an even numerator or an even denominator counts as even: 2/3 and 1/2 are even,
// 1/3 is odd.
int IsEven(Obj** expr) {
  auto intParity = [](Obj** h) { return (GetInt(h) & 1) ? kParityOdd : kParityEven; };
  if (Type(expr) == 'i') return intParity(expr);
  if (Type(expr) == '/' && (*expr)->count == 2) {
    Obj** num = SubObj(expr, 0);
    Obj** den = SubObj(expr, 1);
    if (Type(num) == 'i' && intParity(num) == kParityEven) return kParityEven;
    if (Type(den) == 'i') return intParity(den);
    return kParityOdd;
  }
  bool constant = false;
  if (oCatchError([&] { constant = IsConstant(expr, nullptr) && GetClass(expr) != kKindMatrix; })) {
    ResetErrorNObj();
    return kParityUndecided;
  }
  // A non-constant exponent has no value to test; the two codes separate one that could become
  // known from one that cannot.
  if (!constant) return IsKnowable(expr) ? kParityUndecided : kParityUnknowable;
  int parity = kParityUndecided;
  if (oCatchError([&] {
        const cx v = CalcToComplex(expr);
        if (v.im != 0 || !std::isfinite(v.re)) return;
        // An integral value, or a quotient with a small denominator, decides like its exact form.
        for (int q = 1; q <= 64; ++q) {
          // Denominators are tried in rising order, so the first hit is the reduced fraction: 1.5
          // fails at q = 1 and gives p = 3 at q = 2, hence even. A value that fits no q up to 64
          // stays undecided.
          const double p = v.re * q;
          // The tolerance is relative for large p and absolute below 1, to absorb floating-point
          // rounding.
          if (std::fabs(p - std::nearbyint(p)) > 1e-9 * std::max(1.0, std::fabs(p))) continue;
          const long long pi = std::llround(p);
          parity = q == 1 ? ((pi & 1) ? kParityOdd : kParityEven) : (pi % 2 == 0 || q % 2 == 0) ? kParityEven : kParityOdd;
          return;
        }
      }))
    ResetErrorNObj();
  return parity;
}

// These are the cube roots of unity at 120 degrees and, when negative, at 240; RootOfUnity
// multiplies the principal root by them.
Obj** cuberoot1(bool negative) {
  Obj** half = nNegate(nDiv(NewInt(1), NewInt(2)));
  Obj** imag = nTimes(NewPredef(kPredefI), nDiv(nSqrt(NewInt(3)), NewInt(2)));
  return nPlus(half, negative ? nNegate(imag) : imag);
}

Obj** NMult(Obj** product, int from, int to) {
  // An empty range happens when the target is the first or last factor, and uwMult tests for this
  // null before it builds an inverse.
  if (from >= to) return nullptr;
  return ExtrObj(product, from, to);
}

Obj** NRecip(Obj** x) {
  if (GetClass(x) < kKindMatrix) return nRecip(x);
  return nPower(x, NewInt(-1));
}
