// Graph records in notebook text: graphs and plots save and read back the same, caches are
// repaired or refused, damaged records end in 13136.
#include <cstdio>
#include <sstream>
#include <fstream>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "foundation/objects/errors.h"
#include "graph_fixture.h"
#include "graphs/mouse/graph_spin.h"
#include "graphs/plots/contour_plot.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/plots/grid_plot.h"
#include "graphs/plots/plot_record.h"
#include "notebook/comments/copy_paste.h"
#include "notebook/file/file_format.h"
#include "notebook/file/record_fields.h"
#include "notebook/file/text_writer.h"
#include "shell/menus/menus.h"

namespace graphtest {
namespace {

class GraphRecords : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    SavingGraphCaches = true;
  }
  void TearDown() override {
    SavingGraphCaches = false;
    GraphTest::TearDown();
  }
  // Reads text at the end of the (emptied) main theory; the error code.
  short Paste(const std::string& text) {
    while ((*main)->count > FirstProp(main)) DeleteStatementAt((*main)->count - 1);
    ZeroTheSel();
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    return oCatchError([&] { ReadInObj(in.get()); });
  }
  // DeleteObj disposes of the statement it removes.
  void DeleteStatementAt(int i) { DeleteObj(main, i, i + 1); }
  Obj** First() { return (*main)->count > FirstProp(main) ? SubObj(main, FirstProp(main)) : nullptr; }
  // The first statement written alone.
  std::string FirstAsText() { return First() ? ObjectAsText(First()) : std::string(); }
  // The curve y = x^2 over -2..2 in graph g, sampled.
  Obj** SampledCurve(Obj** g) {
    Obj** plot = Curve(g, Ref(x), nSquare(Ref(x)), Range(x, -2, 2));
    SetLimits(g);
    const TheoryScope keep;
    SetTheory(g);
    PrepCurveOf(plot);
    return plot;
  }
  static std::string Save(Notebook* n) {
    auto out = oNewOMemoryStream(512);
    EXPECT_EQ(oCatchError([&] { WriteNotebook(n, nullptr, out.get()); }), 0);
    return out->finish();
  }
  short Load(const std::string& text, Notebook* into) {
    WindowRecord w;
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    const short code = oCatchError([&] { ReadNotebook(into, in.get(), &w); });
    SetActiveNotebook(nb);
    return code;
  }
};

// ---- A graph made here ----

TEST_F(GraphRecords, AGraphWithASampledCurveSavesAndReadsBackTheSame) {
  Obj** g = Graph(-2, 2, -1, 4);
  Obj** plot = SampledCurve(g);
  nb->prefs.cacheSwitch = 1;
  const std::string saved = Save(nb);
  ASSERT_NE(saved.find("~G"), std::string::npos) << saved;
  ASSERT_NE(saved.find("~gc"), std::string::npos) << saved;

  Notebook copy;
  ASSERT_EQ(Load(saved, &copy), 0) << saved;
  Obj** g2 = nullptr;
  for (int i = FirstProp(copy.mainTheory); i < (*copy.mainTheory)->count; ++i)
    if ((*SubObj(copy.mainTheory, i))->type == 'G') g2 = SubObj(copy.mainTheory, i);
  ASSERT_TRUE(g2) << saved;
  ASSERT_EQ((*g2)->count, FirstProp(g2) + 1);
  Obj** plot2 = SubObj(g2, FirstProp(g2));
  ASSERT_EQ((*plot2)->type, 'L');
  EXPECT_EQ(ObjectAsText(SubObj(plot2, 1)), ObjectAsText(SubObj(plot, 1)));
  const int32_t n = CacheCount(Cache(plot));
  ASSERT_EQ(CacheCount(Cache(plot2)), n);
  for (int i = 1; i < n; ++i) {
    const CurvePoint &a = CachePoints(Cache(plot))[i], &b = CachePoints(Cache(plot2))[i];
    ASSERT_EQ(a.position, b.position) << i;
    if (a.point.flags & kP3DComputed) {
      EXPECT_EQ(a.point.x, b.point.x) << i;
    }
  }
  // Reopened and saved, the notebook is written byte for byte as before: the animation range
  // starts at the integer 0, which must not read back as a decimal number.
  ASSERT_NE(saved.find("0 ...2"), std::string::npos) << saved;
  copy.prefs.cacheSwitch = 1;
  EXPECT_EQ(Save(&copy), saved);
}

