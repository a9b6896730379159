// The notebook document: construction, views, activation, painting, clicks and idle work.
#include "notebook/file/notebook.h"

#include <algorithm>

#include "editor/encoding/expr_picture.h"
#include "editor/editing/undo.h"
#include "engine/commands/apply_mode.h"
#include "engine/conclusions/modes.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/replay_queue.h"
#include "foundation/graph_services.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "notebook/comments/comments.h"
#include "notebook/outline/file_view.h"
#include "notebook/notebook_display_services.h"
#include "notebook/service_calls.h"
#include "shell/loop/events.h"

Notebook* NotebookList = nullptr;
FileView* FileViewList = nullptr;
FileView* ActiveFileView = nullptr;
oPane* ActiveView = nullptr;
oPane* PrevActiveView = nullptr;
bool oInSpankBaby = false;
bool ChangeThisTime = false;

namespace {

// The selection array of the engine while no notebook is active.
Sel* gIdleSelection = nullptr;

constexpr int32_t kAutoSaveThreshold = 10000;

}  // namespace

Notebook::Notebook() {
  if (ActiveNotebook && ThePrefs) prefs = *ThePrefs;
  else DefaultPrefs(&prefs);
  mainTheory = NewMainTheory(this);
  selection[0] = {nullptr, 0};
  next = NotebookList;
  NotebookList = this;
}

Notebook::~Notebook() {
  if (ActiveNotebook == this) ResetActiveNotebook();
  // The undo journal points into this notebook's statements: it goes with them.
  if (modnotebook == this) ResetUndo();
  eForgetUndoOf(nullptr, this);
  ResetTheory();
  ForgetReplayQueue(this);
  ForgetApplyStatement(mainTheory);
  DisposeObjSilently(mainTheory);
  for (Notebook** p = &NotebookList; *p; p = &(*p)->next)
    if (*p == this) {
      *p = next;
      break;
    }
}

void Notebook::marry(oPane* view) {
  if (viewCount >= kMaxViews) oError(kErrTooManyViews);
  views[viewCount++] = view;
}

void Notebook::divorce(oPane* view) {
  oPane** end = views + viewCount;
  oPane** at = std::find(views, end, view);
  if (at == end) oAssertionFailure("divorce");
  std::copy(at + 1, end, at);
  views[--viewCount] = nullptr;
  if (viewCount == 0) delete this;
}

namespace {

// The active notebook takes the compile flags back into its own record.
void KeepCompileFlags() {
  if (!ActiveNotebook) return;
  ActiveNotebook->reCompile = ReCompile;
  ActiveNotebook->reMiniCompile = ReMiniCompile;
}

}  // namespace

void SetActiveNotebook(Notebook* notebook) {
  if (!gIdleSelection && !ActiveNotebook) gIdleSelection = TheSelection;
  if (notebook != ActiveNotebook) {
    KeepCompileFlags();
    ReCompile = notebook->reCompile;
    ReMiniCompile = notebook->reMiniCompile;
  }
  ActiveNotebook = notebook;
  TheSelection = notebook->selection;
  ThePrefs = &notebook->prefs;
  MainTheory = notebook->mainTheory;
  AutoSimplifyMode = notebook->prefs.autoSimplify;
  AutoCasingMode = notebook->prefs.autoCasing;
  PostScriptInPict = notebook->prefs.postScriptInPict != 0;
}

void ResetActiveNotebook() {
  KeepCompileFlags();
  ActiveNotebook = nullptr;
  if (gIdleSelection) TheSelection = gIdleSelection;
  ThePrefs = nullptr;
  MainTheory = nullptr;
}

ActiveNotebookScope::ActiveNotebookScope(Notebook* notebook) : previous_(ActiveNotebook) {
  SetActiveNotebook(notebook);
}

ActiveNotebookScope::~ActiveNotebookScope() {
  if (previous_) SetActiveNotebook(previous_);
  else ResetActiveNotebook();
}

void ChangeNotebook() {
  if (ActiveNotebook) {
    ActiveNotebook->changed = 1;
    ++ActiveNotebook->actionCount;
    ++ActiveNotebook->changeCount;
    ActiveNotebook->idleCount = 0;
  }
  ChangeThisTime = true;
}

void Notebook::activate(oPane* pane) {
  SetActiveNotebook(this);
  PrevActiveView = ActiveView;
  ActiveView = pane;
  // Only what mirrors the preferences follows: the notebook keeps its layout and graph images.
  NotebookPrefsActivated();
  HiliteSel(true);
}

void Notebook::deactivate(oPane* pane) {
  if (gGraphServices.StopMovingGraphs) gGraphServices.StopMovingGraphs();
  // Keys typed next go to whichever notebook comes to the front, never into this one's comment.
  if (CommentEditedIn(mainTheory)) LeaveComment();
  HiliteSel(false);
  if (ActiveView == pane) ActiveView = nullptr;
  ResetActiveNotebook();
}

