// Graph export commands: the VRML scene of a graph's surfaces, EPS files (with a TIFF preview in a
// DOS EPS header), picture files, and the complete drawing every export makes.
#include "graphs/graph/graph_export.h"

#include <memory>
#include <string>

#include "display/commands/commands.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "graphics/postscript/eps_preview.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/ports.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/pictures/ufo.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/mouse/graph_lookup.h"
#include "graphs/graph/graph_picture.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/plots/surface_plot.h"
#include "shell/loop/events.h"
#include "shell/files/file_names.h"
#include "shell/files/file_types.h"
#include "shell/files/picture_file.h"
#include "shell/windows/platform.h"

int32_t EPSRESOLUTION = 16;

namespace {

constexpr int32_t kIllustrationResolution = 267, kPointResolution = 16;
// General strings: default names and prompts of the three save dialogs.
constexpr long kEPSName = 597, kEPSPrompt = 599, kVRMLName = 600, kVRMLPrompt = 602, kPictName = 603,
               kPictPrompt = 605;
// The file types of a plain text file and of an EPS file.
constexpr unsigned char kTextType = 't', kEPSType = 'p';

// ---- VRML ----

constexpr const char* kVRMLHead = "#VRML V1.0 ascii\n\nSeparator {\n\n";
constexpr const char* kVRMLCamera =
    "PerspectiveCamera { position 0 -80 40 orientation 1 0 0 1 focalDistance 100 heightAngle 1 }";
constexpr const char* kVRMLBinding = "MaterialBinding { value PER_FACE }\n\n";
constexpr const char* kVRMLEnd = "\n\n}\n\n";

// The light sets by optical value; row 0 is the set of values 1 to 3 and of graphs without
// surfaces. Values beyond 6 get no lights.
constexpr const char* kLightSets[4][6] = {
    {"DirectionalLight { on TRUE intensity 0.7 color 1 1 1 direction 1 1 1 }",
     "DirectionalLight { on TRUE intensity 0.7 color 1 1 1 direction -1 -1 1 }",
     "DirectionalLight { on TRUE intensity 0.7 color 1 1 1 direction 1 -1 -1 }",
     "DirectionalLight { on TRUE intensity 0.7 color 1 1 1 direction -1 1 -1 }"},
    {"DirectionalLight { on TRUE intensity 1 color 1 1 1 direction 1 1 1 }",
     "DirectionalLight { on TRUE intensity 1 color 1 1 1 direction -1 -1 -1 }"},
    {"DirectionalLight { on TRUE intensity 0.5 color 1 0.4 0.4 direction 1 0 0 }",
     "DirectionalLight { on TRUE intensity 0.5 color 1 0.4 0.4 direction -1 0 0 }",
     "DirectionalLight { on TRUE intensity 0.5 color 0.4 1 0.4 direction 0 1 0 }",
     "DirectionalLight { on TRUE intensity 0.5 color 0.4 1 0.4 direction 0 -1 0 }",
     "DirectionalLight { on TRUE intensity 0.5 color 0.4 0.4 1 direction 0 0 1 }",
     "DirectionalLight { on TRUE intensity 0.5 color 0.4 0.4 1 direction 0 0 -1 }"},
    {"DirectionalLight { on TRUE intensity 0.8 color 0.1 1 0.1 direction 1 0 0 }",
     "DirectionalLight { on TRUE intensity 0.8 color 0.1 1 0.1 direction -1 0 0 }",
     "DirectionalLight { on TRUE intensity 0.8 color 1 0.1 0.1 direction 0 1 0 }",
     "DirectionalLight { on TRUE intensity 0.8 color 1 0.1 0.1 direction 0 -1 0 }",
     "DirectionalLight { on TRUE intensity 0.8 color 0.1 0.1 1 direction 0 0 1 }",
     "DirectionalLight { on TRUE intensity 0.8 color 0.1 0.1 1 direction 0 0 -1 }"},
};

void WriteLights(oOStream* out, int optical) {
  if (optical < 1 || optical > 6) return;
  for (const char* line : kLightSets[optical <= 3 ? 0 : optical - 3])
    if (line) out->putLine(line);
}

bool IsSurface(Obj** s) { return s && (*s)->type == 'D'; }

Obj** SurfaceCache(Obj** surface) { return (*surface)->count > 0 ? Slot(surface, 0).obj : nullptr; }

bool HasValue(const Point3D& p) {
  return (p.flags & kP3DComputed) && !(p.flags & kP3DNoValue) && p.x != kNoSFixed && p.y != kNoSFixed &&
         p.z != kNoSFixed;
}

// A pane is written when all four of its corners have values.
bool PaneKept(Obj** sch, int32_t i, int32_t j) {
  return HasValue(*SheetCell(sch, i, j)) && HasValue(*SheetCell(sch, i, j + 1)) &&
         HasValue(*SheetCell(sch, i + 1, j)) && HasValue(*SheetCell(sch, i + 1, j + 1));
}

double VRMLCoordinate(SFixed s) { return static_cast<float>(s / 4096.0 * 40); }
double VRMLChannel(uint8_t c) { return static_cast<float>(c * 0.0039216); }

// The two triangles of pane (i, j) in a grid of n columns: (i, j), (i, j + 1), (i + 1, j + 1)
// and (i, j), (i + 1, j + 1), (i + 1, j).
void WriteFaces(oOStream* out, Obj** sch, bool second) {
  const int32_t m = SheetRows(sch), n = SheetCols(sch);
  for (int32_t i = 0; i + 1 < m; ++i)
    for (int32_t j = 0; j + 1 < n; ++j) {
      if (!PaneKept(sch, i, j)) continue;
      const long a = static_cast<long>(i) * n + j, d = a + n + 1;
      const long b = second ? d : a + 1, c = second ? a + n : d;
      out->putFLine("%ld, %ld, %ld, -1,", a, b, c);
    }
}

void WriteSurface(oOStream* out, Obj** surface) {
  Obj** sch = SurfaceCache(surface);
  if (!sch) return;
  const int32_t m = SheetRows(sch), n = SheetCols(sch);
  out->putLine("Separator {");
  out->putLine("Coordinate3 { point [");
  for (int32_t k = 0; k < m * n; ++k) {
    const Point3D& p = SheetCells(sch)[k];
    if (HasValue(p)) out->putFLine("%g %g %g,", VRMLCoordinate(p.x), VRMLCoordinate(p.y), VRMLCoordinate(p.z));
    else out->putLine("0 0 0,");
  }
  out->putString("] }\n\n");
  out->putLine("Material { diffuseColor [");
  for (int32_t i = 0; i + 1 < m; ++i)
    for (int32_t j = 0; j + 1 < n; ++j) {
      if (!PaneKept(sch, i, j)) continue;
      const Point3D& p = *SheetCell(sch, i, j);
      out->putFLine("%1.2f %1.2f %1.2f,", VRMLChannel(p.r), VRMLChannel(p.g), VRMLChannel(p.b));
    }
  out->putString("] }\n\n");
  out->putLine("IndexedFaceSet {");
  out->putLine("coordIndex [");
  WriteFaces(out, sch, false);
  out->putLine("");
  WriteFaces(out, sch, true);
  out->putLine("]");
  out->putLine("}");
  out->putLine("}");
}

// Whether some surface of the theory (nested theories included) holds a cell never sampled.
bool NeedsSampling(Obj** theory) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    if (IsTheory(s) && NeedsSampling(s)) return true;
    if (!IsSurface(s)) continue;
    Obj** sch = SurfaceCache(s);
    if (!sch) continue;
    const int32_t cells = SheetRows(sch) * SheetCols(sch);
    for (int32_t k = 0; k < cells; ++k)
      if (!(SheetCells(sch)[k].flags & kP3DComputed)) return true;
  }
  return false;
}