// Copy writes a graph's caches when bit 1 of the notebook's cache switch is set (bit 0 is for
// saving), and leaves the writer's switch as it found it.
TEST_F(GraphRecords, CopiesCarryGraphCachesAsTheCacheSwitchSays) {
  Obj** g = Graph(-2, 2, -1, 4);
  SampledCurve(g);
  SavingGraphCaches = false;
  for (uint8_t cacheSwitch : {0, 1, 2, 3}) {
    nb->prefs.cacheSwitch = cacheSwitch;
    ZeroTheSel();
    Select(g, kSelWhole);
    const std::string text = CopyText();
    ASSERT_NE(text.find("~G"), std::string::npos) << text;
    EXPECT_EQ(text.find("~gc") != std::string::npos, (cacheSwitch & 2) != 0) << int(cacheSwitch);
    EXPECT_FALSE(SavingGraphCaches);
  }
  ZeroTheSel();
}

// A grid keeps one cache per line; they are written after the grid and read back in order.
TEST_F(GraphRecords, AGridSavesItsLinesAndReadsThemBackInOrder) {
  Obj** g = Graph(-2, 2, -1, 4);
  Obj** grid = NewGrid(nList(Ref(x), Ref(y)), Range(x, -2, 2), Range(y, -1, 4), NewInt(1));
  InsertObj(g, (*g)->count, grid);
  Compile(g);
  SetLimits(g);
  {
    const TheoryScope keep;
    SetTheory(g);
    PlotGrid(grid);
  }
  Obj** gch = Slot(grid, 0).obj;
  int32_t lines = 0;
  while (lines < GridCacheCount(gch) && GridLine(gch, lines)) ++lines;
  ASSERT_EQ(lines, 6);  // y = -1 .. 4 in steps of 1
  nb->prefs.cacheSwitch = 1;
  const std::string saved = Save(nb);
  Notebook copy;
  ASSERT_EQ(Load(saved, &copy), 0) << saved;
  Obj** g2 = nullptr;
  for (int i = FirstProp(copy.mainTheory); i < (*copy.mainTheory)->count; ++i)
    if ((*SubObj(copy.mainTheory, i))->type == 'G') g2 = SubObj(copy.mainTheory, i);
  ASSERT_TRUE(g2);
  Obj** gch2 = Slot(SubObj(g2, FirstProp(g2)), 0).obj;
  for (int32_t k = 0; k < lines; ++k) {
    ASSERT_TRUE(GridLine(gch2, k)) << k;
    EXPECT_EQ(CachePoints(GridLine(gch2, k))[1].point.y, CachePoints(GridLine(gch, k))[1].point.y) << k;
  }
  copy.prefs.cacheSwitch = 1;
  EXPECT_EQ(Save(&copy), saved);
}

// Ranges whose ends are whole numbers, decimals, negative or sums are written so that they read
// back as they were and write out the same.
TEST_F(GraphRecords, RangeEndsReadBackAsTheyWereWritten) {
  const std::vector<std::pair<Obj**, const char*>> cases = {
      {nRange(NewInt(0), NewInt(2)), "x=0 ...2"},
      {nRange(NewReal(0.5), NewInt(2)), "x=0.5...2"},
      {nRange(nNegate(NewInt(1)), NewReal(1.5)), "x=-1 ...1.5"},
      {nRange(nPlus(Ref(u), NewInt(10)), NewInt(20)), "x=u+10 ...20"},
      {nRange(Ref(u), nPlus(Ref(u), NewInt(1))), "x=u...u+1"},
  };
  // All are written before the first is read, which empties the main theory of its declarations.
  std::vector<std::string> texts;
  for (const auto& [range, text] : cases) {
    Obj** statement = NewAssum(nEqual(Ref(x), range));
    texts.push_back(ObjectAsText(statement));
    DisposeObj(statement);
    EXPECT_NE(texts.back().find(text), std::string::npos) << texts.back();
  }
  for (const std::string& written : texts) {
    ASSERT_EQ(Paste(written), 0) << written;
    EXPECT_EQ(FirstAsText(), written);
  }
}

// ---- Generated records ----

