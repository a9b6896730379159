// Deep copies of Obj trees: DupObj and the per-type copy handlers of the foundation's types.
//
// Every handler first makes a shell: a byte copy whose child slots are emptied, so the copy never
// shares a child with its source. Raw parts the copy must own (caches, lists, embedded objects)
// are then replaced by copies of their own, and only then are the children copied. When an error
// (an abort from the yield) leaves in the middle, the partial copy is freed on the way out.
#include <vector>

#include "foundation/comment_services.h"
#include "foundation/conclusion_services.h"
#include "foundation/graph_services.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "foundation/ufo_services.h"

constinit ObjMsgTable<void(Obj**, Obj***)> DupMsg("UnDup");

namespace {

// Frees a partial copy unless released.
class PartialCopy {
 public:
  explicit PartialCopy(Obj** copy) : copy_(copy) {}
  PartialCopy(const PartialCopy&) = delete;
  PartialCopy& operator=(const PartialCopy&) = delete;
  ~PartialCopy() { DisposeObjSilently(copy_); }
  Obj** get() const { return copy_; }
  Obj** Release() {
    Obj** copy = copy_;
    copy_ = nullptr;
    return copy;
  }

 private:
  Obj** copy_;
};

// A byte copy of h with no parent.
Obj** ByteCopy(Obj** h) {
  Obj** copy = h;
  _ObjHandleCopy(&copy);
  (*copy)->parent = nullptr;
  return copy;
}

// A byte copy of h whose child slots (FirstSubObj on) are empty.
Obj** NewShell(Obj** h) {
  Obj** copy = ByteCopy(h);
  const int count = (*copy)->count;
  for (int i = FirstSubObj(copy); i < count; ++i) SubObj(copy, i) = nullptr;
  return copy;
}

struct Pending {
  Obj** source;
  Obj** copy;
};
// The work list's room, kept between copies (a list of its own each time cost an allocation
// each), and whether a copy is using it: a copy made while another runs takes a list of its own.
// Never destroyed, so that copies made while the program ends still find it.
std::vector<Pending>& CopyWorkRoom() {
  static auto* room = new std::vector<Pending>;
  return *room;
}
bool gCopyWorkRoomBusy = false;

// Fills the empty child slots of copy with copies of source's children. Children copied by
// duOther (operators and plain statements) are not copied by recursion: each gets a shell in its
// slot at once and its own children from a work list, so a tree of any depth copies without
// exhausting the stack, and a copy left by an error is whole enough to be freed.
void CopyChildren(Obj** source, Obj** copy) {
  std::vector<Pending> own;
  const bool borrowed = !gCopyWorkRoomBusy;
  std::vector<Pending>& work = borrowed ? CopyWorkRoom() : own;
  struct GiveBack {
    bool borrowed;
    ~GiveBack() {
      if (borrowed) gCopyWorkRoomBusy = false;
    }
  } giveBack{borrowed};
  gCopyWorkRoomBusy = true;
  work.clear();
  work.push_back({source, copy});
  while (!work.empty()) {
    const Pending p = work.back();
    work.pop_back();
    const int count = (*p.source)->count;
    for (int i = FirstSubObj(p.source); i < count; ++i) {
      Obj** child = SubObj(p.source, i);
      if (!child) continue;
      const bool later = DupMsg[(*child)->type] == duOther;
      Obj** c = later ? NewShell(child) : DupObj(child);
      (*c)->flags &= static_cast<uint16_t>(~(kObjSizeValid | kObjDrawn));
      SubObj(p.copy, i) = c;
      (*c)->parent = p.copy;
      (*c)->index = i;
      if (later) work.push_back({child, c});
    }
  }
}

// Replaces the handle in raw slot k of a copy by a byte copy of its own.
void OwnHandleInSlot(Obj** copy, int k) {
  Obj** block = Slot(copy, k).obj;
  Slot(copy, k).obj = nullptr;
  if (!block) return;
  _ObjHandleCopy(&block);
  Slot(copy, k).obj = block;
}

// The raw parts of a theory copy: no knowledge table yet, and no claim on the source's notebook.
void ClearTheoryWords(Obj** copy) {
  Slot(copy, kTheoryKnowledgeSlot).ptr = nullptr;
  if ((*copy)->type == 'M') Slot(copy, kMainTheoryNotebookSlot).ptr = nullptr;
}

void OwnPlotCache(Obj** copy) { OwnHandleInSlot(copy, kPlotCacheSlot); }

// Copies the children of a shell whose raw parts are its own, and hands the copy over.
void Finish(Obj** h, PartialCopy& copy, Obj*** result) {
  CopyChildren(h, copy.get());
  *result = copy.Release();
}

}  // namespace

