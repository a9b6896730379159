// What the statement rows need of the layers that own the bodies of tables, comments and graphs
// and the fields of plot statements: a record those layers fill at start-up. A body whose entry
// is not filled yet is shown as an empty framed row with its icon.
#pragma once

#include <cstdint>

#include "foundation/obj.h"

struct popm;
struct LineStart;

struct oStatementBodyServices {
  // Layouts set tWidth, tHeight and tMath; drawing draws at tWhere (the statement's zone).
  void (*SizeTable)(Obj** table) = nullptr;
  void (*DrawTable)(Obj** table) = nullptr;  // draws its row decoration itself
  void (*SizeComment)(Obj** comment) = nullptr;
  void (*DrawComment)(Obj** comment) = nullptr;
  char (*CommentStyle)(Obj** comment) = nullptr;  // 'c' plain
  void (*SizeGraph)(Obj** graph) = nullptr;
  void (*DrawGraph)(Obj** graph) = nullptr;
  // The width of a graph's frame in screen units.
  int32_t (*GraphFrameWidth)(Obj** graph) = nullptr;
  // Pop-up k (from 1, in record order) of a plot statement, null when it has none.
  popm* (*PlotPopup)(Obj** plot, int k) = nullptr;
  // The line starts of a plot statement's sentence (0 the first, 1 the second), enough entries
  // for its template's lines.
  LineStart* (*PlotLines)(Obj** plot, int sentence) = nullptr;
};

extern oStatementBodyServices gStatementBodyServices;
