// Tags 'Y': the comment statement after the tag, written at a point of the graph with an
// alignment 10 v + h, optionally with a straight stem from a second point.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

enum : short { kErrTagNoComment = 13315 };
// Values of a tag's stem pop-up (menu 194).
constexpr int32_t kStemHidden = 0, kStemShown = 1;

// Alignment pop-up (menu 193): 10 v + h, where v is the text's row and h its column placed at
// the tag's point.
constexpr int kTagTop = 1, kTagMiddle = 2, kTagBottom = 3, kTagLeft = 1, kTagCenter = 2, kTagRight = 3;
constexpr int32_t TagAlignment(int v, int h) { return 10 * v + h; }

// A new tag at location with a stem to stemEnd (both owned), its cache sized from r.
Obj** NewTagPlot(Obj** location, Obj** stemEnd, int r);
// The cache sized to 1 point, or 2^r with a stem.
void ResolveTagPlot(Obj** tag, int delta);
// Point 0 is the location; with a stem, points 1 .. n cut it into equal pieces.
void PrepTagPlot(Obj** tag);
// k > 0: stem segment k; k = 0: the text. 13315 when no comment follows one level deeper.
void PlotTagElement(Obj** tag, int32_t k);
void PlotTagPlot(Obj** tag);
// The comment that gives the tag its text; 13315 naming the tag when there is none.
Obj** TagComment(Obj** tag);

// The depth-sort entries (depth_sort.h): element k is PlotTagElement k.
int64_t CountTagElements(Obj** tag);
void FillTagElements(Obj** tag);
void DrawTagElement(Obj** tag, int32_t code);
