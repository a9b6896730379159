// Disposal of Obj trees: DisposeObj and the per-type dispose handlers of the foundation's types.
//
// Disposal yields to the event loop so that freeing a large tree keeps the program responsive.
// An abort asked for during a disposal does not leave a half-freed tree behind: it is remembered,
// the tree is freed completely, and the outermost DisposeObj raises it afterwards.
#include <vector>

#include "foundation/comment_services.h"
#include "foundation/conclusion_services.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/graph_services.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/statement_lists.h"
#include "foundation/objects/kept_error_object.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "foundation/ufo_services.h"
#include "foundation/interaction/undo.h"

constinit ObjMsgTable<void(Obj**)> DispMsg("UnDispose");

namespace {

int gDisposalDepth = 0;  // nested DisposeObj / DisposeObjSilently calls
bool gSilent = false;    // no yields while set
short gDeferredAbort = 0;
std::vector<Obj**>* gExprWork = nullptr;  // the expressions waiting to be freed, while a list runs
// The work list's room, kept between trees: freeing happens by the thousand, and a list of its own
// each time cost an allocation each. Never destroyed, so that trees freed while the program ends
// still find it.
std::vector<Obj**>& ExprWorkRoom() {
  static auto* room = new std::vector<Obj**>;
  return *room;
}

// The yield of disposal. An error raised by it closed the innermost frame; the frame is counted
// open again until the code is raised anew.
void DisposalBreath() {
  if (gSilent || gDeferredAbort) return;
  try {
    oTakeABreath();
  } catch (const oErrorSignal& e) {
    ++ErrorCount;
    gDeferredAbort = e.code;
  }
}

// A container freed takes its statement list with it (its handle may come back as another).
void Dispatch(Obj** h) {
  if (h == ErrorObj) KeepErrorObjBeforeDisposal();
  if (ObjMapBits((*h)->type) & kMapContainer) NoteStatementListChange();
  DispMsg[(*h)->type](h);
}

void DisposeChildrenFrom(Obj** h, int first) {
  const int count = (*h)->count;
  for (int i = first; i < count; ++i) {
    Obj** child = SubObj(h, i);
    if (!child) continue;
    SubObj(h, i) = nullptr;
    (*child)->parent = nullptr;
    Dispatch(child);
  }
}

void FreeHandleInSlot(Obj** h, int k) {
  Obj** block = Slot(h, k).obj;
  Slot(h, k).obj = nullptr;
  if (block) _DisposeObjHandle(block);
}

}  // namespace

// Expression trees are freed from a work list rather than by recursion, so a tree of any depth
// (a damaged file, a long chain of powers) is freed without exhausting the stack: an expression
// reached while another is being freed joins that one's list.
void diExpr(Obj** h) {
  if ((*h)->count == 0) return _DisposeObjHandle(h);
  if (gExprWork) return gExprWork->push_back(h);
  std::vector<Obj**>& work = ExprWorkRoom();
  // Whatever an error left in the list stays unfreed, as it did when each list was a new one.
  work.clear();
  work.push_back(h);
  gExprWork = &work;
  struct Restore {
    ~Restore() { gExprWork = nullptr; }
  } restore;
  while (!work.empty()) {
    Obj** x = work.back();
    work.pop_back();
    const int count = (*x)->count;
    DisposeChildrenFrom(x, 0);
    _DisposeObjHandle(x);
    if (count > 1) DisposalBreath();
  }
}

void diProp(Obj** h) {
  if (IsCached(h) && gGraphServices.DePxCache) gGraphServices.DePxCache(h);
  DisposeChildrenFrom(h, FirstSubObj(h));
  _DisposeObjHandle(h);
}

void diTheory(Obj** h) {
  freetk(h);  // resets the current theory when it is h
  if (h == TheTheory) ResetTheory();
  diProp(h);
}

void diGraph(Obj** h) {
  if (gGraphServices.StopMovingGraphs) gGraphServices.StopMovingGraphs();
  if (gGraphServices.InvalidateAnimatedGraph) gGraphServices.InvalidateAnimatedGraph(h);
  FreeHandleInSlot(h, kGraphContingSlot);
  diTheory(h);
}

void diPlotCache(Obj** h) {
  FreeHandleInSlot(h, kPlotCacheSlot);
  diProp(h);
}

void diGrid(Obj** h) {
  if (gGraphServices.diGridCache) gGraphServices.diGridCache(h);
  diProp(h);
}

void diConclusion(Obj** h) {
  if (gConclusionServices.DeFrockConclusion) gConclusionServices.DeFrockConclusion(h);
  FreeHandleInSlot(h, kConclusionContingSlot);
  diProp(h);
}

void diPict(Obj** h) {
  auto* ufo = static_cast<mUFO*>(Slot(h, kPictureUFOSlot).ptr);
  Slot(h, kPictureUFOSlot).ptr = nullptr;
  if (ufo && gUFOServices.oDisposeUFO) gUFOServices.oDisposeUFO(ufo);
  diProp(h);
}

void diComment(Obj** h) {
  if (gCommentServices.DisposeComment) gCommentServices.DisposeComment(h);
  diProp(h);
}

void DisposeObj(Obj** h) {
  if (!h) return;
  // A second disposal would read the free list as an object, past the end of its page.
  if (IsDisposedHandle(h)) oAssertionFailure("DisposeObj of a disposed handle");
  const bool outermost = gDisposalDepth == 0;
  ++gDisposalDepth;
  try {
    DisposalBreath();
    if (!(*h)->parent) {
      if (nmods > 0) UndoNoticeDisposal(h);
      if ((*h)->type == 'M') ForgetDeclinedNames(h);
      Dispatch(h);
    }
  } catch (...) {
    --gDisposalDepth;
    if (outermost) gDeferredAbort = 0;  // the error on its way out replaces it
    throw;
  }
  --gDisposalDepth;
  if (outermost && gDeferredAbort) {
    const short code = gDeferredAbort;
    gDeferredAbort = 0;
    oError(code);
  }
}

void DisposeObjSilently(Obj** h) {
  if (!h) return;
  if (IsDisposedHandle(h)) oAssertionFailure("DisposeObj of a disposed handle");
  if ((*h)->parent) return;
  if (nmods > 0) UndoNoticeDisposal(h);
  if ((*h)->type == 'M') ForgetDeclinedNames(h);
  const bool wasSilent = gSilent;
  gSilent = true;
  ++gDisposalDepth;
  try {
    Dispatch(h);
  } catch (const oErrorSignal&) {
    ++ErrorCount;  // dropped: the frame its raise closed counts as open again
  } catch (...) {
  }
  --gDisposalDepth;
  gSilent = wasSilent;
}

namespace {

const bool kDispHandlersRegistered = [] {
  DispMsg.Register(kLeafTypes, diExpr);
  DispMsg.Register(kOperatorTypes, diExpr);
  DispMsg.Register('N', diExpr);
  DispMsg.Register("ABHIV", diProp);
  DispMsg.Register("MT", diTheory);
  DispMsg.Register("GZ", diGraph);
  DispMsg.Register("DFLOSXY", diPlotCache);
  DispMsg.Register('R', diGrid);
  DispMsg.Register('C', diConclusion);
  DispMsg.Register('P', diPict);
  DispMsg.Register('Q', diComment);
  return true;
}();

}  // namespace
