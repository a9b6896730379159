// The graph commands of the Graph menus in the started program (every layer installed, off-screen
// windows): every way out of the variable dialogs stops the command before anything is inserted,
// and Undo after a new graph takes away that graph alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/program_in_process.h"
#include "app/typed_keys.h"
#include "display/commands/menu_commands.h"
#include "display/window/notebook_view.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/selection.h"
#include "foundation/interaction/undo.h"
#include "foundation/list_box_services.h"
#include "foundation/notebook_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/node_kinds.h"
#include "graphs/mouse/graph_zoom.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "display/math/display_state.h"
#include "display/math/size_draw.h"
#include "display/window/pixel_cache.h"
#include "graphs/animation/background_render.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/fixed_point.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/graph/graph_drawing.h"
#include "platform/pixel_map.h"

namespace {

bool IsDeclare(short id) { return id >= 814 && id <= 817; }
bool IsGraphVariables(short id) { return id >= 852 && id <= 855; }

// How the user leaves the dialogs of a graph command. Escape and the window manager's close box
// hit a dialog's cancel item, as Cancel does (the program's dialog frame turns both into it).
struct WayOut {
  const char* name;
  bool declare;    // a Declare dialog declares its name; else it is left by its cancel item
  bool chooseOK;   // the Graph Variables dialog is left by OK; else by its cancel item
  bool oneName = false;  // before OK, the first two rows choose the same name: a choice refused
  std::string decline = "";  // the one name whose Declare dialog is cancelled
};

// The list boxes of the open dialog by item, so that a way out can choose names in them.
std::map<long, oListBox*> gBoxes;
oListBox* (*gNewListBox)(long, int, int, long, oDrawRow) = nullptr;
oListBox* RecordingNewListBox(long item, int rows, int selected, long rowHeight, oDrawRow draw) {
  oListBox* box = gNewListBox(item, rows, selected, rowHeight, draw);
  gBoxes[item] = box;
  return box;
}
void RecordListBoxes() {
  if (gListBoxServices.NewListBox == RecordingNewListBox) return;
  gNewListBox = gListBoxServices.NewListBox;
  gListBoxServices.NewListBox = RecordingNewListBox;
}

// The first name of the list (row 0 is the "new constant" row) on the x and on the y axis.
void ChooseOneNameTwice() {
  for (long item : {7L, 10L})
    if (oListBox* box = gBoxes[item]) gListBoxServices.SetValue(box, 1);
}

class WayOutHost : public oDialogHost {
 public:
  WayOut way{"", true, true};
  std::vector<short> shown;
  std::string alerts;
  std::vector<std::string> asked;  // the names of the Declare dialogs, in order

  short nextItemHit(oOpenDialog& d) override {
    shown.push_back(d.id());
    if (d.id() == 803 || d.id() == 804) {
      for (const oDialogItemState& it : d.items)
        if (!it.text.empty()) alerts += it.text + "|";
      alerts += "\n";
    }
    const short ok = d.okItem > 0 ? d.okItem : 1;
    const short cancel = d.cancelItem > 0 ? d.cancelItem : ok;
    if (IsDeclare(d.id())) {
      const std::string name = DialogWidgetObj ? ObjText(DialogWidgetObj) : "";
      asked.push_back(name);
      return way.declare && name != way.decline ? ok : cancel;
    }
    if (IsGraphVariables(d.id()) && way.oneName) ChooseOneNameTwice();
    if (IsGraphVariables(d.id())) return way.chooseOK ? ok : cancel;
    return ok;
  }
};

WayOutHost* gHost = new WayOutHost;

// A new notebook holding the typed statement, selected as a whole and highlighted.
Obj** NewNotebookWith(const char* typed) {
  mEndSplash();
  NewActiveNotebook();
  Type(typed);
  Press(Qt::Key_Escape, Qt::NoModifier, "\x1b");
  Obj** main = MainTheory;
  Obj** statement = SubObj(main, (*main)->count - 1);
  HiliteSelection(false);
  ZeroTheSel();
  Select(SubObj(statement, 0), kSelWhole);
  HiliteSelection(true);
  return statement;
}

int GraphsIn(Obj** theory) {
  int n = 0;
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) n += IsGraph(SubObj(theory, i));
  return n;
}

