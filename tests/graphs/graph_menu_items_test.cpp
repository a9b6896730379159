// Every item of the graph menus (new 2-D, 3-D and scatter graphs, animation and picture export)
// builds what its text names: each item is chosen on a fixture selection and what it built or
// wrote is checked against the kind its text names.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "animation_fixture.h"
#include "display/commands/menu_commands.h"
#include "display/commands/pref_fields.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/declarations.h"
#include "graphics/postscript/eps_preview.h"
#include "graphs/example_services.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/new_graph/new_graph.h"
#include "notebook/file/prefs.h"
#include "notebook/install.h"
#include "notebook/file/text_writer.h"
#include "shell/file_dialog_services.h"
#include "shell/install.h"
#include "shell/menus/menu_resources.h"

namespace graphtest {
namespace {

// Accepts every dialog with its OK item, so that each command runs with its proposals.
struct AcceptingHost : oDialogHost {
  std::vector<short> shown;
  short nextItemHit(oOpenDialog& d) override {
    shown.push_back(d.id());
    return d.okItem > 0 ? d.okItem : 1;
  }
};

std::string gTarget;

// What the selection holds when an item is chosen.
enum class Fixture { kCurve, kSurface, kImplicit, kPoints };

// What an item does: builds a graph of the named kind (kind null with empty: the code with no
// kind, a 2-D graph without plots, axes or grids), adds a statement of a type to the graph,
// toggles the implicit-plot switch, or writes a file of a format.
struct Row {
  short menu, item;
  const char* label;
  Fixture selection;
  const char* kind = nullptr;  // for new graphs
  bool empty = false;          // a new 2-D graph with nothing in it
  char adds = 0;               // for additions: the statement type added
  bool toggle = false;
  const char* format = nullptr;  // for exports
};

constexpr Fixture Crv = Fixture::kCurve, Srf = Fixture::kSurface, Imp = Fixture::kImplicit, Pts = Fixture::kPoints;

const Row kRows[] = {
    {157, 1, "Linear", Crv, "Linear"},
    {157, 2, "Scatter", Pts, "Scatter"},
    {157, 4, "Semilog (Log y)", Crv, "Semilog"},
    {157, 5, "Semilog (Log x)", Crv, "SemilogX"},
    {157, 6, "Log-Log", Crv, "LogLog"},
    {157, 8, "Polar", Crv, "Polar"},
    {157, 9, "Polar Scatter", Pts, "ScatPolar"},
    {157, 11, "Implicit", Imp, "Implicit"},
    {157, 12, "Density", Srf, "Density"},
    {157, 13, "Contour", Srf, "Contour"},
    {157, 15, "Parametric Curve", Crv, "Parametric"},
    {157, 16, "Vector Field", Srf, "Field"},
    {157, 18, "Add Curve", Crv, nullptr, false, 'L'},
    {157, 19, "Add Surface", Srf, nullptr, false, 'D'},
    {157, 20, "Add Contour", Srf, nullptr, false, 'O'},
    {157, 21, "Add Implicit", Imp, nullptr, false, 'O'},
    {157, 22, "Add Scatter", Pts, nullptr, false, 'S'},
    {157, 23, "Add Field", Srf, nullptr, false, 'F'},
    {157, 25, "Add Axis", Crv, nullptr, false, 'X'},
    {157, 26, "Add Grid", Crv, nullptr, false, 'R'},
    {157, 27, "Add Title", Crv, nullptr, false, 'Y'},
    {157, 29, "No Implicit Plots", Crv, nullptr, false, 0, true},
    {158, 1, "Illuminated Surface", Srf, "Illuminated"},
    {158, 3, "Spherical", Srf, "Spherical"},
    {158, 4, "Cylindrical", Srf, "Cylindrical"},
    {158, 6, "Parametric Space Curve", Crv, "ParametricThreeD"},
    {158, 7, "Empty 2-D Graph", Crv, nullptr, true},
    {158, 8, "Vector Field", Srf, "FieldThreeD"},
    {158, 10, "Complex Surface", Srf, "Complex"},
    {158, 12, "Add Curve", Crv, nullptr, false, 'L'},
    {158, 13, "Add Surface", Srf, nullptr, false, 'D'},
    {158, 14, "Add Contour", Srf, nullptr, false, 'O'},
    {158, 15, "Add Implicit", Imp, nullptr, false, 'O'},
    {158, 16, "Add Scatter", Pts, nullptr, false, 'S'},
    {158, 17, "Add Field", Srf, nullptr, false, 'F'},
    {158, 19, "Add Axis", Crv, nullptr, false, 'X'},
    {158, 20, "Add Grid", Crv, nullptr, false, 'R'},
    {158, 21, "Add Title", Crv, nullptr, false, 'Y'},
    {158, 23, "No Implicit Plots", Crv, nullptr, false, 0, true},
    {159, 1, "Scatter", Pts, "Scatter"},
    {159, 3, "Semilog (Log y)", Pts, "ScatSemilog"},
    {159, 4, "Semilog (Log x)", Pts, "ScatSemilogX"},
    {159, 5, "Log-Log", Pts, "ScatLogLog"},
    {159, 6, "Polar", Pts, "ScatPolar"},
    {159, 8, "3-D Scatter", Pts, "ScatThreeD"},
    {160, 1, "QuickTime Movie\xC9", Crv, nullptr, false, 0, false, "mov"},
    {160, 2, "MNG Animation\xC9", Crv, nullptr, false, 0, false, "mng"},
    {160, 3, "Animated GIF\xC9", Crv, nullptr, false, 0, false, "gif"},
    {161, 1, "EPS with Preview\xC9", Crv, nullptr, false, 0, false, "eps"},
    {161, 2, "EPS for Illustration\xC9", Crv, nullptr, false, 0, false, "illustration-eps"},
    {161, 3, "VRML Scene\xC9", Crv, nullptr, false, 0, false, "vrml"},
    {161, 4, "PICT Picture\xC9", Crv, nullptr, false, 0, false, "pict"},
};

class GraphMenuItems : public AnimationTest {
 protected:
  AcceptingHost accepting;
  oFileDialogServices saved{};