// ---- Files ----

Obj** NearestGraphOrError() {
  Obj** graph = GetNearestGraph();
  if (!graph) oError(kErrNoGraphToExport);
  return graph;
}

// The save dialog proposing the named file on the desktop; false when cancelled.
bool AskForFile(long name, long prompt, oFilename* file) {
  oConstructFilename(file, nullptr, oGetString(name).c_str(), nullptr);
  return oSaveFileDialog(oGetString(prompt).c_str(), file) != 0;
}

bool OptionHeldNow() { return mOptionModifier || (mThePlatform().modifiers() & kOptionKey); }

// Alt still held as the dialog closes: a plain text file without preview.
void ExportEPS(Obj** graph) {
  oFilename file;
  if (!AskForFile(kEPSName, kEPSPrompt, &file)) return;
  const bool plain = OptionHeldNow();
  WriteGraphEPS(file, graph);
  if (plain) {
    oSetFileType(file, kTextType, 't');
    return;
  }
  oSetFileType(file, kEPSType, 't');
  oCheck(AttachGraphPreview(file, graph));
}

void ExportPicture(Obj** graph) {
  oFilename file;
  if (!AskForFile(kPictName, kPictPrompt, &file)) return;
  oMakeUFOFile(file, GraphPict(graph));
}

bool IsStatementContainer(Obj** s) {
  const unsigned char t = (*s)->type;
  return t == 'M' || t == 'T' || t == 'G' || t == 'Z';
}

