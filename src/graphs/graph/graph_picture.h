// The graph picture: the graph's drawing recorded as a picture that carries its PostScript in
// picture comments (begin 190, text 192, end 191), by the notebook's graph-picture options.
#pragma once

#include "foundation/objects/obj.h"

class mUFO;

// The three graph-picture options of the notebook preferences.
struct GraphPictOptions {
  bool postScript = false;  // the picture carries the graph's PostScript
  bool high = false;        // 576 dpi, scale 128, framed by its own prolog and epilogue
  bool bitmap = false;      // the drawing part is a pixel image at 72 dpi
};

// The texts the comments carry around the graph's PostScript body.
extern const char* const kGraphPictProlog;
extern const char* const kGraphPictEpilogue;
// A frame's width or height as text padded with blanks to three characters.
std::string PaddedSize(int32_t n);

// The picture of graph (the nearest graph when null) under the options; a drawing error ends it
// with that error's code and nothing is returned.
mUFO* mGraphPictWith(Obj** graph, const GraphPictOptions& options);
// mGraphPictWith the options of the graph's notebook; 13307 when there is no graph.
mUFO* mGraphPict(Obj** graph);
mUFO* GraphPict(Obj** graph);