struct GraphItem {
  short menu, item;
  long major, minor;
};

// The items of the Graph menus that make a new graph, from the menu-command table.
std::vector<GraphItem> NewGraphItems() {
  std::vector<GraphItem> out;
  for (short menu : {157, 158, 159})
    for (short item = 1; item <= 40; ++item) {
      const oMenuAction a = MenuAction(menu, item);
      if (a.kind == oMenuKind::kCall && std::string(a.name) == "DoNewGraphStuff" && a.a == 2)
        out.push_back({menu, item, a.a, a.b});
    }
  return out;
}

// ---- Ways out of the variable dialogs ----

// y = x^2 typed in a new notebook (its names not declared while typing), then each new-graph item
// of the Graph menus, left by each way out: a cancelled or refused choice inserts nothing and
// shows the highlight again; nothing ends the program. A refused choice says why.
TEST(GraphVariableDialogs, EveryWayOutOfEveryKindStopsBeforeAnythingIsInserted) {
  RecordListBoxes();
  const WayOut ways[] = {
      {"Cancel", true, false},
      {"Escape or the close box on Declare and on Graph Variables", false, false},
      {"one name on both axes, OK", true, true, true},
  };
  const std::vector<GraphItem> items = NewGraphItems();
  ASSERT_GE(items.size(), 20u);
  std::map<std::string, int> taken;
  for (const WayOut& way : ways)
    for (const GraphItem& g : items) {
      gHost->way = WayOut{"typing", false, true};
      Obj** statement = NewNotebookWith("y=x^2");
      gHost->way = way;
      gHost->shown.clear();
      gHost->alerts.clear();
      gBoxes.clear();
      const int before = (*MainTheory)->count;
      genMenu(g.menu, g.item);
      const std::string where = std::string(way.name) + ", menu " + std::to_string(g.menu) + " item " + std::to_string(g.item);
      // Kinds whose variables are clear from y = x^2 ask nothing: there is no way out to take.
      bool asked = false;
      for (short id : gHost->shown) asked = asked || IsGraphVariables(id) || (!way.declare && IsDeclare(id));
      if (!asked) continue;
      ++taken[way.name];
      EXPECT_EQ(GraphsIn(MainTheory), 0) << where;
      EXPECT_EQ((*MainTheory)->count, before) << where;
      EXPECT_TRUE(SelectionHilited()) << where;
      EXPECT_EQ(TheSelection[0].object, SubObj(statement, 0)) << where;
      // One name on two axes is refused by its own message, scatter kinds too (they would invent
      // an axis for the name missing).
      if (way.oneName) EXPECT_NE(gHost->alerts.find("(13345)"), std::string::npos) << where << "\n" << gHost->alerts;
      else EXPECT_EQ(gHost->alerts, "") << where;
    }
  for (const WayOut& way : ways) EXPECT_GE(taken[way.name], 5) << way.name;
}

// ---- Undo after a new graph ----

// The notebook as its file writes it, with the arbitrary constants' counter held at 0 (a counter
// that Undo leaves moved on is not part of the notebook's statements).
std::string StatementsText() {
  ArbitraryConstants* prefs = gNotebookServices.ArbitraryConstantPrefs();
  const int32_t counter = prefs->counter;
  prefs->counter = 0;
  const std::string text = NotebookText();
  prefs->counter = counter;
  return text;
}

