// The notebook document: its main theory, selection, preferences and save state, shown in one
// to four windows, and the process-wide "active notebook" globals every command works on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/active_notebook.h"
#include "foundation/objects/memory.h"
#include "foundation/interaction/selection.h"
#include "notebook/file/prefs.h"
#include "notebook/file/rescue_writer.h"

class oPane;
class oGraphPort;
class FileView;
struct oPoint;
struct oZone;

constexpr int kMaxViews = 4;

// What the lifeboat writes for a notebook: its file's text as the main loop's last pass began
// (KeepRescueTexts). kept is false until a pass began with the notebook open.
struct KeptRescue {
  bool kept = false;
  bool unsaved = false;      // the notebook had unsaved changes then (else its file holds it)
  uint32_t changeCount = 0;  // the notebook's changeCount then
  std::string text;          // the file's bytes, when unsaved
  RescueChanges changes;     // what the rescue writer changed in them
  bool written = false;      // written by the lifeboat quit now running
};
constexpr short kErrTooManyViews = 13340;
constexpr short kErrNotebookLocked = 13349;

class Notebook : public oObject {
 public:
  Notebook();
  ~Notebook() override;

  // Attaches a view; 13340 when four are attached already.
  void marry(oPane* view);
  // Detaches a view; the notebook deletes itself when the last one leaves.
  void divorce(oPane* view);

  void activate(oPane* pane);
  void deactivate(oPane* pane);
  void paint(const oZone* zone, oGraphPort* port);
  void click(oPoint* p);
  void rclick(oPoint* p);
  // Idle work: replay, then graphs, then layout, then saving; the first that did work ends the pass.
  long background();
  long bgmanips();
  long bggraphs();
  long bglayout();
  long bgsaving();

  Notebook* next = nullptr;
  int32_t viewCount = 0;
  oPane* views[kMaxViews] = {};
  Obj** mainTheory = nullptr;
  Sel selection[kSelArraySize] = {};
  Prefs prefs;
  char authorName[32] = {};
  char authorAddress[32] = {};
  uint8_t changed = 0;
  uint8_t locked = 0;
  int32_t key = 0;
  // The salted verifier of the notebook's password (empty: none); kept in the ~k record.
  std::string passwordVerifier;
  int32_t idleCount = 0;
  int32_t actionCount = 0;
  // Counts every change (ChangeNotebook); never reset.
  uint32_t changeCount = 0;
  KeptRescue rescue;
  // Graphs waiting for the idle task to render them, the newest last.
  std::vector<Obj**> pendingGraphs;
  Obj** graphToRotate = nullptr;
  Obj** graphToAnimate = nullptr;
  // The compile this notebook still owes (a full one, an encoding and knowledge pass) while
  // another notebook is active: the global flags hold only the active notebook's, so a notebook
  // read or edited beside another is compiled when it is active again, not forgotten.
  bool reCompile = true;
  bool reMiniCompile = true;

 private:
  void emptyClick();
  // The view a click in this notebook is resolved in: the active one when it is this notebook's.
  oGraphPort* clickView();
};

extern Notebook* NotebookList;
extern FileView* FileViewList;
extern FileView* ActiveFileView;
extern oPane* ActiveView;
extern oPane* PrevActiveView;
extern bool oInSpankBaby;

// Installs the notebook's globals (selection, prefs, main theory, modes, the compile it owes);
// ResetActiveNotebook clears them. The notebook that was active keeps the compile it owed.
void SetActiveNotebook(Notebook* notebook);
void ResetActiveNotebook();
// Installs a notebook's globals for work on a notebook that is not active and puts the previous
// ones back when it ends, also on an error.
class ActiveNotebookScope {
 public:
  explicit ActiveNotebookScope(Notebook* notebook);
  ~ActiveNotebookScope();
  ActiveNotebookScope(const ActiveNotebookScope&) = delete;
  ActiveNotebookScope& operator=(const ActiveNotebookScope&) = delete;

 private:
  Notebook* previous_;
};

// Flags the active notebook changed and counts one user action.
void ChangeNotebook();
// The global flag every edit sets (read by the display).
extern bool ChangeThisTime;