// The values of a pop-up menu that lie in the range a file may hold.
std::vector<int32_t> MenuValues(int menu, int low, int high) {
  std::vector<int32_t> values;
  int32_t v = 0;
  for (int item = 1; item < 64; ++item)
    if (mMenuTableValue(menu, item, &v) && v >= low && v <= high) values.push_back(v);
  return values;
}

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  int32_t Pick(int menu, int low, int high) {
    const std::vector<int32_t> v = MenuValues(menu, low, high);
    EXPECT_FALSE(v.empty()) << "menu " << menu;
    return v.empty() ? 0 : v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
  }
  long Colour() { return Int(0, 1) ? Pick(210, 0, 0xFFFFFF) : Int(0, 0xFFFFFF); }
  std::string F(const char* format, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
  }
  // The fields of a plot record as the writer puts them.
  std::string PlotFields(char t) {
    switch (t) {
      case 'L': return F("~L%d %ld ? ", Pick(198, 1, 9), Colour());
      case 'D': {
        const int mapping = Pick(188, 1, 100);
        std::string s = F("~D%d %d %d ", Pick(186, 1, 4), Pick(185, 1, 10), mapping);
        if (mapping == 1) return s + F("%ld ? ? ", Colour());
        if (mapping == 2) return s + F("%ld %ld ? ", Colour(), Colour());
        if (mapping == 3 || mapping == 6) return s + F("%d ? ? ", Pick(mapping == 3 ? 189 : 190, 0, 32767));
        return s + "? ? ? ";
      }
      case 'O': return F("~O%d ? ? %d:%d:%ld:%d:", Pick(199, 1, 21) - 1, Pick(201, 1, 10), Pick(198, 1, 9), Colour(), Pick(200, -32768, 32767));
      case 'S': return F("~S%d ? %ld ? ? ", Pick(204, 1, 2000), Colour());
      case 'F': return F("~F%d %d %d %d ? ? %ld ? ? ", Pick(205, 1, 6), Pick(206, 0, 1), Pick(207, 1, 5), Pick(208, 0, 5), Colour());
      case 'X': return F("~X%d %ld ", Pick(191, 1, 2), Colour());
      case 'Y': return F("~Y%d %d ? ? %ld ", Pick(193, 11, 33), Pick(194, 0, 1), Colour());
      default: return F("~R%ld ? ", Colour());
    }
  }
  static int Operands(char t) { return std::string("LYXSFRDO").find(t) < 2 ? 2 : std::string("LYXSFRDO").find(t) < 5 ? 3 : 4; }
  // A curve cache of increasing positions, some points without a value.
  std::string Cache() {
    const int n = Int(2, 40);
    std::string s = F("~gc%d %d ? ", Int(-1, 1), n);
    std::vector<int> pos;
    for (int i = 0; i < n; ++i) pos.push_back(Int(0, 65535));
    std::sort(pos.begin(), pos.end());
    for (int i = 0; i < n; ++i) {
      const bool valid = i > 0 && Int(0, 5) > 0;
      s += F("%d %d %d %d\n", pos[static_cast<size_t>(i)], valid ? Int(-12288, 12288) : -32768, Int(-12288, 12288), Int(-12288, 12288));
    }
    return s;
  }
  std::string Graph2D() {
    return F("~G%d %d %d %d\n%d %d %d %d %d\n", Int(0, 50), Int(0, 50), Int(100, 400), Int(100, 500), Int(0, 7),
             Pick(184, 1, 2), Int(0, kMaxResolution), Pick(183, 1, 7), Pick(196, 0, 120));
  }
  std::string Graph3D() {
    std::string s = F("~Z%d %d %d %d %d\n", Int(0, 50), Int(0, 50), Int(100, 400), Int(100, 500), Int(0, 7));
    for (int row = 0; row < 3; ++row) s += F("%1.5f %1.5f %1.5f\n", Int(-99999, 99999) / 1e5, Int(-99999, 99999) / 1e5, Int(-99999, 99999) / 1e5);
    return s + F("%d %d %d %d %d 0 0 ? ?\n", Pick(184, 1, 2), Pick(182, 1, 10), Pick(183, 1, 10), Int(0, kMaxResolution), Pick(196, 0, 120));
  }

 private:
  std::mt19937 rng_;
};