// A graph of y = x^2, then y = 4 - x selected and a graph command of each major: Undo takes away
// exactly what the command made (the new graph, or the plots added to the graph, with the names
// it declared and the definition mark y = 4 - x took from y = x^2), and the user's first graph
// stays.
TEST(UndoAfterANewGraph, TakesAwayWhatTheCommandMadeAndNothingElse) {
  const struct {
    short menu, item;
  } commands[] = {{159, 3}, {159, 1}, {157, 1}, {157, 5}, {157, 12}, {158, 1}, {158, 3},
                  {157, 18}, {157, 19}, {157, 20}, {157, 21}, {157, 22}, {157, 23}, {157, 25}, {157, 26}, {157, 27}};
  for (const auto& c : commands) {
    gHost->way = WayOut{"declare and choose", true, true};
    NewNotebookWith("y=x^2");
    genMenu(157, 1);
    ASSERT_EQ(GraphsIn(MainTheory), 1);
    Obj** main = MainTheory;
    HiliteSelection(false);
    ZeroTheSel();
    Type("y=4-x");
    Press(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    Obj** second = SubObj(main, (*main)->count - 1);
    ASSERT_FALSE(IsGraph(second));
    const int secondAt = (*second)->index;
    HiliteSelection(false);
    ZeroTheSel();
    Select(SubObj(second, 0), kSelWhole);
    HiliteSelection(true);
    const std::string before = StatementsText();
    gHost->alerts.clear();
    genMenu(c.menu, c.item);
    const std::string where = "menu " + std::to_string(c.menu) + " item " + std::to_string(c.item);
    EXPECT_NE(StatementsText(), before) << where << " made nothing\n" << gHost->alerts;
    genMenu(130, 1);  // Edit > Undo
    EXPECT_EQ(StatementsText(), before) << where << "\n" << gHost->alerts;
    EXPECT_EQ(GraphsIn(MainTheory), 1) << where;
    // The equation is selected again, as before the command, ready for the next graph command.
    EXPECT_EQ(TheSelection[0].object, SubObj(SubObj(main, secondAt), 0)) << where;
    EXPECT_EQ(TheSelection[1].object, nullptr) << where;
  }
}

// A range typed in a graph's details, the caret then taken away by a click in empty space: Edit's
// Undo names the typing and puts the range back.
TEST(UndoAfterANewGraph, ARangeTypedInTheDetailsIsOneStep) {
  gHost->way = WayOut{"declare", true, true};
  NewNotebookWith("y=x^2");
  genMenu(157, 1);
  Obj** graph = nullptr;
  for (int i = FirstProp(MainTheory); i < (*MainTheory)->count; ++i)
    if (IsGraph(SubObj(MainTheory, i))) graph = SubObj(MainTheory, i);
  ASSERT_NE(graph, nullptr);
  const std::string before = StatementsText();
  HiliteSelection(false);
  ZeroTheSel();
  Select(GraphRangeEnd(graph, 0, 1), kSelWhole);
  Type("5");
  oPoint empty{20, ActiveFileView->zone.bottom - 5};
  ActiveFileView->click(&empty);
  EXPECT_NE(StatementsText(), before);
  EXPECT_TRUE(CanUndo(false));
  EXPECT_EQ(UndoName(), "Typing");
  genMenu(130, 1);
  EXPECT_EQ(StatementsText(), before);
}

// ---- Questions only in commands ----

// Paints the active notebook's views and runs its idle work until none is left (50 passes at
// most); true when a graph was waiting to be drawn after the painting.
bool PaintAndIdle() {
  for (FileView* v = FileViewList; v; v = v->next)
    if (v->notebook == ActiveNotebook) v->drawZone(&v->zone);
  const bool pending = !ActiveNotebook->pendingGraphs.empty();
  for (int pass = 0; pass < 50 && ActiveNotebook->background(); ++pass) {
  }
  return pending;
}

// A graph waiting for a value (y = sin(x + t) graphed, t declared without one), then a statement
// typed below it a key at a time, the notebook painted and its idle work done after each key: no
// question opens (the idle drawing compiles without asking) and every key reaches the statement.
// Saved and opened again, the notebook asks nothing either while its graph is drawn.
TEST(QuestionsOnlyInCommands, NoneOpensWhileTypingBesideAWaitingGraphNorOnReopening) {
  gHost->way = WayOut{"declare", true, true};
  NewNotebookWith("y=sin(x+t)");
  genMenu(157, 1);
  ASSERT_EQ(GraphsIn(MainTheory), 1);
  PaintAndIdle();
  HiliteSelection(false);
  ZeroTheSel();
  gHost->asked.clear();
  int drawnWhileTyping = 0;
  for (const char* key : {"w", "q", "=", "3"}) {
    Type(key);
    drawnWhileTyping += PaintAndIdle();
  }
  EXPECT_GT(drawnWhileTyping, 0) << "the waiting graph is drawn again as statements are typed";
  EXPECT_EQ(gHost->asked, std::vector<std::string>{});
  Obj** typed = SubObj(MainTheory, (*MainTheory)->count - 1);
  ASSERT_TRUE(IsEquation(typed));
  ASSERT_EQ((*SubObj(SubObj(typed, 0), 0))->type, '\'');
  EXPECT_STREQ(ObjText(SubObj(SubObj(typed, 0), 0)), "wq");

  const std::string file = (std::filesystem::temp_directory_path() / "orvanta_waiting_graph.vdr").string();
  ASSERT_TRUE(ActiveFileView->saveUnderName(file));
  FileView* reopened = OpenNotebookFile(file, true);
  ASSERT_NE(reopened, nullptr);
  reopened->activate();
  ASSERT_EQ(ActiveNotebook, reopened->notebook);
  EXPECT_TRUE(PaintAndIdle());
  EXPECT_EQ(gHost->asked, std::vector<std::string>{});
}

// q = m*r selected, New 2-D Graph > Linear, whether a compile was due when it ran or a Simplify of
// another statement had compiled meanwhile: the command asks about each name of the selection
// (refused while typing); with all declared it makes its graph, with one declined it stops with
// nothing inserted and nothing declared. It never shows 13179.
TEST(GraphCommandQuestions, EveryUndeclaredNameOfTheSelectionIsAskedAboutEachTime) {
  const struct {
    const char* name;
    bool simplifyFirst;
    const char* decline;
    std::vector<std::string> asked;
    int graphs;
  } cases[] = {
      {"compile due", false, "", {"q", "m", "r"}, 1},
      {"after a Simplify", true, "", {"q", "m", "r"}, 1},
      {"compile due, m declined", false, "m", {"q", "m"}, 0},
      {"after a Simplify, m declined", true, "m", {"q", "m"}, 0},
  };
  for (const auto& c : cases) {
    gHost->way = WayOut{"typing", false, true};
    Obj** statement = NewNotebookWith("q=m*r");
    if (c.simplifyFirst) {
      HiliteSelection(false);
      ZeroTheSel();
      Type("1+2");
      Press(Qt::Key_Escape, Qt::NoModifier, "\x1b");
      Obj** sum = SubObj(MainTheory, (*MainTheory)->count - 1);
      ZeroTheSel();
      Select(SubObj(sum, 0), kSelWhole);
      tUserCommand(0x7001, 1);  // Simplify
    }
    HiliteSelection(false);
    ZeroTheSel();
    Select(SubObj(statement, 0), kSelWhole);
    HiliteSelection(true);
    const std::string before = StatementsText();
    gHost->way = WayOut{"declare", true, true};
    gHost->way.decline = c.decline;
    gHost->asked.clear();
    gHost->alerts.clear();
    genMenu(157, 1);
    EXPECT_EQ(gHost->asked, c.asked) << c.name;
    EXPECT_EQ(GraphsIn(MainTheory), c.graphs) << c.name;
    if (c.graphs == 0) {
      EXPECT_EQ(StatementsText(), before) << c.name;
    }
    EXPECT_EQ(gHost->alerts.find("13179"), std::string::npos) << c.name << "\n" << gHost->alerts;
  }
}

// A new graph cancelled in Graph Variables takes back the names its questions declared: the
// notebook is as typed, and the user's own step of Undo is left as it was.
TEST(GraphCommandQuestions, CancelledInGraphVariablesTakesBackTheNamesItDeclared) {
  gHost->way = WayOut{"typing", false, true};
  NewNotebookWith("q=m*r");
  const std::string typed = StatementsText();
  const std::string step = UndoName();
  const bool couldUndo = CanUndo(false);
  gHost->way = WayOut{"Cancel", true, false};
  gHost->asked.clear();
  gHost->shown.clear();
  genMenu(157, 1);
  EXPECT_EQ(gHost->asked.size(), 3u);
  EXPECT_TRUE(std::any_of(gHost->shown.begin(), gHost->shown.end(), IsGraphVariables));
  EXPECT_EQ(GraphsIn(MainTheory), 0);
  EXPECT_EQ(StatementsText(), typed);
  EXPECT_EQ(UndoName(), step);
  EXPECT_EQ(CanUndo(false), couldUndo);
}

// ---- Names of a graph's own ----
// The new-graph item of the Graph menus that makes the kind.
GraphItem ItemOf(long kind) {
  for (const GraphItem& g : NewGraphItems())
    if (g.minor == kind) return g;
  ADD_FAILURE() << "no item makes kind " << kind;
  return {};
}

// Spherical and polar graphs declare a name of their own for their radius: with several of them
// (and an illuminated surface) in one notebook, made one after another and opened again from the
// file, no alert says a name is declared twice, and every graph is made.
TEST(GraphsOwnNames, SeveralPolarAndSphericalGraphsNeverDeclareANameTwice) {
  constexpr long kPolar = 0x485, kIlluminated = 0x0D9, kSpherical = 0x45A;
  gHost->way = WayOut{"declare", true, true};
  Obj** saddle = NewNotebookWith("z=x^2-y^2");
  gHost->alerts.clear();
  const auto graph = [](Obj** statement, long kind) {
    HiliteSelection(false);
    ZeroTheSel();
    Select(SubObj(statement, 0), kSelWhole);
    HiliteSelection(true);
    const GraphItem item = ItemOf(kind);
    genMenu(item.menu, item.item);
  };
  graph(saddle, kSpherical);
  HiliteSelection(false);
  ZeroTheSel();
  Type("y=x^2");
  Press(Qt::Key_Escape, Qt::NoModifier, "\x1b");
  Obj** parabola = SubObj(MainTheory, (*MainTheory)->count - 1);
  graph(parabola, kPolar);
  graph(saddle, kIlluminated);
  graph(saddle, kSpherical);
  graph(parabola, kPolar);
  EXPECT_EQ(GraphsIn(MainTheory), 5);
  PaintAndIdle();
  const std::string file = (std::filesystem::temp_directory_path() / "orvanta_own_names.vdr").string();
  ASSERT_TRUE(ActiveFileView->saveUnderName(file));
  FileView* reopened = OpenNotebookFile(file, true);
  ASSERT_NE(reopened, nullptr);
  reopened->activate();
  PaintAndIdle();
  EXPECT_EQ(gHost->alerts.find("13201"), std::string::npos) << gHost->alerts;
}

// ---- Copy as Picture ----

Obj** LastGraph() {
  Obj** main = MainTheory;
  for (int i = (*main)->count - 1; i >= FirstProp(main); --i)
    if (IsGraph(SubObj(main, i))) return SubObj(main, i);
  return nullptr;
}

// The graph's image as idle time renders it for the notebook's windows.
QImage Rendered(Obj** graph) {
  DePxCache(graph);
  ImageOneGraph(graph);
  oPixMap* map = GetPxMap(graph);
  return map ? mSetupBitmap(map).copy() : QImage();
}

// With graphs drawn by hand, a new graph of y = x^2 selected and copied as a picture before it
// was ever drawn: once graphs are drawn again it looks as a graph drawn the usual way does, tick
// labels and axis names included, and so does another notebook's graph.
TEST(CopyAsPicture, OfAGraphNotYetDrawnLeavesEveryGraphAsItWas) {
  gHost->way = WayOut{"declare and choose", true, true};
  NewNotebookWith("y=x^2");
  genMenu(157, 1);  // New 2-D Graph > Linear
  Obj** drawn = LastGraph();
  ASSERT_NE(drawn, nullptr);
  const QImage before = Rendered(drawn);
  ASSERT_FALSE(before.isNull());

  NewNotebookWith("y=x^2");
  genMenu(162, 2);  // Draw Graphs Automatically off
  genMenu(157, 1);
  Obj** hatched = LastGraph();
  ASSERT_NE(hatched, nullptr);
  HiliteSelection(false);
  ZeroTheSel();
  Select(hatched, kSelWhole);
  HiliteSelection(true);
  genMenu(130, 5);  // Edit > Copy as Picture
  genMenu(162, 2);  // Draw Graphs Automatically on again
  const QImage after = Rendered(hatched);
  ASSERT_EQ(after.size(), before.size());
  // The margins, where the tick labels and axis names stand, are as they were (the curve inside
  // may have been sampled more finely for the picture).
  const QRect plot(40, 10, before.width() - 60, before.height() - 35);
  int differing = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      differing += !plot.contains(x, y) && before.pixel(x, y) != after.pixel(x, y);
  EXPECT_EQ(differing, 0) << "the graph copied before it was drawn lost its labels";
}



// A new polar graph draws its rings as circles: one scale on both axes.
TEST(NewPolarGraph, HasEqualScales) {
  gHost->way = WayOut{"declare and choose", true, true};
  NewNotebookWith("y=x^2");
  genMenu(157, 8);  // New 2-D Graph > Polar
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  ASSERT_NE(GraphMenuPopup(g, kAspectMenu), nullptr);
  EXPECT_EQ(GraphMenuPopup(g, kAspectMenu)->value, kAspectEqualScales);
  Rendered(g);
  SettWhere(g);
  SetLimits(g);
  EXPECT_DOUBLE_EQ(std::fabs(gLimits.hperpixel), std::fabs(gLimits.vperpixel));
}

// ---- Labels ----

// A canvas that notes where each string drawn on it stands (plain strings are drawn as deluxe
// ones).
struct TextBox {
  std::string text;
  oZone box;
};
class RecordingWorld : public mGWorld {
 public:
  std::vector<TextBox> texts;
  explicit RecordingWorld(const oZone& z) : mGWorld(z) {
    kind = kPixMap32;
    width = z.right - z.left;
    height = z.bottom - z.top;
    zone = clipZone = z;
    scale = oScreenSixteenPoints;
    unit = std::max(1, oUnitForScale(scale));
  }
  void drawDeluxeString(const char* s, int font, int32_t x, int32_t y, const oColor* c, unsigned char mode) override {
    if (std::string(s).find_first_not_of(' ') != std::string::npos) {
      oZone z{};
      stringZone(s, font, &z);
      texts.push_back({s, {x + z.left, y - z.baseline, x + z.right, y - z.baseline + z.bottom, 0, 0}});
    }
    mGWorld::drawDeluxeString(s, font, x, y, c, mode);
  }
};

// The strings draw (by default the drawing of the graph's image, as idle time draws it) writes
// in the graph's frame, each with its box.
std::vector<TextBox> DrawnTexts(Obj** graph, void (*draw)(Obj**) = DrawGraphNFrame) {
  if (draw == DrawGraphNFrame) Rendered(graph);
  Notebook* nb = GetObjNotebook(graph);
  const oDisplayStateGuard keep;
  const GraphPrefsScope prefs(nb);
  SetSizePort(ViewOf(nb, 0));
  SetDrawPort(ViewOf(nb, 0));
  SettWhere(graph);
  SetBounds(graph);
  VisDrawArea = gLimits.vbounds;
  RecordingWorld world(gLimits.vbounds);
  world.image.fill(Qt::white);
  SetDrawPort(&world);
  draw(graph);
  SetDrawPort(ViewOf(nb, 0));
  return world.texts;
}

bool Meet(const oZone& a, const oZone& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool IsName(const std::string& s) { return s == "x" || s == "y" || s == "z"; }

void ExpectApart(const std::vector<TextBox>& texts) {
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(Meet(texts[i].box, texts[j].box)) << "\"" << texts[i].text << "\" over \"" << texts[j].text << "\"";
}

// z = x^2 - y^2, New 3-D Graph > Spherical: its three axis names are drawn away from the middle
// of the sphere (where the surface is), and no number or name covers another.
TEST(GraphLabels, ASphericalGraphWritesItsAxisNamesApartAndAwayFromTheMiddle) {
  gHost->way = WayOut{"declare and choose", true, true};
  NewNotebookWith("z=x^2-y^2");
  genMenu(158, 3);  // New 3-D Graph > Spherical
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  const std::vector<TextBox> texts = DrawnTexts(g);
  double h = 0, v = 0;
  ThreeDToPix(0, 0, 0, &h, &v);
  const oZone& plot = gLimits.gbounds;
  const double room = std::min(plot.right - plot.left, plot.bottom - plot.top) / 2.0;
  int names = 0;
  for (const TextBox& t : texts) {
    if (!IsName(t.text)) continue;
    ++names;
    const double cx = (t.box.left + t.box.right) / 2.0 - h, cy = (t.box.top + t.box.bottom) / 2.0 - v;
    EXPECT_GT(std::hypot(cx, cy), room / 3) << t.text << " in the middle";
  }
  EXPECT_EQ(names, 3);
  ExpectApart(texts);
}

// y = x^2, New 2-D Graph > Polar, the graph made small: the radius numbers, the angle numbers and
// both names are drawn where none covers another.
TEST(GraphLabels, ASmallPolarGraphWritesNoLabelOverAnother) {
  gHost->way = WayOut{"declare and choose", true, true};
  NewNotebookWith("y=x^2");
  genMenu(157, 8);  // New 2-D Graph > Polar
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  SetGraphFrame(g, {0, 0, 110, 110, 0, 0});
  const std::vector<TextBox> texts = DrawnTexts(g);
  int names = 0;
  for (const TextBox& t : texts) names += IsName(t.text);
  EXPECT_EQ(names, 2);
  EXPECT_GE(texts.size(), 5u);
  ExpectApart(texts);
}

// z = x^2 - y^2 on a 3-D graph made while graphs are not drawn automatically: the frame's message
// ("Not drawn: ...") is broken into lines inside the frame, at its size as made and narrowed, and
// so is the message of the graph waiting to be drawn once graphs are drawn again.
TEST(GraphMessages, TheMessageOfA3DGraphNotDrawnStaysInsideItsFrame) {
  gHost->way = WayOut{"declare and choose", true, true};
  NewNotebookWith("z=x^2-y^2");
  genMenu(162, 2);  // Draw Graphs Automatically off
  genMenu(158, 1);  // New 3-D Graph > Illuminated Surface
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  const auto expectInside = [g](const char* what) {
    DePxCache(g);
    const std::vector<TextBox> texts = DrawnTexts(g, DrawGraph);
    EXPECT_FALSE(texts.empty()) << what << ": the message is written";
    const oZone v = gLimits.vbounds;
    for (const TextBox& t : texts) {
      EXPECT_GT(t.box.left, v.left) << what << ": \"" << t.text << "\" cut at the left";
      EXPECT_LT(t.box.right, v.right) << what << ": \"" << t.text << "\" cut at the right";
    }
  };
  expectInside("as made");
  SetGraphFrame(g, {0, 0, 130, 160, 0, 0});
  expectInside("narrowed");
  genMenu(162, 2);  // Draw Graphs Automatically on again
  expectInside("waiting to be drawn");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ProgramInProcess("orvanta_graph_commands_home", gHost));
  return RUN_ALL_TESTS();
}
