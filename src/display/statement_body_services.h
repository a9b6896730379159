// What the statement rows need of the graphs layer, which owns the bodies of graphs and the fields
// of plot statements: a record it fills at start-up. A graph whose entries are not filled is shown
// as an empty framed row with its icon.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

struct popm;
struct LineStart;
struct oColor;

struct oStatementBodyServices {
  // The layout sets tWidth, tHeight and tMath; drawing draws at tWhere (the statement's zone).
  // Filled by FillStatementBodies (graphs/install.cpp).
  void (*SizeGraph)(Obj** graph) = nullptr;
  // Filled by FillStatementBodies (graphs/install.cpp).
  void (*DrawGraph)(Obj** graph) = nullptr;
  // The width of a graph's frame in screen units.
  // Filled by FillStatementBodies (graphs/install.cpp).
  int32_t (*GraphFrameWidth)(Obj** graph) = nullptr;
  // Pop-up k (from 1, in record order) of a plot statement, null when it has none.
  // Filled by FillStatementBodies (graphs/install.cpp).
  popm* (*PlotPopup)(Obj** plot, int k) = nullptr;
  // The line starts of a plot statement's sentence (0 the first, 1 the second), enough entries
  // for its template's lines.
  // Filled by FillStatementBodies (graphs/install.cpp).
  LineStart* (*PlotLines)(Obj** plot, int sentence) = nullptr;
  // The colour a plot statement keeps beside its colour pop-up k (from 1); null when none.
  // Filled by FillStatementBodies (graphs/install.cpp).
  oColor* (*PlotColor)(Obj** plot, int k) = nullptr;
  // Graphs: a graph's own resolution; one step of re-resolving a surface-like plot (-1 lower, 1
  // higher); the graph drawn again.
  // Filled by FillStatementBodies (graphs/install.cpp).
  int (*GraphResolution)(Obj** graph) = nullptr;
  // Filled by FillStatementBodies (graphs/install.cpp).
  void (*ResolveSurfacePlot)(Obj** plot, int step) = nullptr;
  // Filled by FillStatementBodies (graphs/install.cpp).
  void (*RedrawGraph)(Obj** graph) = nullptr;
  // A graph's pop-up of that menu while its row (details panel, animation row) is shown, else
  // null; the animation's parameters fixed after its end changed; a press in the graph's area
  // (buttons, grow box, zoom, scroll, rotation), false when it fell outside them.
  // Filled by FillStatementBodies (graphs/install.cpp).
  popm* (*GraphPopup)(Obj** graph, int menu) = nullptr;
  // Filled by FillStatementBodies (graphs/install.cpp).
  void (*FixAnimation)(Obj** graph) = nullptr;
  // Filled by FillStatementBodies (graphs/install.cpp).
  bool (*ClickGraph)(Obj** graph, oPoint* press) = nullptr;
  // The cursor over a graph (tWhere its zone; help holds the graph's own number): cursor index,
  // help and zone of its buttons, frame and rows (null: the graph's help number alone).
  // Filled by FillStatementBodies (graphs/install.cpp).
  void (*CursorGraph)(Obj** graph, oPoint* p, int* cursor, long* help, oZone* zone) = nullptr;
};

extern oStatementBodyServices gStatementBodyServices;