void ForgetNameSizes(Obj** container) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if (!s) continue;
    if ((*s)->type == 'V') VarFields(s).sizesValid = 0;
    else if (IsStatementContainer(s)) ForgetNameSizes(s);
  }
}

// A declaration keeps its name's sizes as the port that measured them last saw them, whatever
// that port's scale. A drawing at the scale of a picture or a file has them measured afresh on the
// way in, and on the way out leaves them to be measured afresh for the screen: otherwise every
// name of the notebook, on every graph's axes too, would keep the picture's sizes.
class NameSizesScope {
 public:
  explicit NameSizesScope(Obj** graph) : root_(graph) {
    while ((*root_)->parent) root_ = (*root_)->parent;
    ForgetNameSizes(root_);
  }
  ~NameSizesScope() { ForgetNameSizes(root_); }
  NameSizesScope(const NameSizesScope&) = delete;
  NameSizesScope& operator=(const NameSizesScope&) = delete;

 private:
  Obj** root_;
};

}  // namespace

ExportSettingsScope::ExportSettingsScope(bool illustration)
    : resolution_(EPSRESOLUTION), makeEPS_(makeEPSFile), outputType_(PSOutputType) {
  EPSRESOLUTION = illustration ? kIllustrationResolution : kPointResolution;
  makeEPSFile = illustration ? 1 : 0;
  PSOutputType = illustration ? 1 : 0;
}

ExportSettingsScope::~ExportSettingsScope() {
  EPSRESOLUTION = resolution_;
  makeEPSFile = makeEPS_;
  PSOutputType = outputType_;
}

short DoTheGraphics(Obj** graph) {
  struct Flags {
    bool precalculating = gPrecalculating, inhibit = gInhibitBarGraph;
    Flags() { gPrecalculating = true; }
    ~Flags() {
      gPrecalculating = precalculating;
      gInhibitBarGraph = inhibit;
    }
  } flags;
  const NameSizesScope names(graph);
  return oCatchError([&] {
    gInhibitBarGraph = true;
    const TheoryScope keep;
    if (!Slot(graph, 0).ptr) Compile(graph);
    DrawGraphImage(graph);
  });
}

void LayOutGraphAt(Obj** graph, int32_t scale) {
  tWhere.left = tWhere.top = 0;
  std::unique_ptr<oMeasurePort> measure(oNewMeasurePort(scale, 1));
  SetSizePort(measure.get());
  SetLimits(graph);
}

