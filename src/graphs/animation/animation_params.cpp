// Keeping a graph's animation range, step and frame count consistent after one of them is edited.
#include "graphs/animation/animation_params.h"

#include <cmath>

#include "display/commands/commands.h"
#include "display/statements/invalidation.h"
#include "engine/algebra/expand.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphs/animation/graph_animation.h"
#include "graphs/graph/graph_record.h"
#include "numeric/evaluator/evaluator.h"

namespace {

// Keeps the animation range, step and frame count, three neighbouring children of the graph, in
// agreement after an edit. FixAniParms works out which of them holds the edit, has FixRange bring
// an edited range into the form p = s .. e, and then recomputes one other value. The Update
// functions build the new expression from copies, so the operands stay in the graph, and pass it
// through Worked, which turns an error into a placeholder.
bool IsName(Obj** h) { return h && ((*h)->type == 'v' || (*h)->type == '\''); }

// The first parameter definition p = number among the graph's statements, or null.
Obj** FirstDefinition(Obj** graph) {
  for (int i = FirstProp(graph); i < (*graph)->count; ++i) {
    Obj** s = SubObj(graph, i);
    if (!s || (*s)->type != 'A' || (*s)->count < kConclusionSlots) continue;
    if (!(StateOf(s).flags & kConclusionDefinition)) continue;
    Obj** e = SubObj(s, 0);
    if (e && (*e)->type == '=' && (*e)->count >= 2 && SubObj(e, 0) && (*SubObj(e, 0))->type == 'v') return e;
  }
  return nullptr;
}

bool SameVariable(Obj** a, Obj** b) {
  // Variables are matched by declaration, not by spelling; a quoted name never matches.
  if ((*a)->type == 'v' && (*b)->type == 'v') return ObjDecl(a) == ObjDecl(b);
  return false;
}

// Expand, then Simplify; an error gives the placeholder.
Obj** Worked(Obj** e) {
  Obj** result = nullptr;
  // The error is dropped and reset here so that the edit itself still completes, with '?' in the
  // computed place.
  if (oCatchError([&] { result = Simplify(ExpandFully(e)); })) {
    oDropError();
    ResetErrorNObj();
    return NewUnk();
  }
  return result;
}

// The child that holds the edited object, as an index of the graph (-1 when none).
int EditedChild(Obj** graph, Obj** edited) {
  // The edit may lie deep inside an expression, so this climbs the parents until it meets a direct
  // child of the graph.
  for (Obj** h = edited; h; h = (*h)->parent)
    if ((*h)->parent == graph) return (*h)->index;
  return -1;
}

// The range edited: a name typed alone becomes name = ? .. ?; an expression start = typed .. ?;
// a definition of another variable follows the new name. True when the range is now p = s .. e.
bool FixRange(Obj** graph, int a) {
  Obj** range = SubObj(graph, a);
  Obj** d = FirstDefinition(graph);
  if ((*range)->type != '=') {
    if (!d || IsName(range)) {
      if (d && (*range)->type == 'v' && !SameVariable(SubObj(d, 0), range)) SetObj(d, 0, DupObj(range));
      SetObj(graph, a, nEqual(DupObj(range), nRange(NewUnk(), NewUnk())));
    } else {
      SetObj(graph, a, nEqual(DupObj(SubObj(d, 0)), nRange(DupObj(range), NewUnk())));
    }
    // False even though the range now has its form: its new bounds are '?', so there is nothing to
    // compute with yet.
    return false;
  }
  Obj** left = SubObj(range, 0);
  if (!IsName(left)) return false;
  if (d && (*left)->type == 'v' && !SameVariable(SubObj(d, 0), left)) SetObj(d, 0, DupObj(left));
  Obj** right = SubObj(range, 1);
  // A single value after the equals sign is taken as the start: p = 3 becomes p = 3 .. ?.
  if ((*right)->type != ':') {
    SetObj(range, 1, nRange(DupObj(right), NewUnk()));
    return false;
  }
  return true;
}

}  // namespace

