// Services that copying and disposing of objects need from the layers above, as installable hooks.
//
// Graphs, conclusions, comments, embedded objects and the simplifier live in layers above the
// foundation. Each of those layers fills its own hook record at start-up; a null hook means that
// layer is not present and there is nothing for it to do.
#pragma once

struct Obj;
class mUFO;

// Graph-side parts of copying and disposing of graphs and plots (graphs layer).
struct oGraphServices {
  // Clears the grid's line cache in a fresh copy so that the copy computes its own lines.
  void (*duGridCache)(Obj** copy) = nullptr;
  // Frees the line caches of a grid that is being disposed of.
  void (*diGridCache)(Obj** grid) = nullptr;
  // Drops a statement's image from the pixel-map cache.
  void (*DePxCache)(Obj** statement) = nullptr;
  // Drops the animation frames of a graph.
  void (*InvalidateAnimatedGraph)(Obj** graph) = nullptr;
  // Stops any graph rotation or animation.
  void (*StopMovingGraphs)() = nullptr;
};

// Conclusion records (engine layer).
struct oConclusionServices {
  // Gives a fresh copy its own contingency list and step records, copied from source.
  void (*DupConclusion)(Obj** copy, Obj** source) = nullptr;
  // Removes a conclusion from the replay queue and frees its steps (the contingency list stays).
  void (*DeFrockConclusion)(Obj** conclusion) = nullptr;
};

// Comment statements (notebook layer).
struct oCommentServices {
  // Gives a byte copy of a comment its own comment record.
  void (*DuplicateComment)(Obj** comment, Obj** copy) = nullptr;
  // Frees a comment's record (the statement itself is freed by the caller).
  void (*DisposeComment)(Obj** comment) = nullptr;
};

// Embedded objects of picture statements (editor layer).
struct oUFOServices {
  mUFO* (*oDuplicateUFO)(mUFO* ufo) = nullptr;
  void (*oDisposeUFO)(mUFO* ufo) = nullptr;
};

// The simplifier (engine layer); consumes its argument and returns the result.
struct oSimplifierServices {
  Obj** (*Simplify)(Obj** expr) = nullptr;
};

extern oGraphServices gGraphServices;
extern oConclusionServices gConclusionServices;
extern oCommentServices gCommentServices;
extern oUFOServices gUFOServices;
extern oSimplifierServices gSimplifierServices;