bool addLighting(oOStream* out, Obj** theory) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    if (IsSurface(s)) {
      popm* optical = PlotPopupOf(s, kSurfaceOpticalPopup);
      WriteLights(out, optical ? optical->value : 0);
      return true;
    }
    if (IsTheory(s) && addLighting(out, s)) return true;
    oTakeABreath();
  }
  if (!IsGraph(theory)) return false;
  WriteLights(out, 1);
  return true;
}

void addTheory(oOStream* out, Obj** theory) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    if (IsSurface(s)) WriteSurface(out, s);
    else if (IsTheory(s)) addTheory(out, s);
    oTakeABreath();
  }
}

void WriteVRML(oOStream* out, Obj** graph) {
  if (NeedsSampling(graph)) {
    // Drawing the graph off-screen once samples every plot's cache.
    oDisplayStateGuard keep;
    DrawGraphOffScreen(graph, kPointResolution, kPixMap32);
  }
  out->putString(kVRMLHead);
  out->putLine(kVRMLCamera);
  out->putString(kVRMLBinding);
  addLighting(out, graph);
  addTheory(out, graph);
  out->putString(kVRMLEnd);
}

void WriteGraphEPS(const oFilename& file, Obj** graph) {
  oDisplayStateGuard keep;
  LayOutGraphAt(graph, EPSRESOLUTION);
  const oZone v = gLimits.vbounds;
  opsResetDocFonts();
  opsIncludeDocFont(dTinyFont);
  std::unique_ptr<oOFileStream> out = oNewOFileStream(file.path());
  const oPoint corner{-v.left, v.top};
  short err = 0;
  {
    std::unique_ptr<oPostScriptPort> port(
        oNewPostScriptPort(out.get(), &v, nullptr, &corner, EPSRESOLUTION, 0, 1, 0, 1));
    SetDrawPort(port.get());
    VisDrawArea = v;
    err = DoTheGraphics(graph);
    port->clipToZone(&v);
  }  // the port writes its trailer as it goes
  // A drawing that failed never replaces the target: the unclosed stream drops its temporary.
  oCheck(err);
  out->close();
}

std::unique_ptr<oPixMap> DrawGraphOffScreen(Obj** graph, int32_t scale, int kind) {
  LayOutGraphAt(graph, scale);
  const oZone v = gLimits.vbounds;
  std::unique_ptr<oPixMap> map(oNewPixMap(&v, scale, kind));
  map->setColors(&oBlack, &oWhite);
  map->eraseZone(&v);
  SetDrawPort(map.get());
  VisDrawArea = v;
  oCheck(DoTheGraphics(graph));
  SetDrawPort(nullptr);
  return map;
}

short AttachGraphPreview(const oFilename& file, Obj** graph) {
  return oCatchError([&] {
    oDisplayStateGuard keep;
    const std::unique_ptr<oPixMap> map = DrawGraphOffScreen(graph, kPointResolution, kPixMap32);
    mAttachMacPreview(file.path(), map.get());
  });
}

void GenerateEPSPICT(int kind) {
  const ExportSettingsScope settings(mOptionModifier || kind == 'A');
  Obj** graph = NearestGraphOrError();
  if (kind == 'P') return ExportPicture(graph);
  ExportEPS(graph);
}

void DoGenerateVRML() {
  Obj** graph = NearestGraphOrError();
  oFilename file;
  if (!AskForFile(kVRMLName, kVRMLPrompt, &file)) return;
  std::unique_ptr<oOFileStream> out = oNewOFileStream(file.path());
  WriteVRML(out.get(), graph);
  out->close();
}

void InstallGraphExport() {
  SetCommandAction("GenerateEPSPICT", [](long kind, long) { GenerateEPSPICT(static_cast<int>(kind)); });
  SetCommandAction("DoGenerateVRML", [](long, long) { DoGenerateVRML(); });
}
