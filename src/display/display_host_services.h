// What the display needs of the notebook windows, filled at start-up (notebook_view.cpp). An empty
// entry takes the fallback noted at it.
#pragma once

#include "foundation/objects/obj.h"

class Notebook;
class eExpr;
class oGraphPort;
struct oDisplayPrefs;

struct oDisplayHostServices {
  // The display part of a notebook's preferences (null: the defaults).
  // Filled by InstallNotebookDisplay with NotebookDisplayPrefs (display/window/notebook_view.cpp).
  oDisplayPrefs* (*NotebookPrefs)(Notebook* nb) = nullptr;
  // A notebook's main theory (null: MainTheory for the active notebook).
  // Filled by InstallNotebookDisplay with MainTheoryOf (display/window/notebook_view.cpp).
  Obj** (*NotebookMainTheory)(Notebook* nb) = nullptr;
  // A notebook's views (at most four); view 0 is the one that lays the notebook out.
  // Filled by InstallNotebookDisplay with ViewCountOf (display/window/notebook_view.cpp).
  int (*ViewCount)(Notebook* nb) = nullptr;
  // Filled by InstallNotebookDisplay with ViewOf (display/window/notebook_view.cpp).
  oGraphPort* (*View)(Notebook* nb, int i) = nullptr;
  // Marks a zone of a view (its own coordinates) for repainting; null: the whole view.
  // Filled by InstallNotebookDisplay with InvalidateView (display/window/notebook_view.cpp).
  void (*Invalidate)(oGraphPort* view, const oZone* zone) = nullptr;
  // Drops a comment's text layout.
  // Filled by InstallDisplay with DeSizeCommentText (display/statements/comment_view.cpp).
  void (*DeSizeComment)(Obj** comment) = nullptr;
  // The text of a comment as laid out (null: none).
  // Filled by InstallDisplay with CommentTextOf (display/statements/comment_view.cpp).
  eExpr* (*CommentText)(Obj** comment) = nullptr;
};

extern oDisplayHostServices gDisplayHostServices;
