// The graph of the selection, the first graph of a theory, and the cursor over a graph.
#include "graphs/mouse/graph_lookup.h"

#include "display/math/display_state.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "graphs/graph/graph_record.h"
#include "graphs/mouse/graph_buttons.h"
#include "graphs/plots/plot_limits.h"

namespace {

// The help numbers of the frame's buttons, from the top: zoom box (or knife), zoom out,
// resolution, details.
constexpr long kButtonHelp[4] = {434, 435, 436, 437};

// Decides where the climb in GraphNear stops: at an object of one of these types, whose direct
// children are then scanned for a graph.
bool IsContainer(Obj** h) {
  const unsigned char t = (*h)->type;
  return t == 'M' || t == 'T' || t == 'G' || t == 'Z';
}

// The first graph among a theory's statements from index from (inclusive) to to (exclusive).
Obj** GraphBetween(Obj** theory, int from, int to) {
  // Looks at direct children only; unlike GetAnyGraph it does not enter nested theories.
  for (int i = std::max(from, FirstProp(theory)); i < to && i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (s && IsGraph(s)) return s;
  }
  return nullptr;
}

// The first graph at or after the selected object in its theory, else the first before it.
Obj** GraphNear(Obj** object) {
  Obj** theory = object;
  int index = IsContainer(object) ? FirstSubObj(object) : 0;
  if (!IsContainer(object)) {
    // Climbs to the ancestor that is a direct child of a container, since only its index can be
    // compared with the container's other children. Without a container the main theory is
    // searched from its start.
    Obj** h = object;
    while ((*h)->parent && !IsContainer((*h)->parent)) h = (*h)->parent;
    theory = (*h)->parent ? (*h)->parent : MainTheory;
    index = (*h)->parent ? (*h)->index : 0;
  }
  if (!theory) return nullptr;
  // Forward first, then back from the start up to index. With the selection in statement 5 and
  // graphs at 2 and 9 the answer is 9; with a graph only at 2 it is 2.
  if (Obj** g = GraphBetween(theory, index, (*theory)->count)) return g;
  return GraphBetween(theory, FirstProp(theory), index);
}

}  // namespace

Obj** GetSelectedGraph() {
  const Sel* sel = TheSelection;
  if (!sel || SelCount(sel) == 0) return nullptr;
  // A graph enclosing any selected object wins over one merely near, so the whole selection is
  // climbed before the second pass looks around it. The array ends at a null object.
  for (int i = 0; sel[i].object; ++i)
    for (Obj** p = sel[i].object; p; p = (*p)->parent)
      if (IsGraph(p)) return p;
  for (int i = 0; sel[i].object; ++i)
    if (Obj** g = GraphNear(sel[i].object)) return g;
  return nullptr;
}

Obj** GetAnyGraph(Obj** theory) {
  if (!theory) return nullptr;
  // A nested theory is searched when the scan reaches it, so a graph inside it comes before later
  // statements of the outer one.
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    if (IsGraph(s)) return s;
    if ((*s)->type == 'T')
      if (Obj** g = GetAnyGraph(s)) return g;
  }
  return nullptr;
}

Obj** GetNearestGraph() {
  if (Obj** g = GetSelectedGraph()) return g;
  return GetAnyGraph(MainTheory);
}

bool CursorGraph(Obj** graph, oPoint p, int* cursor, long* help, oZone* zone, Obj*** statement) {
  // Fills gLimits.vbounds, which the zones below and the reference v read.
  SetBounds(graph);
  const oZone& v = gLimits.vbounds;
  *statement = nullptr;
  if (p.y < v.bottom && (p.x < v.left || p.x >= v.right || p.y < v.top)) {
    *zone = {v.right, tWhere.top, tWhere.right, v.bottom, 0, 0};
    *help = 0;
    return false;
  }
  // Only the zone is set here; cursor and help keep the caller's values.
  if (p.y >= v.bottom) {
    *zone = {tWhere.left, v.bottom, tWhere.right, tWhere.bottom, 0, 0};
    return false;
  }
  const int32_t k = dIconSize;
  *zone = v;
  // Buttons are tried before the corners, so a button wins where the two overlap. The button
  // number also indexes kButtonHelp, which needs an entry for each number in this loop.
  for (int b = kZoomBoxButton; b <= kDetailsButton; ++b)
    if (TestAGB(b, p)) {
      *zone = SetAGBRect(b);
      *help = kButtonHelp[b];
      return true;
    }
  if (p.x > v.right - k && p.y >= v.bottom - k) {
    *zone = {v.right - k, v.bottom - k, v.right, v.bottom, 0, 0};
    *help = 438;
    return true;
  }
  if (p.x < v.left + k && p.y < v.top + k) {
    *zone = {v.left, v.top, v.left + k, v.top + k, 0, 0};
    *help = 411;
    return true;
  }
  if (Is3DGraph(graph) && p.x < v.left + k && p.y >= v.bottom - k) {
    *zone = {v.left, v.bottom - k, v.left + k, v.bottom, 0, 0};
    *help = 439;
    return true;
  }
  // The zone leaves out an icon-wide strip at each side, because there the answer depends on the
  // height as well.
  zone->left = v.left + k;
  zone->right = v.right - k;
  // The staying knife is tested first, so it decides the cursor when both flags are set.
  if (GraphFlag(graph, kGraphKnifeStays)) *cursor = kCursorKnifeStays, *help = 440;
  else if (GraphFlag(graph, kGraphKnifeArmed)) *cursor = kCursorKnife, *help = 440;
  else *cursor = kCursorCross;
  return true;
}