void duX(Obj** h, Obj*** result) {
  oTakeABreath();
  *result = ByteCopy(h);
}

void duOther(Obj** h, Obj*** result) {
  PartialCopy copy(NewShell(h));
  Finish(h, copy, result);
}

void duTheory(Obj** h, Obj*** result) {
  PartialCopy copy(NewShell(h));
  ClearTheoryWords(copy.get());
  Finish(h, copy, result);
}

void duGraph(Obj** h, Obj*** result) {
  PartialCopy copy(NewShell(h));
  ClearTheoryWords(copy.get());
  OwnHandleInSlot(copy.get(), kGraphContingSlot);
  SlotWord(copy.get(), kGraphDisplayFlagsSlot) |= kGraphRecomputeImage;
  Finish(h, copy, result);
}

void duPlot(Obj** h, Obj*** result) {
  PartialCopy copy(NewShell(h));
  OwnPlotCache(copy.get());
  Finish(h, copy, result);
}

void duGrid(Obj** h, Obj*** result) {
  PartialCopy copy(NewShell(h));
  OwnPlotCache(copy.get());
  if (gGraphServices.duGridCache) gGraphServices.duGridCache(copy.get());
  Finish(h, copy, result);
}

void duConc(Obj** h, Obj*** result) {
  PartialCopy copy(NewShell(h));
  // The list and steps belong to the source until the conclusion service copies them.
  Slot(copy.get(), kConclusionContingSlot).ptr = nullptr;
  Slot(copy.get(), kConclusionStepsSlot).ptr = nullptr;
  if (gConclusionServices.DupConclusion) gConclusionServices.DupConclusion(copy.get(), h);
  Finish(h, copy, result);
}

void duPict(Obj** h, Obj*** result) {
  PartialCopy copy(NewShell(h));
  auto* ufo = static_cast<mUFO*>(Slot(copy.get(), kPictureUFOSlot).ptr);
  Slot(copy.get(), kPictureUFOSlot).ptr = nullptr;
  if (ufo && gUFOServices.oDuplicateUFO) Slot(copy.get(), kPictureUFOSlot).ptr = gUFOServices.oDuplicateUFO(ufo);
  Finish(h, copy, result);
}

void duComment(Obj** h, Obj*** result) {
  // The byte copy keeps the outline level and the collapse flags; the comment service gives the
  // copy its own comment record.
  Obj** copy = ByteCopy(h);
  if (gCommentServices.DuplicateComment) {
    try {
      gCommentServices.DuplicateComment(h, copy);
    } catch (...) {
      _DisposeObjHandle(copy);  // the record may still be the source's: free only the copy's body
      throw;
    }
  }
  *result = copy;
}

Obj** DupObj(Obj** h) {
  if (!h || (*h)->type < kFirstObjType) oAssertionFailure("DupObj");
  Obj** copy = nullptr;
  DupMsg[(*h)->type](h, &copy);
  (*copy)->flags &= static_cast<uint16_t>(~(kObjSizeValid | kObjDrawn));
  (*copy)->parent = nullptr;
  return copy;
}

namespace {

const bool kDupHandlersRegistered = [] {
  DupMsg.Register(kLeafTypes, duX);
  DupMsg.Register(kOperatorTypes, duOther);
  DupMsg.Register("ABHINV", duOther);
  DupMsg.Register("MT", duTheory);
  DupMsg.Register("GZ", duGraph);
  DupMsg.Register("DFLOSXY", duPlot);
  DupMsg.Register('R', duGrid);
  DupMsg.Register('C', duConc);
  DupMsg.Register('P', duPict);
  DupMsg.Register('Q', duComment);
  return true;
}();

}  // namespace