void Notebook::paint(const oZone* zone, oGraphPort* port) {
  if ((*mainTheory)->count <= FirstProp(mainTheory) && !gNotebookDisplayServices.DrawMainTheory) return;
  // Under an open dialog (a declaration question of the compile itself, say) a repaint only shows
  // the window: a compile from here would change the notebook again and ask for the next repaint.
  if (ActiveNotebook == this && !mTheDialog) CheckReMiniCompile();
  if (gNotebookDisplayServices.DrawMainTheory) gNotebookDisplayServices.DrawMainTheory(mainTheory, port, zone);
  if (Obj** graph = graphToAnimate) {
    graphToAnimate = nullptr;
    // A start that fails leaves the graph still; its error shows when it is drawn.
    if (gGraphServices.StartAnimating && oCatchError([&] { gGraphServices.StartAnimating(this, graph); })) oDropError();
  }
  if (Obj** graph = graphToRotate) {
    graphToRotate = nullptr;
    if (gGraphServices.StartSpinning) gGraphServices.StartSpinning(this, graph);
  }
}

// A Command-press inside the selection drags it (the display runs the drag); otherwise the
// display resolves a click into a selection; a click on empty space empties the selection
// (unless Shift is held): with nothing selected, unless clicks are quiet, conclusions are replayed
// and graphs drawn again, each as its switch says; then the views repaint.
void Notebook::click(oPoint* p) {
  if (!ActiveNotebook && viewCount > 0) activate(views[0]);
  if (gGraphServices.ClickStopMovingGraphs && gGraphServices.ClickStopMovingGraphs(p)) return;
  oGraphPort* view = clickView();
  // A drag manipulation pauses Apply mode instead of ending it.
  if (gNotebookDisplayServices.Manipulate && gNotebookDisplayServices.Manipulate(this, view, p)) return;
  StopApplying();
  if (gNotebookDisplayServices.Click && gNotebookDisplayServices.Click(this, view, p)) return;
  if (!mShiftModifier) {
    HiliteSel(false);
    ZeroTheSel();
    HiliteSel(true);
  }
  emptyClick();
}

oGraphPort* Notebook::clickView() {
  if (ActiveFileView && ActiveFileView->notebook == this) return ActiveFileView;
  return viewCount > 0 ? views[0] : nullptr;
}

void Notebook::rclick(oPoint* p) {
  if (!ActiveNotebook && viewCount > 0) activate(views[0]);
  if (gGraphServices.ClickStopMovingGraphs && gGraphServices.ClickStopMovingGraphs(p)) return;
  oGraphPort* view = clickView();
  // The context menu's commands work on the selection as it is.
  if (gNotebookDisplayServices.RClick && gNotebookDisplayServices.RClick(this, view, p)) return;
  StopApplying();
  emptyClick();
}

void Notebook::emptyClick() {
  if (!prefs.quietClick && SelCount(selection) == 0) {
    if (prefs.replay) DoReManipulateAll();
    if (!prefs.noRedraw && gNotebookDisplayServices.RedrawAllGraphs) gNotebookDisplayServices.RedrawAllGraphs();
  }
  for (int i = 0; i < viewCount; ++i) views[i]->invalidate(nullptr);
}

long Notebook::background() {
  // Work done at idle never asks the user anything: questions belong to commands.
  const NoNameQuestions quiet;
  if (bgmanips()) return 1;
  if (bggraphs()) return 1;
  if (bglayout()) return 1;
  return bgsaving();
}

long Notebook::bglayout() {
  return gNotebookDisplayServices.BackgroundLayout && gNotebookDisplayServices.BackgroundLayout(this) ? 1 : 0;
}

long Notebook::bgmanips() { return ::bgmanips(this); }

long Notebook::bggraphs() {
  return gNotebookDisplayServices.BackgroundGraphs && gNotebookDisplayServices.BackgroundGraphs(this) ? 1 : 0;
}

long Notebook::bgsaving() {
  if (!prefs.autoSave) return 0;
  ++idleCount;
  if (!changed || locked || static_cast<int64_t>(actionCount) * idleCount <= kAutoSaveThreshold) return 0;
  // Untitled windows have no folder to save into; they wait for the user's Save.
  FileView* view = nullptr;
  for (int i = 0; i < viewCount && !view; ++i) {
    auto* v = dynamic_cast<FileView*>(views[i]);
    if (v && !v->untitled) view = v;
  }
  if (!view) return 0;
  oBeep();
  const short code = oCatchError([&] { view->save(); });
  if (code) {
    // Wait for the next edit instead of failing again on every idle pass.
    actionCount = 0;
    oErrorDialog(code);
  }
  return 1;
}
