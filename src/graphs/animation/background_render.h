// Background rendering of graphs: the notebook's pending graphs rendered one per idle pass into
// the pixel-map cache, and the invalidation that puts a graph back in line.
#pragma once

#include "foundation/objects/obj.h"

class Notebook;
struct oDisplayPrefs;

// Makes a notebook's display preferences current and puts the previous ones (and precision of
// reals) back at its end.
class GraphPrefsScope {
 public:
  explicit GraphPrefsScope(Notebook* nb);
  ~GraphPrefsScope();
  GraphPrefsScope(const GraphPrefsScope&) = delete;
  GraphPrefsScope& operator=(const GraphPrefsScope&) = delete;

 private:
  oDisplayPrefs* saved_;
  int precision_;
};

// Whether h is still a graph statement of the tree under root. Only handles are compared, so a
// graph disposed of meanwhile is never read.
bool StillInTree(Obj** root, Obj** h);
// Puts a graph on its notebook's pending list unless it is there; the newest is rendered first.
void QueueGraph(Obj** graph);
// Renders a graph off-screen for every view of its notebook and keeps the image in the cache.
void ImageOneGraph(Obj** graph);
// The notebook's graph idle task: one pending graph rendered, else one step of its spinning
// graph; true when it did work.
bool BackgroundGraphs(Notebook* nb);
// The image made out of date: dropped from the cache and repainted (crossed out at once while
// graphs are computed by hand, unless once asks for one computation).
void DeDrawGraph(Obj** graph, bool once);
// DeDrawGraph, the graph's dependencies forgotten and its plots' caches invalidated; nothing
// while a graph is being rendered.
void DeQualifyGraph(Obj** graph, bool once);
void DeQualifyGraphTheory(Obj** theory);
void DeQualifyAllGraphs(Obj** theory);
void DeDrawAllGraphs(Notebook* nb);
// Every graph of the active notebook whose image is missing is computed again, even by hand.
void DoReDrawAll();
// Ends spinning and animation (when those are there).
void StopGraphMotion();
// Calls f for every graph in a theory and its nested theories.
void ForEachGraph(Obj** theory, void (*f)(Obj** graph));
