// What copying, disposing and comparing objects need of graphs and plots (graphs layer).
#pragma once

struct Obj;
struct oPoint;
class Notebook;

// Graph-side parts of copying and disposing of graphs and plots (graphs layer).
// An empty entry means the graphs are not there: there is nothing for it to do.
struct oGraphServices {
  // Clears the grid's line cache in a fresh copy so that the copy computes its own lines.
  // Filled by InstallGraphs (graphs/install.cpp).
  void (*duGridCache)(Obj** copy) = nullptr;
  // Frees the line caches of a grid that is being disposed of.
  // Filled by InstallGraphs (graphs/install.cpp).
  void (*diGridCache)(Obj** grid) = nullptr;
  // Drops a statement's image from the pixel-map cache.
  // Filled by InstallDisplay (display/install.cpp).
  void (*DePxCache)(Obj** statement) = nullptr;
  // Drops the animation frames of a graph.
  // Filled by InstallAnimation (graphs/install.cpp).
  void (*InvalidateAnimatedGraph)(Obj** graph) = nullptr;
  // Stops any graph rotation or animation.
  // Filled by InstallAnimation (graphs/install.cpp).
  void (*StopMovingGraphs)() = nullptr;
  // The picture of a graph carrying its PostScript, as the notebook's graph-picture options ask
  // (an embedded-object record owned by the caller; null: copy the graph as drawn).
  // Filled by InstallGraphs (graphs/install.cpp).
  void* (*GraphPict)(Obj** graph) = nullptr;
  // A click in a notebook view first stops moving graphs; true when the click stopped the
  // animation of the graph it landed in, and is used up (null: not used).
  // Filled by InstallAnimation (graphs/install.cpp).
  bool (*ClickStopMovingGraphs)(oPoint* p) = nullptr;
  // Starts the animation of a graph of the notebook, when it is still there: a notebook saved
  // while it ran starts it again when first painted (null: it does not start).
  // Filled by InstallAnimation (graphs/install.cpp).
  void (*StartAnimating)(Notebook* nb, Obj** graph) = nullptr;
  // Spins a 3-D graph of the notebook again, when it is still there: a notebook saved while the
  // graph spun turns it again when first painted (null: it stays still).
  // Filled by InstallAnimation (graphs/install.cpp) with ResumeSpinning (graphs/mouse/graph_rotate.cpp).
  void (*StartSpinning)(Notebook* nb, Obj** graph) = nullptr;
  // Graph-specific settings of two graphs or plots of one type (pop-ups, flags, view) are the same
  // (null: they are).
  // Filled by InstallGraphs (graphs/install.cpp) with SameGraphSettings (graphs/graph/same_settings.cpp).
  bool (*SameGraphSettings)(Obj** a, Obj** b) = nullptr;
  // A graph of a notebook whose content changed in place (a reference in it bound anew), or that
  // is drawn from a statement whose plain names were bound anew: drawn again, its premises those
  // its new drawing records.
  // Filled by InstallGraphs (graphs/install.cpp) with DeQualifyGraph (graphs/animation/background_render.cpp).
  void (*DeQualifyGraph)(Obj** graph) = nullptr;
  // A plain name was bound to a declaration (ref, now a reference; graph, the graph holding it or
  // null). The graph holding it, when already drawn, is drawn again (its picture and premises were
  // those of the plain name; one not drawn yet keeps the premises a file gave it until it is drawn),
  // and so are the graphs waiting for a value of that name, which the statement may now give.
  // Filled by InstallGraphs (graphs/install.cpp).
  void (*NameBound)(Obj** ref, Obj** graph) = nullptr;
};

extern oGraphServices gGraphServices;
