// Graph export: VRML scenes of a graph's surfaces, EPS files, picture files, and the one complete
// drawing of a graph (no progress bar) that every export uses.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/objects/obj.h"

class oOStream;
class oPixMap;
struct oFilename;

enum : short { kErrNoGraphToExport = 13307 };

// Device units per 16 points of the EPS drawing: 16 (one unit a point) or 267.
extern int32_t EPSRESOLUTION;

// Sets the three export settings (EPSRESOLUTION, makeEPSFile, PSOutputType) for one export and
// puts the previous values back on every exit, so that screen drawing afterwards keeps its curve
// refinement and the PostScript port its clipping.
class ExportSettingsScope {
 public:
  // illustration: resolution 267, an EPS for illustration programs, fractional coordinates;
  // otherwise 16, a plain EPS, integer coordinates.
  explicit ExportSettingsScope(bool illustration);
  ~ExportSettingsScope();
  ExportSettingsScope(const ExportSettingsScope&) = delete;
  ExportSettingsScope& operator=(const ExportSettingsScope&) = delete;

 private:
  int32_t resolution_;
  unsigned char makeEPS_;
  int outputType_;
};

// Draws the graph completely on the current draw port (gPrecalculating and gInhibitBarGraph set
// meanwhile); 0, or the code of the error that stopped the drawing.
short DoTheGraphics(Obj** graph);
// Lays the graph out at scale with its frame's top-left at (0, 0) (a measuring port of that scale
// as the size port while the limits are set); the limits are left in gLimits.
void LayOutGraphAt(Obj** graph, int32_t scale);
// The graph laid out and drawn completely into a new pixel map of its frame (white behind) at
// scale, of a kind of oNewPixMap; raises the drawing's error. The draw port is left empty.
std::unique_ptr<oPixMap> DrawGraphOffScreen(Obj** graph, int32_t scale, int kind);

// The light lines of the first surface's optical style (the default four for a graph without
// surfaces); true when the lights were decided in theory.
bool addLighting(oOStream* out, Obj** theory);
// One block for every surface of the theory, nested theories included.
void addTheory(oOStream* out, Obj** theory);
// The whole scene. A graph whose surfaces were never sampled is drawn off-screen first; a cell
// still without a value is written as 0 0 0 and the panes that touch it are left out.
void WriteVRML(oOStream* out, Obj** graph);
// The graph as EPS into file (the target is replaced only by a complete drawing); a drawing error
// is raised and the target stays as it was.
void WriteGraphEPS(const oFilename& file, Obj** graph);
// The screen-resolution preview of an exported EPS: the file becomes a DOS EPS with a TIFF image
// beside its PostScript. 0, or the code of what failed (the EPS then stays as it was).
short AttachGraphPreview(const oFilename& file, Obj** graph);

// The commands of the graph-export menu: EPS ('E'), EPS for illustration programs ('A'), picture
// file ('P'), and the VRML scene.
void GenerateEPSPICT(int kind);
void DoGenerateVRML();

void InstallGraphExport();
