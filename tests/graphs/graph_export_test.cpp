// Graph export: the VRML scene text, EPS files of both dialects rendered by Ghostscript against
// the screen drawing, the DOS EPS preview, picture files, and the export settings put back.
#include <QImage>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graph_fixture.h"
#include "graphics/postscript/eps_preview.h"
#include "graphics/pictures/pict_player.h"
#include "graphics/postscript/ps_port.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/graph/graph_export.h"
#include "graphs/plots/grid_plot.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/plots/surface_plot.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "numeric/evaluator/evaluator.h"
#include "platform/illustration_prolog.h"
#include "platform/image_compare.h"
#include "platform/loose_compare.h"
#include "platform/pixel_map.h"
#include "shell/loop/events.h"
#include "shell/file_dialog_services.h"
#include "shell/files/file_names.h"
#include "shell/menus/menus.h"

namespace graphtest {
namespace {

class TextStream : public oOStream {
 public:
  void putText(const char* t, long n) override { text.append(t, size_t(n)); }
  std::string text;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | uint8_t(s[at + size_t(k)]);
  return v;
}

// The lines between the line `open` and the next line starting with "]".
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& open, size_t from = 0) {
  std::vector<std::string> out;
  size_t i = from;
  while (i < lines.size() && lines[i] != open) ++i;
  for (++i; i < lines.size() && lines[i].rfind("]", 0) != 0; ++i) out.push_back(lines[i]);
  return out;
}

class GraphExport : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    saved_ = gFileDialogServices;
    gFileDialogServices.saveDialog = [](const std::string&, const std::string&, std::string* path) {
      *path = target;
      return true;
    };
    // One file per process: the test shards run at the same time.
    target = ::testing::TempDir() + "graph_export_out_" + std::to_string(getpid());
    GeneratePreDef(main, kPredefLog);
    Compile(main);
    std::remove(target.c_str());
    mOptionModifier = 0;
  }
  void TearDown() override {
    gFileDialogServices = saved_;
    mOptionModifier = 0;
    GraphTest::TearDown();
  }

  // A 3-D graph over -1 .. 1 in x, y and u with the surface [x, y, shape] at resolution r.
  Obj** Surface3D(int r, Obj** shape) {
    Obj** g = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, -1, 1));
    InsertObj(main, (*main)->count, g);
    SetGraphResolution(g, r);
    Compile(main);
    Compile(g);
    Obj** plot = NewSurfacePlot(nList(Ref(x), Ref(y), shape), Range(x, -1, 1), Range(y, -1, 1),
                                nEqual(Ref(x), nRange(NewReal(-1), NewReal(1))), r);
    InsertObj(g, (*g)->count, plot);
    Compile(g);
    return g;
  }
  static Obj** Add(Obj** graph, Obj** plot) {
    InsertObj(graph, (*graph)->count, plot);
    Compile(graph);
    return plot;
  }
  static Obj** FirstPlot(Obj** g) { return SubObj(g, FirstProp(g)); }
  static std::string VRML(Obj** g) {
    TextStream out;
    WriteVRML(&out, g);
    return out.text;
  }
  static void Draw(Obj** g) {
    SetLimits(g);
    DrawGraphImage(g);
  }
  // The graph as the screen draws it, laid out at (0, 0) at scale 16.
  static QImage Screen(Obj** g) {
    tWhere.left = tWhere.top = 0;
    SetLimits(g);
    const oZone v = gLimits.vbounds;
    std::unique_ptr<oPixMap> map(oNewPixMap(&v, 16, kPixMap32));
    map->eraseZone(&v);
    SetDrawPort(map.get());
    EXPECT_EQ(DoTheGraphics(g), 0);
    SetDrawPort(nullptr);
    return static_cast<mGWorld*>(map.get())->image.convertToFormat(QImage::Format_RGB32);
  }
  // An EPS rendered by Ghostscript at one pixel a point.
  static QImage Rendered(const std::string& eps, int w, int h, bool illustration) {
    const std::string ps = ::testing::TempDir() + "graph_export_render_" + std::to_string(getpid()) + ".ps";
    const std::string png = ps + ".png";
    {
      std::ofstream out(ps, std::ios::binary);
      if (illustration) out << kIllustrationProlog;
      out << eps << "\nshowpage\n";
    }
    std::remove(png.c_str());
    const std::string command = "gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=png16m -r72 -g" + std::to_string(w) + "x" +
                                std::to_string(h) + " -dGraphicsAlphaBits=1 -sFONTPATH=/usr/share/fonts/truetype/liberation2 " +
                                "-sOutputFile='" + png + "' '" + ps + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  }

  static inline std::string target;
  oFileDialogServices saved_;
};