TEST_F(GraphRecords, GeneratedGraphRecordsReadBackAsTheyWereWritten) {
  const std::string kinds = "LDOSFXYR";
  for (unsigned seed = 1; seed <= 60; ++seed) {
    Generator gen(seed);
    const bool threeD = gen.Int(0, 1) == 1;
    std::string text = threeD ? gen.Graph3D() : gen.Graph2D();
    std::vector<std::string> records{text};
    text += threeD ? "(x=-1....1):(y=-1....1):(u=-1....1)" : "(x=-1....1):(y=-1....1)";
    text += ":(?=0....2*'p):('p/5):(10)";
    for (int k = gen.Int(1, 4); k > 0; --k) {
      const char t = kinds[static_cast<size_t>(gen.Int(0, 7))];
      const std::string fields = gen.PlotFields(t);
      records.push_back(fields);
      text += fields + "(x)";
      for (int i = 1; i < Generator::Operands(t); ++i) text += ":(y)";
      text += "~p0\n1 ";
      if (std::string("LSFXY").find(t) != std::string::npos && gen.Int(0, 1)) {
        records.push_back(gen.Cache());
        text += records.back();
      }
    }
    text += "~t~p0\n0 ";
    ASSERT_EQ(Paste(text), 0) << "seed " << seed << "\n" << text;
    const std::string written = FirstAsText();
    for (const std::string& r : records) EXPECT_NE(written.find(r), std::string::npos) << "seed " << seed << "\n" << r << "\nin\n" << written;
    ASSERT_EQ(Paste(written), 0) << "seed " << seed << "\n" << written;
    EXPECT_EQ(FirstAsText(), written) << "seed " << seed;
  }
}

// ---- Old files ----

// The colour an axis or a tag keeps after its other fields comes back in its colour pop-up: on the
// item of that colour, else on the other-colour item with the colour itself.
TEST_F(GraphRecords, TheColourOfAnAxisOrATagReadsIntoItsColourPopup) {
  int32_t listed = 0;
  ASSERT_TRUE(mMenuTableValue(210, 6, &listed));
  struct Case {
    const char* fields;
    int operands, popup;
    int32_t colour;
  };
  const Case cases[] = {
      {"~X2 %ld ", 3, 2, listed}, {"~X1 %ld ", 3, 2, 0x123456},
      {"~Y13 1 ? ? %ld ", 2, 3, listed}, {"~Y22 0 ? ? %ld ", 2, 3, 0x654321},
  };
  for (const Case& c : cases) {
    char fields[64];
    std::snprintf(fields, sizeof fields, c.fields, static_cast<long>(c.colour));
    SCOPED_TRACE(fields);
    std::string text = Generator(1).Graph2D() + "(x=-1....1):(y=-1....1):(?=0....2*'p):('p/5):(10)" + fields + "(x)";
    for (int i = 1; i < c.operands; ++i) text += ":(y)";
    text += "~p0\n1 ~t~p0\n0 ";
    ASSERT_EQ(Paste(text), 0) << text;
    Obj** g = First();
    Obj** plot = SubObj(g, (*g)->count - 1);
    const popm* p = PlotPopupOf(plot, c.popup);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->menu, 210);
    const long code = oLookupPopupValue(210, c.colour);
    EXPECT_EQ(p->code, code ? code : 210 << 8 | 19);
    EXPECT_EQ(oPackColor(PlotLineColorOf(plot)), c.colour);
    EXPECT_NE(FirstAsText().find(fields), std::string::npos) << "written back the same";
  }
}

TEST_F(GraphRecords, FramesOfOldFilesGrowByTheirMargins) {
  struct Case {
    const char* record;
    oZone frame;  // left, top, right, bottom
  };
  const Case cases[] = {
      {"~G100 100 200 300\n0 1 5 3 4\n(x=-1....1):(y=-1....1)~t~p0\n0 ", {100 - 27, 100 - 7, 300 + 13, 200 + 16, 0, 0}},
      {"~Z100 100 200 300 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1 5 4 ? ? ? ?\n(x=-1....1):(y=-1....1):(u=-1....1)~t~p0\n0 ",
       {80, 80, 320, 220, 0, 0}},
      // Grown past the edges a file may hold, the frame stops there, so that it reads back once saved.
      {"~G-3000 100 200 9990\n0 1 5 3 4\n(x=-1....1):(y=-1....1)~t~p0\n0 ", {100 - 27, -3000, 10000, 200 + 16, 0, 0}},
  };
  for (const Case& c : cases) {
    ReadingOld150 = true;
    const short code = Paste(c.record);
    ReadingOld150 = false;
    ASSERT_EQ(code, 0) << c.record;
    const oZone f = GraphFrame(First());
    EXPECT_EQ((std::vector<int>{f.left, f.top, f.right, f.bottom}),
              (std::vector<int>{c.frame.left, c.frame.top, c.frame.right, c.frame.bottom}))
        << c.record;
  }
}

// ---- Caches ----