Obj** DupNRound(Obj** x) {
  Obj** copy = DupObj(x);
  EncodeOneObj(copy);
  if ((*copy)->type != 'r') return copy;
  const double value = CalcToReal(copy);
  DisposeObj(copy);
  // Rounds down, not to nearest: 10.7 frames count as 10. A count that is not a real after
  // encoding was returned unchanged above.
  return NewReal(std::floor(value));
}

// When the end is a frame there is one step fewer than frames: 0 .. 10 in 11 frames gives 10 / 10
// = 1. With u = 1, 10 frames give the same step.
Obj** UpdateInc(Obj** s, Obj** e, Obj** frames, int u) {
  Obj** count = DupNRound(frames);
  if (u != 1) count = nMinus(count, NewInt(1));
  return Worked(nDiv(nMinus(DupObj(e), DupObj(s)), count));
}

Obj** UpdateNumSteps(Obj** s, Obj** e, Obj** step, int extra) {
  double value = 1;
  // A step without a numeric value is no failure: the error is dropped and the quotient is formed
  // symbolically. Just a step that evaluates to 0 gives '?' at once.
  if (oCatchError([&] { value = CalcToReal(step); })) {
    oDropError();
    ResetErrorNObj();
  } else if (value == 0) {
    return NewUnk();
  }
  return Worked(nPlus(nDiv(nMinus(DupObj(e), DupObj(s)), DupObj(step)), NewInt(extra)));
}

// From 0 with step 2 and 6 frames, less = 1 gives 0 + 5 * 2 = 10, the value of the last frame.
Obj** UpdateEnd(Obj** s, Obj** step, Obj** frames, int less) {
  return Worked(nPlus(DupObj(s), nTimes(nMinus(DupNRound(frames), NewInt(less)), DupObj(step))));
}

void FixAniParms(Obj** graph, Obj** edited) {
  const int a = GraphAnimationSlot(graph);
  if (a + 2 >= (*graph)->count) return;
  const int child = edited ? EditedChild(graph, edited) : a;
  // Edits elsewhere in the graph, and edits made on a multiple selection, leave the three values
  // as they are.
  if (child < a || child > a + 2 || WasMultiSelection) return;
  const popm* p = GraphMenuPopup(graph, kAnimationEndMenu);
  // A graph without the pop-up is treated as if the end were not a frame.
  const int u = p ? p->value : 1;
  if (child == a && !FixRange(graph, a)) {
    for (int k = 0; k < 3; ++k) LiteDeSize(SubObj(graph, a + k));
    return InvalidateAnimatedGraph(graph);
  }
  Obj** range = SubObj(graph, a);
  Obj** ends = SubObj(range, 1);
  Obj** s = SubObj(ends, 0);
  Obj** e = SubObj(ends, 1);
  Obj** step = SubObj(graph, a + 1);
  Obj** frames = SubObj(graph, a + 2);
  {
    // The recomputing runs under the graph's own theory; the block ends keep's scope before the
    // redraw and Compile.
    const TheoryScope keep;
    SetTheory(graph);
    const bool stepEdited = child == a + 1;
    const bool countEdited = child == a + 2;
    // For 0 .. 10 a new step of 2 gives 10 / 2 + 0 = 5 frames; the range is left as typed.
    if (u == 1 && stepEdited) {
      SetObj(graph, a + 2, UpdateNumSteps(s, e, step, 1 - u));
    } else if (u == 1 || child == a) {
      SetObj(graph, a + 1, UpdateInc(s, e, frames, u));
    } else if (stepEdited || countEdited) {
      // The range keeps its start and gets a new end, so a longer count extends the animation and
      // does not make its steps finer.
      SetObj(ends, 1, UpdateEnd(s, step, frames, 1 - u));
    }
  }
  for (int k = 0; k < 3; ++k) LiteDeSize(SubObj(graph, a + k));
  InvalidateAnimatedGraph(graph);
  // Just an edit of the variable itself recompiles the graph; new bounds, steps or counts do not.
  if (edited && edited == SubObj(SubObj(graph, a), 0)) Compile(graph);
}
