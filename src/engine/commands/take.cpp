// Take by drag and its replay.
#include "engine/commands/take.h"

#include "engine/commands/apply_mode.h"
#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/drag_manipulate.h"
#include "engine/conclusions/drop_targets.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"

// Fills an empty box with a copy of a part dragged from another statement, as a new conclusion
// that has the source statement as its contingency. PrepTake reads the selection into take,
// TryTake tests the place under the point and makes the conclusion, and DoIt puts the copy in the
// box. ReTake ends in the same DoIt, after reading back the path, index and path that TryTake
// recorded in that order.
uint8_t sCanTake = 0;

namespace {

constexpr int kMaxTakeTargets = 10;

struct TakeState {
  int ntargets = 0;
  Sel totake{nullptr, 0};
  Obj** takeprop = nullptr;
} take;

bool IsCaret(uint32_t position) {
  if (IsSpecialPosition(position)) return position == kSelLeftParen || position == kSelRightParen;
  const uint32_t start = position >> 16, end = position & 0xFFFF;
  return start == end && (end & 0xF000) == 0;
}

// The box replaced by a copy of the part.
void DoIt(const Sel& part, Obj** box) {
  Obj** copy = ExtrSel(part.object, part.position, true);
  if (!copy) ErrorNObj(kErrCannotExtract, part.object);
  SetMe(box, copy);
  DeSizeObj(copy);
}

}  // namespace

// Replay of steps 17 and 1041: the box's path, the source's contingency index, the part's path.
void ReTake(Obj** conc, const int32_t* data, int n) {
  Sel box{};
  int k = GetStepSelection(conc, data, n, &box);
  // The place must still be an empty box, so a replay never overwrites an expression, and at least
  // the source's index must follow the path.
  if (!box.object || !IsUnk(box.object) || k >= n) ErrorNObj(kErrPlaceNotFound, conc);
  Obj** source = GetStepContingent(conc, data[k++]);
  Sel part{};
  GetStepSelection(source, data + k, n - k, &part);
  DoIt(part, box.object);
}

bool PrepTake() {
  take = {};
  bool box = false;
  // With several parts selected the last one is kept; boxes past the tenth are not counted.
  for (int k = 0; TheSelection[k].object; ++k) {
    const Sel& e = TheSelection[k];
    if (IsUnk(e.object) && e.position == kSelWhole) {
      if (take.ntargets < kMaxTakeTargets) ++take.ntargets;
      box = true;
    } else if (!IsProp(e.object) && !IsCaret(e.position)) {
      take.totake = e;
      take.takeprop = GetObjProp(e.object);
    }
  }
  return !box;
}

bool TryTake(oPoint* pt, bool drop) {
  // One selected entry and no box among them means that the entry is the part to take.
  if (!sCanTake || !ActiveNotebook || SelCount(TheSelection) != 1 || !PrepTake() || !take.totake.object) return false;
  Obj** s = MainTheory ? DropStatement(MainTheory, *pt) : nullptr;
  // A part cannot be dropped into its own statement, which would make the conclusion depend on
  // itself.
  if (!s || s == take.takeprop) return false;
  Obj** box = PointedSubexpr(SubObj(s, 0), *pt);
  if (!IsUnk(box)) return false;
  if (!drop) {
    HighlightObject(box);
    return true;
  }
  const TakeState from = take;
  StopApplying();
  CheckReCompile();
  HiliteSel(false);
  ZeroTheSel();
  Sel targets[2] = {{box, kSelWhole}, {nullptr, 0}};
  Obj** extra[1] = {from.totake.object};
  MakeConclusions(targets, extra, 1, true);
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  // MakeConclusions has updated the target, so from here box is the one in the conclusion and the
  // original statement keeps its own.
  box = targets[0].object;
  Obj** conc = GetObjProp(box);
  // The whole expression was copied, not wrapped in an equation: the replay copies it the same way.
  if (ManipStep* first = FirstStep(conc)) first->id = kStepCopy;
  RememberStepSelection(conc, box, kSelWhole);
  RememberStepContingent(conc, from.takeprop);
  // This path starts from the source statement, not from conc, because the replay looks the part
  // up there.
  RememberStepSelection(from.takeprop, from.totake.object, from.totake.position);
  DoIt(from.totake, box);
  RememberStep(1041, conc);
  StateOf(conc).flags &= static_cast<uint16_t>(~kConclusionManipulated);
  Select(conc, kSelWhole);
  DeSizeNDraw(conc);
  HiliteSel(true);
  return true;
}

void InitTake() { gDragHandlers[kDragTake] = TryTake; }