TEST_F(GraphRecords, CurvePositionsThatStepBackAreRepaired) {
  struct Case {
    const char* positions;
    std::vector<uint16_t> repaired;
    int invalid;
  };
  const Case cases[] = {{"10 30 20 40", {10, 15, 20, 40}, 1}, {"30 40 20 50", {30, 40, 45, 50}, 2}};
  for (const Case& c : cases) {
    std::string text = "~G1 1 160 352\n0 1 5 4 4\n(x=-1...1):(y=-1...1)~L1 0 ? (x):(y)~p0\n1 ~gc0 4 ? ";
    int p[4];
    std::sscanf(c.positions, "%d %d %d %d", &p[0], &p[1], &p[2], &p[3]);
    for (int v : p) text += std::to_string(v) + " 100 100 0\n";
    text += "~t~p0\n0 ";
    ASSERT_EQ(Paste(text), 0) << text;
    Obj** cch = Cache(SubObj(First(), FirstProp(First())));
    std::vector<uint16_t> got;
    for (int i = 0; i < CacheCount(cch); ++i) got.push_back(CachePoints(cch)[i].position);
    EXPECT_EQ(got, c.repaired) << c.positions;
    EXPECT_FALSE(CachePoints(cch)[0].point.flags & kP3DComputed);
    EXPECT_FALSE(CachePoints(cch)[c.invalid].point.flags & kP3DComputed);
    EXPECT_TRUE(CachePoints(cch)[3].point.flags & kP3DComputed);
  }
}

// ---- Damage ----

TEST_F(GraphRecords, DamagedRecordsAreRefusedWithoutACrash) {
  const std::string graph = "~G1 1 160 352\n0 1 5 4 4\n(x=-1...1):(y=-1...1)";
  const std::string curve = "~L1 0 ? (x):(y)~p0\n1 ";
  const std::string end = "~t~p0\n0 ";
  const char* cases[] = {
      "~G1 1 160 352\n16 1 5 4 4\n(x=-1...1):(y=-1...1)~t~p0\n0 ",            // file flags past 15
      "~Z1 1 160 352 0\n1 0 0\n0 x 0\n0 0 1\n1 1 1 5 4 0 0 ? ?\n(x):(y):(u)~t~p0\n0 ",  // a matrix entry no number
      "~Z1 1 160 352 0\n1e39 0 0\n0 1 0\n0 0 1\n1 1 1 5 4 0 0 ? ?\n(x):(y):(u)~t~p0\n0 ",  // no rotation entry
      "~L1 0 ? (x):(y)~p0\n0 ",                                                // a plot outside a graph
  };
  for (const char* c : cases) EXPECT_EQ(Paste(c), kErrBadInput) << c;
  const char* caches[] = {
      "~gc0 1 ? 0 1 1 1\n",                         // a one-point cache
      "~gc0 2 ? 0 1 1 1\n65536 1 1 1\n",            // a position past 16 bits
      "~gc0 3 ? 0 1 1 1\n500 1 1 1\n400 1 1 1\n",   // positions that stay out of order
      "~gc0 2 ? 0 1 1",                             // cut short
      "~gs2 2 0 1 ? 0 1 1 1\n",                     // a sheet for a curve
  };
  for (const char* c : caches) EXPECT_EQ(Paste(graph + curve + c + end), kErrBadInput) << c;
  // A curve cache after a surface plot.
  EXPECT_EQ(Paste(graph + "~D1 1 4 ? ? ? (x):(y):(x):(y)~p0\n1 ~gc0 2 ? 0 1 1 1\n9 1 1 1\n" + end), kErrBadInput);
  // The notebook's work is still there to be saved.
  EXPECT_EQ(Paste(graph + curve + end), 0);
}

TEST_F(GraphRecords, AGraphSavedWhileItSpinsSpinsAgainWhenFirstPainted) {
  Obj** z = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, -1, 1));
  InsertObj(main, (*main)->count, z);
  Compile(main);
  gRotatingGraph = z;
  gRotatingVelocity = {3, -2};
  const std::string saved = Save(nb);
  ASSERT_NE(saved.find(" 12 -8 ? ?"), std::string::npos) << "quarter points" << saved;
  StopSpinning();
  gRotatingVelocity = {0, 0};

  Notebook copy;
  ASSERT_EQ(Load(saved, &copy), 0) << saved;
  Obj** spinning = copy.graphToRotate;
  ASSERT_NE(spinning, nullptr);
  EXPECT_EQ((*spinning)->type, 'Z');
  EXPECT_EQ(gRotatingVelocity.x, 3);
  EXPECT_EQ(gRotatingVelocity.y, -2);
  EXPECT_EQ(gRotatingGraph, nullptr) << "not before the notebook is painted";
  const oZone all{0, 0, 800, 600, 0, 0};
  copy.paint(&all, canvas.get());
  EXPECT_EQ(gRotatingGraph, spinning);
  EXPECT_EQ(copy.graphToRotate, nullptr);
  StopSpinning();

  for (const char* still : {"0 0 ? ?", "? ? ? ?"}) {
    ASSERT_EQ(Paste(std::string("~Z1 1 160 352 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1 5 4 ") + still + "\n(x):(y):(u)~t~p0\n0 "), 0) << still;
    EXPECT_EQ(nb->graphToRotate, nullptr) << still;
  }
}

