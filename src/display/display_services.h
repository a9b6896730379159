// What the display needs of the notebook layer above it, as a record the application fills at
// start-up, and the installation of the display's own handlers and hooks.
#pragma once

#include "foundation/obj.h"

class Notebook;
class eExpr;
class oGraphPort;
struct oDisplayPrefs;

struct oDisplayHostServices {
  // The display part of a notebook's preferences (null: the defaults).
  oDisplayPrefs* (*NotebookPrefs)(Notebook* nb) = nullptr;
  // A notebook's main theory (null: MainTheory for the active notebook).
  Obj** (*NotebookMainTheory)(Notebook* nb) = nullptr;
  // A notebook's views (at most four); view 0 is the one that lays the notebook out.
  int (*ViewCount)(Notebook* nb) = nullptr;
  oGraphPort* (*View)(Notebook* nb, int i) = nullptr;
  // Marks a zone of a view (its own coordinates) for repainting; null: the whole view.
  void (*Invalidate)(oGraphPort* view, const oZone* zone) = nullptr;
  // The part of the notebook a view shows, in the view's coordinates (null: the port's zone).
  void (*ViewZone)(oGraphPort* view, oZone* zone) = nullptr;
  // Drops a comment's text layout.
  void (*DeSizeComment)(Obj** comment) = nullptr;
  // The text of a comment as laid out (null: none).
  eExpr* (*CommentText)(Obj** comment) = nullptr;
};

extern oDisplayHostServices gDisplayHostServices;

// Registers every size and draw handler of the display and fills the hooks that the lower layers
// call (layout of statements and names, erasing, invalidation, the pixel cache on disposal).
void InstallDisplay();
// The notebook windows are wired to the display by InstallNotebookDisplay (display/notebook_view.h).