// ---- VRML ----

// The 5 x 5 surface: 25 points, 16 colours and 16 + 16 triangles in row order, byte for byte as
// the golden text (ORVANTA_UPDATE_GOLDEN=1 rewrites it).
TEST_F(GraphExport, AFiveByFiveSurfaceWritesItsGoldenScene) {
  Obj** g = Surface3D(2, nTimes(Ref(x), Ref(y)));
  oInitPopupValue(PlotPopupOf(FirstPlot(g), kSurfaceMappingPopup), 188, 2);
  Draw(g);
  Obj** sch = Slot(FirstPlot(g), 0).obj;
  ASSERT_EQ(SheetRows(sch), 5);
  // The cube's corner and a white pane.
  Point3D* corner = SheetCell(sch, 0, 0);
  corner->x = corner->y = corner->z = 4096;
  corner->r = corner->g = corner->b = 255;
  const std::string text = VRML(g);
  const std::vector<std::string> lines = Lines(text);
  const auto points = Section(lines, "Coordinate3 { point [");
  const auto colours = Section(lines, "Material { diffuseColor [");
  const auto faces = Section(lines, "coordIndex [");
  ASSERT_EQ(points.size(), 25u);
  ASSERT_EQ(colours.size(), 16u);
  ASSERT_EQ(faces.size(), 33u) << "16 + 16 with an empty line between";
  EXPECT_EQ(points[0], "40 40 40,");
  EXPECT_EQ(colours[0], "1.00 1.00 1.00,");
  EXPECT_EQ(faces[0], "0, 1, 6, -1,");
  EXPECT_EQ(faces[16], "");
  EXPECT_EQ(faces[17], "0, 6, 5, -1,");
  EXPECT_EQ(faces[32], "18, 24, 23, -1,");
  EXPECT_EQ(text.find("nan"), std::string::npos);

  const std::string golden = std::string(ORVANTA_GRAPHS_GOLDEN_DIR) + "/surface-5x5.wrl";
  if (std::getenv("ORVANTA_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
  EXPECT_EQ(text, ReadFile(golden));
}

TEST_F(GraphExport, AGraphWithoutSurfacesWritesTheFrameAndTheDefaultLights) {
  Obj** g = Graph(0, 1, 0, 1);
  Curve(g, Ref(x), Ref(x), Range(x, 0, 1));
  EXPECT_EQ(VRML(g),
            "#VRML V1.0 ascii\n\nSeparator {\n\n"
            "PerspectiveCamera { position 0 -80 40 orientation 1 0 0 1 focalDistance 100 heightAngle 1 }\n"
            "MaterialBinding { value PER_FACE }\n\n"
            "DirectionalLight { on TRUE intensity 0.7 color 1 1 1 direction 1 1 1 }\n"
            "DirectionalLight { on TRUE intensity 0.7 color 1 1 1 direction -1 -1 1 }\n"
            "DirectionalLight { on TRUE intensity 0.7 color 1 1 1 direction 1 -1 -1 }\n"
            "DirectionalLight { on TRUE intensity 0.7 color 1 1 1 direction -1 1 -1 }\n"
            "\n\n}\n\n");
}

// The lights follow the first surface's optical style: the count and the first line of each set.
TEST_F(GraphExport, EachOpticalStyleHasItsLightSet) {
  struct Row {
    int optical;
    size_t count;
    const char* first;
  } rows[] = {
      {1, 4, "DirectionalLight { on TRUE intensity 0.7 color 1 1 1 direction 1 1 1 }"},
      {3, 4, "DirectionalLight { on TRUE intensity 0.7 color 1 1 1 direction 1 1 1 }"},
      {4, 2, "DirectionalLight { on TRUE intensity 1 color 1 1 1 direction 1 1 1 }"},
      {5, 6, "DirectionalLight { on TRUE intensity 0.5 color 1 0.4 0.4 direction 1 0 0 }"},
      {6, 6, "DirectionalLight { on TRUE intensity 0.8 color 0.1 1 0.1 direction 1 0 0 }"},
      {7, 0, nullptr},
  };
  Obj** g = Surface3D(1, nTimes(Ref(x), Ref(y)));
  Draw(g);
  for (const Row& row : rows) {
    PlotPopupOf(FirstPlot(g), kSurfaceOpticalPopup)->value = row.optical;
    std::vector<std::string> lights;
    for (const std::string& line : Lines(VRML(g)))
      if (line.rfind("DirectionalLight", 0) == 0) lights.push_back(line);
    ASSERT_EQ(lights.size(), row.count) << row.optical;
    if (row.first) {
      EXPECT_EQ(lights[0], row.first) << row.optical;
    }
  }
  PlotPopupOf(FirstPlot(g), kSurfaceOpticalPopup)->value = 6;
  EXPECT_NE(VRML(g).find("direction 0 0 -1 }\nSeparator {"), std::string::npos) << "the last light, then the surface";
}

// Never drawn, the graph is sampled first; cells without a value (the logarithm where x <= 0)
// write 0 0 0 and the panes touching them are left out of colours and faces alike.
TEST_F(GraphExport, UnsampledAndUndefinedCellsNeverWriteNan) {
  Obj** g = Surface3D(2, nFcall(kPredefLog, Ref(x)));
  const std::string text = VRML(g);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  const std::vector<std::string> lines = Lines(text);
  const auto points = Section(lines, "Coordinate3 { point [");
  const auto colours = Section(lines, "Material { diffuseColor [");
  const auto faces = Section(lines, "coordIndex [");
  ASSERT_EQ(points.size(), 25u);
  EXPECT_EQ(points[0], "0 0 0,") << "x = -1 has no logarithm";
  EXPECT_NE(points[24], "0 0 0,");
  const size_t kept = colours.size();
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, 16u);
  EXPECT_EQ(faces.size(), 2 * kept + 1);
}

TEST_F(GraphExport, ASurfaceOfATwoDimensionalGraphLiesAtHeightZero) {
  Obj** g = Graph(-1, 1, -1, 1);
  Obj** plot = NewSurfacePlot(nList(Ref(x), Ref(y)), Range(x, -1, 1), Range(y, -1, 1), Ref(x), 2);
  InsertObj(g, (*g)->count, plot);
  Compile(g);
  Draw(g);
  const auto points = Section(Lines(VRML(g)), "Coordinate3 { point [");
  ASSERT_EQ(points.size(), 25u);
  for (const std::string& p : points) EXPECT_EQ(p.substr(p.rfind(' ') + 1), "0,") << p;
}

// ---- EPS ----

// Both dialects, rendered by Ghostscript, look like the screen's drawing of the graph; the
// settings of the export are put back afterwards.
TEST_F(GraphExport, BothDialectsRenderLikeTheScreen) {
  Obj** g = Graph(-3, 3, -2, 2);
  SetGraphFrame(g, {0, 0, 240, 160, 0, 0});
  Curve(g, Ref(x), nFcall(kPredefSin, Ref(x)), Range(x, -3, 3));
  Add(g, NewGrid(nList(Ref(x), Ref(y)), Range(y, -2, 2), Range(x, -3, 3), NewInt(1)));
  const QImage screen = Screen(g);
  for (const bool illustration : {false, true}) {
    {
      const ExportSettingsScope settings(illustration);
      WriteGraphEPS(oFilename::fromPath(target), g);
    }
    const QImage eps = Rendered(ReadFile(target), screen.width(), screen.height(), illustration);
    ASSERT_EQ(eps.size(), screen.size());
    const double share = mismatchShare(screen, eps);
    EXPECT_LT(share, illustration ? 0.25 : 0.08) << (illustration ? "illustration" : "integer");
    if (HasFailure()) eps.save(QString::fromStdString(target + (illustration ? "-ai.png" : "-int.png")));
  }
  EXPECT_EQ(EPSRESOLUTION, 16);
  EXPECT_EQ(makeEPSFile, 0);
  EXPECT_EQ(PSOutputType, 0);
}

// The EPS command: a DOS EPS whose PostScript section is the EPS and whose TIFF preview is the
// screen drawing; ImageMagick reads the preview.
TEST_F(GraphExport, TheEpsCommandAttachesATiffPreview) {
  Obj** g = Graph(0, 1, 0, 1);
  SetGraphFrame(g, {0, 0, 120, 90, 0, 0});
  Curve(g, Ref(x), Ref(x), Range(x, 0, 1));
  GenerateEPSPICT('E');
  const std::string file = ReadFile(target);
  ASSERT_GT(file.size(), kDosEpsHeaderBytes);
  EXPECT_EQ(Le32(file, 0), kDosEpsMagic);
  const uint32_t psAt = Le32(file, 4), psLength = Le32(file, 8), tiffAt = Le32(file, 20), tiffLength = Le32(file, 24);
  EXPECT_EQ(psAt, 30u);
  EXPECT_EQ(Le32(file, 12), 0u);
  EXPECT_EQ(tiffAt, psAt + psLength);
  EXPECT_EQ(size_t(tiffAt) + tiffLength, file.size());
  EXPECT_EQ(file.substr(psAt, 10), "%!PS-Adobe");
  EXPECT_EQ(file.substr(tiffAt, 4), std::string("II*\0", 4));
  const std::string tiff = target + ".tif";
  std::ofstream(tiff, std::ios::binary) << file.substr(tiffAt);
  const std::string command = "identify -format '%w %h' '" + tiff + "' > '" + tiff + ".txt' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(tiff + ".txt"), "120 90");
  // The preview's pixels are the screen's, row by row.
  const QImage screen = Screen(g);
  ASSERT_EQ(tiffLength, 180u + 120u * 90u * 3u);
  int differing = 0;
  for (int row = 0; row < 90; ++row)
    for (int col = 0; col < 120; ++col) {
      const size_t at = tiffAt + 180 + size_t(row * 120 + col) * 3;
      const QRgb p = screen.pixel(col, row);
      differing += uint8_t(file[at]) != qRed(p) || uint8_t(file[at + 1]) != qGreen(p) || uint8_t(file[at + 2]) != qBlue(p);
    }
  EXPECT_EQ(differing, 0);
}

// Alt held: resolution 267, the illustration dialect, and a plain text file without preview.
TEST_F(GraphExport, AltGivesAPlainIllustrationEps) {
  Obj** g = Graph(0, 1, 0, 1);
  Curve(g, Ref(x), Ref(x), Range(x, 0, 1));
  mOptionModifier = 1;
  GenerateEPSPICT('E');
  const std::string file = ReadFile(target);
  EXPECT_EQ(file.rfind("%!PS-Adobe-3.0\n", 0), 0u) << file.substr(0, 40);
  EXPECT_EQ(EPSRESOLUTION, 16);
  EXPECT_EQ(PSOutputType, 0);
}

// A drawing that fails leaves the target as it was, raises its code, and puts the settings back;
// a notebook without graphs gives 13307 before any dialog; a failed preview leaves the EPS.
TEST_F(GraphExport, FailuresLeaveTheTargetAndTheSettingsAsTheyWere) {
  std::ofstream(target) << "earlier";
  bool asked = false;
  static bool* seen;
  seen = &asked;
  gFileDialogServices.saveDialog = [](const std::string&, const std::string&, std::string* path) {
    *seen = true;
    *path = target;
    return true;
  };
  EXPECT_EQ(oCatchError([] { GenerateEPSPICT('A'); }), kErrNoGraphToExport);
  EXPECT_EQ(oCatchError([] { DoGenerateVRML(); }), kErrNoGraphToExport);
  EXPECT_FALSE(asked);
  Obj** g = Graph(0, 10, 0, 10);
  Add(g, NewGrid(nList(Ref(x), Ref(y)), Range(y, 0, 10), Range(x, 0, 10), NewReal(0.001)));
  for (int kind : {'E', 'A', 'P'}) {
    EXPECT_EQ(oCatchError([&] { GenerateEPSPICT(kind); }), kErrTooManyGridLines) << char(kind);
    EXPECT_EQ(ReadFile(target), "earlier") << char(kind);
    EXPECT_EQ(EPSRESOLUTION, 16);
    EXPECT_EQ(makeEPSFile, 0);
    EXPECT_EQ(PSOutputType, 0);
  }
  // A preview that cannot be drawn is reported and the EPS stays as written.
  EXPECT_EQ(AttachGraphPreview(oFilename::fromPath(target), g), kErrTooManyGridLines);
  EXPECT_EQ(ReadFile(target), "earlier");
  double v = 0;
  EXPECT_FALSE(TryCalcToReal(Ref(x), &v)) << "x kept a temporary value";
}

// The picture file: 512 zero bytes, then a sound picture.
TEST_F(GraphExport, ThePictureFileHoldsTheGraphsPicture) {
  Obj** g = Graph(0, 1, 0, 1);
  Curve(g, Ref(x), Ref(x), Range(x, 0, 1));
  GenerateEPSPICT('P');
  const std::string file = ReadFile(target);
  ASSERT_GT(file.size(), 600u);
  EXPECT_EQ(file.substr(0, 512), std::string(512, '\0'));
  EXPECT_EQ(oCheckPicture(reinterpret_cast<const uint8_t*>(file.data()) + 512, file.size() - 512), 0);
}

}  // namespace
}  // namespace graphtest