TEST_F(GraphRecords, AContourWithoutItsSettingsKeepsItsDefaults) {
  ASSERT_EQ(Paste("~G1 1 160 352\n0 1 5 4 4\n(x=-1...1):(y=-1...1)~O2 ? ? (x):(y):(x):(y)~p0\n1 ~t~p0\n0 "), 0);
  Obj** contour = SubObj(First(), FirstProp(First()));
  ASSERT_EQ((*contour)->type, 'O');
  EXPECT_EQ(PlotPopupOf(contour, 2)->code, (201 << 8) | 1);
  EXPECT_EQ(ObjectAsText(SubObj(contour, 1)), "x");
}


// A contour given a resolution of its own (pop-up item 3: resolution 8) is sampled at it when the
// reopened notebook draws it first, not at its graph's resolution 5; one that follows its graph
// (item 1) is sampled at the graph's.
TEST_F(GraphRecords, AContourKeepsItsOwnResolutionWhenReopened) {
  SavingGraphCaches = false;
  Obj** g = Graph(-2, 2, -2, 2);
  for (int item : {3, 1}) {
    Obj** plot = NewContourPlot(nList(Ref(x), Ref(y)), Range(x, -2, 2), Range(y, -2, 2), nPlus(Ref(x), Ref(y)), GraphResolutionOf(g));
    InitPlotPopup(plot, kContourResolutionPopup, 201, item);
    InsertObj(g, (*g)->count, plot);
  }
  Notebook copy;
  ASSERT_EQ(Load(Save(nb), &copy), 0);
  Obj** g2 = SubObj(copy.mainTheory, (*copy.mainTheory)->count - 1);
  ASSERT_TRUE(IsGraph(g2));
  Compile(g2);
  SetLimits(g2);
  const TheoryScope keep;
  SetTheory(g2);
  const int32_t sides[] = {(1 << 8) + 1, (1 << 5) + 1};
  for (int k = 0; k < 2; ++k) {
    Obj** contour = SubObj(g2, FirstProp(g2) + k);
    ASSERT_EQ((*contour)->type, 'O');
    PrepContour(contour);
    EXPECT_EQ(SheetRows(Slot(contour, 0).obj), sides[k]) << k;
    EXPECT_EQ(SheetCols(Slot(contour, 0).obj), sides[k]) << k;
  }
}

// Notebooks saved before the 3-D range constants were renamed name them xmin3, xmax3, ymin3 and
// ymax3: they read as the renamed constants (not as products such as xmin·3), so such a notebook
// reads as the same notebook saved today. Names that merely start with an old name stay as typed.
TEST_F(GraphRecords, OldNamesOfThe3DRangeConstantsReadAsTheirNewNames) {
  std::ifstream in(ORVANTA_GRAPHS_FIXTURE_DIR "/curve_and_surface.vdr", std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  const std::string today = file.str();
  ASSERT_NE(today.find("xlow"), std::string::npos);
  std::string old = today;
  const std::pair<const char*, const char*> renamed[] = {{"xlow", "xmin3"}, {"xhigh", "xmax3"}, {"ylow", "ymin3"}, {"yhigh", "ymax3"}};
  for (const auto& [now, before] : renamed)
    for (size_t at = old.find(now); at != std::string::npos; at = old.find(now, at)) old.replace(at, std::strlen(now), before);
  Notebook fromToday, fromOld;
  ASSERT_EQ(Load(today, &fromToday), 0);
  ASSERT_EQ(Load(old, &fromOld), 0);
  EXPECT_EQ(Save(&fromOld), Save(&fromToday));

  ASSERT_EQ(Paste("~A(xmin3a+xmin34+axmin3+ymax3)~p0\n0 "), 0);
  EXPECT_EQ(FirstAsText(), "~A(xmin*3*a+xmin*34+axmin*3+yhigh)~p0\n0 ");
}

}  // namespace
}  // namespace graphtest