  void SetUp() override {
    AnimationTest::SetUp();
    InstallNotebookServices();
    saved = gFileDialogServices;
    oInstallFileServices();
    gTarget = ::testing::TempDir() + "graph_menu_item_" + std::to_string(getpid());
    gFileDialogServices.saveDialog = [](const std::string&, const std::string&, std::string* path) {
      *path = gTarget;
      return true;
    };
  }
  void TearDown() override {
    gFileDialogServices = saved;
    std::remove(gTarget.c_str());
    std::remove((gTarget + ".html").c_str());
    AnimationTest::TearDown();
  }
  Obj** V(const char* name) { return Ref(NameLookup(main, name)); }
  // A statement of the fixture selection, appended to the main theory and selected alone.
  Obj** SelectFixture(Fixture s) {
    Obj** e = nullptr;
    switch (s) {
      case Fixture::kCurve: e = nEqual(V("y"), nSquare(V("x"))); break;
      case Fixture::kSurface: e = nEqual(V("z"), nTimes(V("x"), V("y"))); break;
      case Fixture::kImplicit: e = nEqual(nPlus(nSquare(V("x")), nSquare(V("y"))), NewInt(1)); break;
      case Fixture::kPoints: {
        e = nEqual(V("A"), nList(NewInt(1), NewInt(2), NewInt(3)));
        break;
      }
    }
    Obj** a = Assume(main, e);
    Compile(main);
    ZeroTheSel();
    ::Select(SubObj(a, 0), kSelWhole);
    return a;
  }
  static short Choose(short menu, short item) {
    const short error = oCatchError([&] { genMenu(menu, item); });
    ResetErrorNObj();
    return error;
  }
  static short Build(int kind) {
    const short error = oCatchError([&] { DoNewGraphStuff(kMajorNewGraph, kind); });
    ResetErrorNObj();
    return error;
  }
  // The statement types of a graph, declarations, definitions and comments left out.
  static std::multiset<char> Types(Obj** g) {
    std::multiset<char> t;
    for (int i = FirstProp(g); i < (*g)->count; ++i) {
      const char c = static_cast<char>((*SubObj(g, i))->type);
      if (c != 'V' && c != 'Q' && c != 'A' && c != 'C') t.insert(c);
    }
    return t;
  }
  // The graph's text with its new constants (k_n) numbered from 1 in order of appearance, so that
  // two graphs built alike compare equal.
  static std::string Built(Obj** g) {
    // Long lines are continued after "~", a line end and a blank.
    const std::string text = std::regex_replace(ObjectAsText(g), std::regex("~\n "), "");
    static const std::regex constant("k_([0-9]+)");
    std::map<std::string, int> numbers;
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator m(text.begin(), text.end(), constant), end; m != end; ++m) {
      out.append(from, text.cbegin() + m->position());
      const auto [at, added] = numbers.emplace(m->str(1), static_cast<int>(numbers.size()) + 1);
      out += "k_" + std::to_string(at->second);
      from = text.cbegin() + m->position() + m->length();
    }
    return out.append(from, text.cend());
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The format of the file the save dialog named.
  static std::string Format() {
    const std::string f = ReadAll(gTarget);
    if (f.size() > 8 && f.compare(0, 8, "\x8AMNG\r\n\x1A\n") == 0) return "mng";
    if (f.rfind("GIF8", 0) == 0) return "gif";
    // An EPS, with its preview or without, in the plain or the illustration programs' dialect.
    if ((f.size() > 4 && Le32(f) == kDosEpsMagic) || f.rfind("%!PS-Adobe", 0) == 0)
      return f.find("Adobe_IllustratorA_AI3") != std::string::npos ? "illustration-eps" : "eps";
    if (f.rfind("#VRML V1.0 ascii", 0) == 0) return "vrml";
    if (f.size() > 512 && f.substr(0, 512) == std::string(512, '\0')) return "pict";
    // A QuickTime file is a sequence of atoms: a 32-bit size, then the atom's type.
    for (const char* atom : {"ftyp", "moov", "mdat", "wide", "free"})
      if (f.size() > 8 && f.compare(4, 4, atom) == 0) return "mov";
    return f.empty() ? "nothing" : "unknown";
  }
  std::string Shown() const {
    std::string t = "dialogs:";
    for (short id : accepting.shown) t += " " + std::to_string(id);
    return t;
  }
  static uint32_t Le32(const std::string& s) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | uint8_t(s[size_t(k)]);
    return v;
  }
};

TEST_F(GraphMenuItems, EveryItemBuildsOrWritesWhatItsTextNames) {
  DialogHostScope accept(&accepting);
  // Every item of the five menus has a row, and every row names its item's text.
  std::map<std::pair<short, short>, const Row*> rows;
  for (const Row& r : kRows) rows[{r.menu, r.item}] = &r;
  for (short menu = 157; menu <= 161; ++menu) {
    const oMenuResource* res = oFindMenuResource(menu);
    ASSERT_NE(res, nullptr);
    for (short item = 1; item <= res->itemCount; ++item) {
      const oMenuItemResource& it = res->items[item - 1];
      const auto row = rows.find({menu, item});
      if (it.separator) {
        EXPECT_EQ(row, rows.end()) << menu << "/" << item << " is a separator";
        continue;
      }
      ASSERT_NE(row, rows.end()) << menu << "/" << item << " \"" << it.text << "\" has no row";
      EXPECT_STREQ(it.text, row->second->label) << menu << "/" << item;
    }
  }
  std::map<std::string, std::string> builtByKind;
  for (const Row& r : kRows) {
    SCOPED_TRACE(std::to_string(r.menu) + "/" + std::to_string(r.item) + " " + r.label);
    if (r.kind || r.empty) {
      SelectFixture(r.selection);
      ASSERT_EQ(Choose(r.menu, r.item), 0) << Shown();
      Obj** g = TheNewGraph();
      ASSERT_NE(g, nullptr);
      if (r.empty) {
        EXPECT_EQ((*g)->type, 'G');
        EXPECT_TRUE(Types(g).empty()) << ObjectAsText(g);
        continue;
      }
      const GraphKind* kind = FindGraphKindByName(r.kind);
      ASSERT_NE(kind, nullptr);
      EXPECT_EQ((*g)->type, Is3DKind(kind->code) ? 'Z' : 'G');
      const std::string built = Built(g);
      // The same selection given to the kind the text names builds the same graph.
      SelectFixture(r.selection);
      ASSERT_EQ(Build(kind->code), 0);
      ASSERT_NE(TheNewGraph(), g);
      EXPECT_EQ(Built(TheNewGraph()), built);
      builtByKind[r.kind] = built;
    } else if (r.adds) {
      const bool threeD = r.menu == 158;
      SelectFixture(r.selection == Srf || threeD ? Fixture::kSurface : Fixture::kCurve);
      ASSERT_EQ(Build(threeD ? kIlluminated : (r.selection == Srf ? kContour : kLinear)), 0);
      Obj** g = TheNewGraph();
      ASSERT_NE(g, nullptr);
      const std::multiset<char> before = Types(g);
      SelectFixture(r.selection);
      ::Select(g, kSelWhole);
      ASSERT_EQ(Choose(r.menu, r.item), 0);
      std::multiset<char> added = Types(g);
      for (char c : before)
        if (const auto at = added.find(c); at != added.end()) added.erase(at);
      // Axes and grids come one per axis; nothing else is added.
      EXPECT_FALSE(added.empty());
      EXPECT_EQ(added.count(r.adds), added.size()) << std::string(added.begin(), added.end());
    } else if (r.toggle) {
      const uint8_t was = pref::implicitOff(*ThePrefs);
      ASSERT_EQ(Choose(r.menu, r.item), 0);
      EXPECT_NE(pref::implicitOff(*ThePrefs), was);
      // A second choice turns the switch back.
      ASSERT_EQ(Choose(r.menu, r.item), 0);
      EXPECT_EQ(pref::implicitOff(*ThePrefs), was);
    } else if (r.menu == 160) {
      Obj** g = Animated(0, 1, NewReal(0.25));
      ASSERT_EQ(Start(g), 0);
      std::remove(gTarget.c_str());
      ASSERT_EQ(Choose(r.menu, r.item), 0);
      EXPECT_EQ(Format(), r.format);
      InvalidateAnimatedGraph(g);
    } else {
      Obj** g = Graph(0, 1, 0, 1);
      Curve(g, Ref(x), nSquare(Ref(x)), Range(x, 0, 1));
      ZeroTheSel();
      ::Select(g, kSelWhole);
      std::remove(gTarget.c_str());
      ASSERT_EQ(Choose(r.menu, r.item), 0);
      EXPECT_EQ(Format(), r.format);
    }
  }
  // The kinds that share a selection build graphs that tell them apart.
  std::set<std::string> distinct;
  for (const auto& [kind, text] : builtByKind) EXPECT_TRUE(distinct.insert(text).second) << kind;
}

}  // namespace
}  // namespace graphtest
