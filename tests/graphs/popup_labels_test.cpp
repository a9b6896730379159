// Every pop-up menu's item texts name the value the code reads from that item: one row per item
// of menus 174 to 242, its text and its value in the terms the code uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "editor/nodes/type_style.h"
#include "engine/rules/user_rules.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/predefined_table.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/ports.h"
#include "graphics/ps_services.h"
#include "graphs/animation/animation_save.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/axis_plot.h"
#include "graphs/plots/contour_plot.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/plots/field_plot.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/scatter_plot.h"
#include "graphs/plots/surface_colors.h"
#include "graphs/plots/surface_plot.h"
#include "graphs/plots/tag_plot.h"
#include "notebook/file/prefs.h"
#include "numeric/commands/ode.h"
#include "shell/menus/menu_resources.h"
#include "shell/menus/menus.h"

namespace {

constexpr int32_t S = kMenuTableSeparator, SUB = kMenuTableSubmenu;

struct Item {
  const char* label;
  int32_t value;
};
struct Popup {
  int menu;
  std::vector<Item> items;
};

// Colours are 0xRRGGBB; key commands 0x66xx are the new-math, new-text and new-line commands.
const Popup kPopups[] = {
    // Style flags: on, off, inherited from the surrounding style.
    {174, {{"On", kFlagOn}, {"Off", kFlagOff}, {"-", S}, {"Inherited", kFlagUnspec}}},
    {175,
     {{"Italic", kVariationItalic}, {"Italic Letters", kVariationLettersItalic},
      {"Italic Letters, Upright Names", kVariationNonFunctionLettersItalic}, {"Upright", kVariationUpright},
      {"-", S}, {"Inherited", kFlagUnspec}}},
    // Menus 176, 179 (kinds 6 to 9), 202 and 203 are shown by no pop-up of the program and read by no
    // code: their rows check the value table alone.
    // How many enclosing matrices the numbering skips.
    {176, {{"This Matrix", 0}, {"One Matrix Out", 1}, {"Two Matrices Out", 2}}},
    {177, {{"Runge-Kutta", kRungeKutta}, {"Euler", kEuler}}},
    {178,
     {{"Constant", kKindConstant}, {"Variable", kKindVariable}, {"Matrix", kKindMatrix},
      {"Operator", kKindOperator}, {"Function", kKindFunction}}},
    // Declaration kinds go from 1 to 5; the other values of this menu name no kind.
    {179,
     {{"Constant", kKindConstant}, {"Variable", kKindVariable}, {"Function", kKindFunction}, {"Kind 7", 7},
      {"-", S}, {"Operator", kKindOperator}, {"-", S}, {"Matrix", kKindMatrix}, {"Kind 9", 9}, {"Kind 6", 6},
      {"-", S}, {"Kind 8", 8}}},
    {180, {{"Independent of Each Other", kIndependentOfEachOther}, {"Independent of Everything", kIndependentOfEverything}}},
    {181, {{"Simplify", kRuleSimplify}, {"Expand", kRuleExpand}, {"Transform", kRuleTransform}}},
    // Viewing distance 2, 4, 8, 16, 32, 64 and none (parallel).
    {182,
     {{"Fish Eye", 1}, {"Extreme", 2}, {"Strong", 3}, {"Moderate", 4}, {"Slight", 5}, {"Very Slight", 6},
      {"None (Parallel)", 7}}},
    // 2-D margin sets from none to the widest; 3-D magnification from the largest down.
    {183,
     {{"None", 1}, {"Very Narrow", 2}, {"Narrow", 3}, {"Normal", 4}, {"Wide", 5}, {"Very Wide", 6}, {"Widest", 7}}},
    {184, {{"Free", kAspectFree}, {"Equal Scales", kAspectEqualScales}}},
    // Pen modes subtract and blend, a plain fill, then shading by one, three tinted, three coloured lights.
    {185,
     {{"Subtractive", 1}, {"Translucent", 2}, {"Flat", 3}, {"Shaded", 4}, {"Tinted Lights", 5},
      {"Colored Lights", 6}}},
    // The value less kNoMesh is the outline flag.
    {186, {{"No Mesh", kNoMesh}, {"Mesh", kMesh}}},
    {187, {{"No Mesh", kNoMesh}, {"Mesh", kMesh}, {"-", S}, {"Lines Only", 3}, {"Dense", 4}, {"Sparse", 5}}},
    {188,
     {{"One Color", kMapOneColor}, {"Gradient", kMapGradient}, {"Color Map", kMapColorMap}, {"-", S},
      {"Complex", kMapComplex}, {"Direct", kMapDirect}}},
    // Colour maps 1 to 7 (their colours are checked against MapColor below).
    {189,
     {{"Black-Red-Yellow-White", 1}, {"Black-Blue-Red-White", 2}, {"Black-Blue-Green-Yellow-White", 3},
      {"Black-Green-Yellow-Red-White", 4}, {"Black-Crimson-Orange-White", 5}, {"Black-Brown-Gray-Violet-White", 6},
      {"Violet-Blue-Green-Yellow-Red", 7}}},
    {190, {{"RGB", kRGB}, {"CMY", kCMY}, {"HLS", kHLS}, {"HSV", kHSV}, {"YIQ", kYIQ}}},
    {191, {{"Normal Side", kLabelsNormalSide}, {"Other Side", kLabelsOtherSide}}},
    {192,
     {{"Normal Side", kLabelsNormalSide}, {"Other Side", kLabelsOtherSide}, {"-", S}, {"Top", 3}, {"Bottom", 4}, {"Front", 5}, {"Back", 6},
      {"Left", 7}, {"Right", 8}}},
    // 10 v + h: the corner of the tag's text placed at its point.
    {193,
     {{"Top Left", TagAlignment(kTagTop, kTagLeft)}, {"Top Center", TagAlignment(kTagTop, kTagCenter)},
      {"Top Right", TagAlignment(kTagTop, kTagRight)}, {"-", S}, {"Middle Left", TagAlignment(kTagMiddle, kTagLeft)},
      {"Center", TagAlignment(kTagMiddle, kTagCenter)}, {"Middle Right", TagAlignment(kTagMiddle, kTagRight)}, {"-", S},
      {"Bottom Left", TagAlignment(kTagBottom, kTagLeft)}, {"Bottom Center", TagAlignment(kTagBottom, kTagCenter)},
      {"Bottom Right", TagAlignment(kTagBottom, kTagRight)}}},
    {194, {{"Shown", kStemShown}, {"Hidden", kStemHidden}}},
    {195, {{"Shown", kStemShown}, {"Hidden", kStemHidden}, {"-", S}, {"Arrow", 2}}},
    // Ticks a frame (the rate is checked against the writers' below).
    {196,
     {{"30 per second", 2}, {"15 per second", 4}, {"10 per second", 6}, {"6 per second", 10}, {"4 per second", 15},
      {"2 per second", 30}, {"1 per second", 60}, {"1 every 2 seconds", 120}}},
    {197, {{"End, Included", kFrameEndIncluded}, {"End, Excluded", kFrameEndExcluded}}},
    // Line style codes: 1 thin, 2 double width, 3 dotted, 4 dashed, 8 four times the width, 9 points.
    {198,
     {{"Thin", kLineStyleThin}, {"Medium", kLineStyleMedium}, {"Dotted", kLineStyleDotted}, {"Dashed", kLineStyleDashed},
      {"Thick", kLineStyleThick}, {"Points", kLineStylePoints}}},
    // 1: only the zero level; v: 2^(v-1) bands.
    {199,
     {{"Zero Only", kContourZeroOnly}, {"Very Coarse", 2}, {"Coarse", 3}, {"Normal", 4}, {"Fine", 5}, {"Very Fine", 6}}},
    {200, {{"Shown", kContourLabelsShown}, {"Hidden", kContourLabelsHidden}}},
    // v above 1: resolution 11 - v.
    {201,
     {{"Graph's", kContourGraphsResolution}, {"9", 2}, {"8", 3}, {"7", 4}, {"6", 5}, {"5", 6}, {"4", 7}, {"3", 8}, {"2", 9}, {"1", 10}}},
    {202,
     {{"Start", 1}, {"End", 2}, {"Both", 3}, {"Middle", 4}, {"Start and Middle", 5}, {"All", 6}, {"None", 0}}},
    {203, {{"Plain", 1}, {"Round", 2}, {"Square", 3}, {"Arrow", 4}}},
    // Outline shapes 1 to 6; 17 and 21 filled.
    {204,
     {{"Circle", 1}, {"Plus", 2}, {"Cross", 3}, {"Triangle", 4}, {"Square", 5}, {"Diamond", 6}, {"-", S},
      {"Filled Circle", kFilledCircle}, {"Filled Square", kFilledSquare}}},
    // Bit 4 gives every arrow one length, bit 2 centres it on its point.
    {205,
     {{"From Point", kArmsFromPoint}, {"Centered", kArmsCentered}, {"-", S},
      {"Equal Length", kArmsFromPoint | kArmsEqualLength}, {"Equal Length, Centered", kArmsEqualLength | kArmsCentered}}},
    {206, {{"None", kHeadNone}, {"Arrow", kHeadArrow}}},
    // The grid step halves per unit (the field tests check each item's arrows).
    {207, {{"Very Sparse", 1}, {"Sparse", 2}, {"Normal", 3}, {"Dense", 4}, {"Very Dense", 5}}},
    // 5: the arrow ends at its point plus the vector; 4 to 0 scaled, larger longer.
    {208,
     {{"True Size", kTrueSize}, {"Very Long", 4}, {"Long", 3}, {"Normal", 2}, {"Short", 1}, {"Very Short", 0}}},
    {209, {{"True Size", kTrueSize}, {"Very Long", 4}, {"Long", 3}, {"Normal", 2}, {"Short", 1}}},
    {210,
     {{"White", 0xFFFFFF}, {"Light Gray", 0xAAAAAA}, {"Dark Gray", 0x555555}, {"Black", 0x000000}, {"-", S},
      {"Red", 0xFF0000}, {"Orange", 0xFF8000}, {"Yellow", 0xFFFF00}, {"Green", 0x00FF00}, {"Cyan", 0x00FFFF},
      {"Blue", 0x0000FF}, {"Purple", 0x9900FF}, {"Magenta", 0xFF00FF}, {"-", S}, {"Tan", 0xFFAA55},
      {"Brown", 0x804000}, {"Plum", 0x804080}, {"-", S}, {"Other\xC9", -1}}},
    {211,
     {{"None", 0}, {"-", S}, {"Constants", SUB}, {"Numeric", SUB}, {"Calculus", SUB}, {"Trig", SUB},
      {"Hyperbolic", SUB}, {"Polar", SUB}, {"Bessel", SUB}, {"Matrix", SUB}, {"Bounds", SUB}}},
    // 212 to 220: predefined ids, checked against the predefined table below.
    {212, {{"\xB0", 3}, {"\xB9", 1}, {"i", 4}, {"e", 2}, {"\xA1", 5}}},
    {213,
     {{"round", 38}, {"floor", 36}, {"ceil", 37}, {"mod", 160}, {"-", S}, {"Re", 33}, {"Im", 34}, {"conj", 42},
      {"-", S}, {"min", 161}, {"max", 162}, {"-", S}, {"Newton", 169}, {"rand", 170}}},
    {214, {{"log", 32}, {"ln", 307}, {"exp", 291}, {"-", S}, {"d", 16}, {"Cint", 6}, {"-", S}, {"Gamma", 35}}},
    {215,
     {{"sin", 256}, {"cos", 257}, {"tan", 258}, {"csc", 260}, {"sec", 261}, {"cot", 262}, {"-", S},
      {"arcsin", 272}, {"arccos", 273}, {"arctan", 274}, {"arccsc", 276}, {"arcsec", 277}, {"arccot", 278}}},
    {216,
     {{"sinh", 288}, {"cosh", 289}, {"tanh", 290}, {"csch", 292}, {"sech", 293}, {"coth", 294}, {"-", S},
      {"arcsinh", 304}, {"arccosh", 305}, {"arctanh", 306}, {"arccsch", 308}, {"arcsech", 309}, {"arccoth", 310}}},
    {217,
     {{"PolarToRect", 128}, {"RectToPolar", 129}, {"CylToRect", 130}, {"RectToCyl", 131}, {"SphToRect", 132},
      {"RectToSph", 133}}},
    {218, {{"J", 48}, {"Y", 49}, {"I", 50}, {"K", 51}, {"Ai", 52}, {"Bi", 53}}},
    {219, {{"rows", 144}, {"cols", 146}, {"size", 145}}},
    {220,
     {{"xmin", 64}, {"xmax", 65}, {"ymin", 66}, {"ymax", 67}, {"xlow", 69}, {"xhigh", 68}, {"ylow", 70},
      {"yhigh", 71}, {"gscale", 72}}},
    {221, {{"New Math", 0x6641}, {"New Text", 0x6642}, {"New Line or Row", 0x6603}}},
    {222, {{"New Math", 0x6641}, {"New Text", 0x6642}, {"New Line or Row", 0x6603}}},
    {223, {{"Never", kEmbedNoFonts}, {"-", S}, {"All Fonts", kEmbedAllFonts}, {"Outline Fonts Only", kEmbedOutlineFontsOnly}}},
    {224, {{"From the System", kNamesFromSystem}, {"-", S}, {"From the Font Files", kNamesFromFontFiles}}},
    {225,
     {{"0", 0}, {"1", 1}, {"2", 2}, {"4", 4}, {"6", 6}, {"8", 8}, {"10", 10}, {"13", 13}, {"16", 16}}},
    {226,
     {{"10", 10}, {"13", 13}, {"16", 16}, {"20", 20}, {"23", 23}, {"26", 26}, {"29", 29}, {"33", 33}, {"36", 36},
      {"40", 40}, {"43", 43}}},
    {227,
     {{"Without Computed Points", 0}, {"With Computed Points", kSaveGraphCaches},
      {"With Points, in Copies Too", kSaveGraphCaches | kCopyGraphCaches}}},
    // The context menus: what each item runs is checked against its label in the display's tests.
    {228,
     {{"Cut", 301}, {"Copy", 302}, {"-", S}, {"Edit", SUB}, {"-", S}, {"Insert", SUB}, {"Insert Calculus", SUB},
      {"Insert Matrix", SUB}, {"Compute", SUB}}},
    {229,
     {{"Cut", 304}, {"Copy", 305}, {"Copy as Picture", 306}, {"Copy as Text", 307}, {"Paste", 308},
      {"Clear", 309}}},
    {230,
     {{"Subscript", 310}, {"Power", 311}, {"Square Root", 312}, {"Root", 313}, {"Absolute Value", 314}, {"-", S},
      {"Piecewise", 315}, {"Evaluate At", 316}}},
    {231,
     {{"Partial Derivative", 318}, {"Differential", 319}, {"-", S}, {"Definite Integral", 320}, {"Integral", 321},
      {"-", S}, {"Limit", 322}, {"Limit from Above", 323}, {"Limit from Below", 324}, {"-", S},
      {"Dot Product", 325}, {"Cross Product", 326}, {"-", S}, {"Sum", 327}, {"Product", 328}}},
    {232, {{"Matrix", 330}, {"Vector", 331}, {"-", S}, {"Add Row", 332}, {"Add Column", 333}, {"Delete", 334}}},
    {233,
     {{"Calculate", 336}, {"UnCalculate", 337}, {"Simplify", 338}, {"Expand Once", 339}, {"-", S}, {"Factor", 340},
      {"Collect", 341}, {"-", S}, {"Isolate", 342}, {"Transform", 343}, {"Move Over", 344}}},
    {234,
     {{"None", 0}, {"-", S}, {"Real", 1}, {"Integer", 2}, {"Positive", 3}, {"Complex", 4}, {"Boolean", 5},
      {"Matrix", 6}, {"-", S}, {"Calculate", 11}, {"Simplify", 12}, {"Expand Once", 13}, {"-", S}, {"Collect", 14},
      {"Factor", 15}, {"Isolate", 32}, {"Apply", 33}, {"Transform", 34}}},
    {235,
     {{"None", 0}, {"-", S}, {"Real", 1}, {"Integer", 2}, {"Positive", 3}, {"Complex", 4}, {"Boolean", 5},
      {"Matrix", 6}, {"-", S}, {"Calculate", 11}, {"Simplify", 12}, {"Expand Once", 13}, {"-", S}, {"Collect", 14},
      {"Factor", 15}, {"Isolate", 32}, {"Apply", 33}, {"Transform", 34}, {"-", S}, {"Symmetric", 35}}},
    {236,
     {{"Edit", 100}, {"-", S}, {"Comment Style", SUB}, {"Comment Font\xC9", 201}, {"Text Colour", SUB},
      {"Background Colour", SUB}, {"-", S}, {"Edit", SUB}}},
    {237,
     {{"Cut", 1}, {"Copy", 2}, {"Copy as Picture", 3}, {"Copy as Text", 4}, {"Paste", 5}, {"Clear", 6}}},
    // Standard type styles 3 (plain), 4 (bold), 5 (italic) and 12 (underlined).
    {238, {{"Plain", 203}, {"-", S}, {"Bold", 204}, {"Italic", 205}, {"Underlined", 206}}},
    {239,
     {{"White", 102}, {"Light Gray", 103}, {"Dark Gray", 104}, {"Black", 105}, {"-", S}, {"Red", 106},
      {"Orange", 107}, {"Yellow", 108}, {"Green", 109}, {"Cyan", 110}, {"Blue", 111}, {"Purple", 112},
      {"Magenta", 113}, {"-", S}, {"Gold", 114}, {"Brown", 115}, {"-", S}, {"Other\xC9", 116}}},
    {240,
     {{"Square Root", 606}, {"Root", 607}, {"-", S}, {"Insert", SUB}, {"Insert Calculus", SUB}, {"-", S},
      {"Delete", 605}}},
    {241, {{"Two-Sided", 608}, {"From Left", 610}, {"From Right", 611}}},
    {242, {{"Indefinite", 602}, {"Definite", 603}, {"Multiple", 604}, {"Contour", 613}, {"Surface", 614}}},
};

std::string Text(const oMenuItemResource& item) { return item.separator ? "-" : item.text; }

// Each row's text is the item's, and its value is the one the value table gives that item; a menu
// with an item that has no row fails.
TEST(PopupLabels, EveryItemOfEveryValueTableNamesItsValue) {
  int menus = 0;
  for (const Popup& p : kPopups) {
    SCOPED_TRACE(p.menu);
    const oMenuResource* menu = oFindMenuResource(p.menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->itemCount, static_cast<int>(p.items.size())) << "an item without a row, or a row too many";
    for (size_t i = 0; i < p.items.size() && static_cast<int>(i) < menu->itemCount; ++i) {
      const long item = static_cast<long>(i) + 1;
      EXPECT_EQ(Text(menu->items[i]), p.items[i].label) << "item " << item;
      int32_t value = 0;
      ASSERT_TRUE(mMenuTableValue(p.menu, item, &value)) << item;
      EXPECT_EQ(value, p.items[i].value) << p.items[i].label;
      EXPECT_EQ(menu->items[i].submenu != 0, value == SUB) << p.items[i].label;
    }
    ++menus;
  }
  // One row list per menu from 174 to 242, every one with a value table.
  EXPECT_EQ(menus, 242 - 174 + 1);
  for (int id = 174; id <= 242; ++id) EXPECT_NE(mMenuTables[id - kFirstTableMenu], nullptr) << id;
}

// The behaviour submenus name each predefined function or constant as it is typed.
TEST(PopupLabels, BehaviorItemsNameTheirPredefinedIds) {
  InitPredefTable();
  // Names the menu spells out where the typed name is a symbol.
  const std::map<int, std::string> spelled = {{35, "Gamma"}};
  int rows = 0;
  for (const PredefRow& row : IntrinTable) {
    if (row.menu < 212 || row.menu > 220) continue;
    ++rows;
    const oMenuResource* menu = oFindMenuResource(row.menu);
    ASSERT_NE(menu, nullptr);
    ASSERT_LE(row.item, menu->itemCount);
    const auto s = spelled.find(row.id);
    EXPECT_EQ(menu->items[row.item - 1].text, s != spelled.end() ? s->second : std::string(row.shortName)) << row.id;
    int32_t value = 0;
    ASSERT_TRUE(mMenuTableValue(row.menu, row.item, &value));
    EXPECT_EQ(value, row.id);
  }
  EXPECT_EQ(rows, kPredefRowCount);
  FreePredefTable();
}

// The numbers of subdivisions the numeric integration is given are the items' own numbers.
TEST(PopupLabels, SubdivisionItemsNameTheirNumbers) {
  for (int id : {225, 226}) {
    const oMenuResource* menu = oFindMenuResource(id);
    ASSERT_NE(menu, nullptr);
    for (long item = 1; item <= menu->itemCount; ++item) {
      int32_t value = 0;
      ASSERT_TRUE(mMenuTableValue(id, item, &value));
      EXPECT_EQ(menu->items[item - 1].text, std::to_string(value)) << id << "/" << item;
    }
  }
}

// The speed items name the rate the animation writers are given for their period.
TEST(PopupLabels, SpeedItemsNameTheRateOfTheirPeriod) {
  const oMenuResource* menu = oFindMenuResource(kAnimationSpeedMenu);
  ASSERT_NE(menu, nullptr);
  for (long item = 1; item <= menu->itemCount; ++item) {
    int32_t period = 0;
    ASSERT_TRUE(mMenuTableValue(kAnimationSpeedMenu, item, &period));
    const double rate = AnimationFramesPerSecond(period);
    const std::string expected =
        rate >= 1 ? std::to_string(static_cast<int>(rate)) + " per second" : "1 every " + std::to_string(static_cast<int>(1 / rate)) + " seconds";
    EXPECT_EQ(menu->items[item - 1].text, expected) << period;
  }
}

// Each optical style item gives the fill its label names: a subtracting or blending pen, a plain
// unshaded fill, then shading with plain, tinted or coloured lights.
TEST(PopupLabels, OpticalItemsDrawAsTheirLabelsSay) {
  const std::map<std::string, bool (*)(const OpticalStyle&)> says = {
      {"Subtractive", [](const OpticalStyle& o) { return o.penMode == kModeSubtract; }},
      {"Translucent", [](const OpticalStyle& o) { return o.penMode == kModeBlend; }},
      {"Flat", [](const OpticalStyle& o) { return o.penMode == kModeCopy && o.shading == 0; }},
      {"Shaded", [](const OpticalStyle& o) { return o.penMode == kModeCopy && o.shading != 0 && !o.tinted && !o.coloured; }},
      {"Tinted Lights", [](const OpticalStyle& o) { return o.shading != 0 && o.tinted && !o.coloured; }},
      {"Colored Lights", [](const OpticalStyle& o) { return o.shading != 0 && o.coloured && !o.tinted; }},
  };
  const oMenuResource* menu = oFindMenuResource(185);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->itemCount, static_cast<int>(says.size()));
  for (long item = 1; item <= menu->itemCount; ++item) {
    int32_t value = 0;
    ASSERT_TRUE(mMenuTableValue(185, item, &value));
    const auto check = says.find(menu->items[item - 1].text);
    ASSERT_NE(check, says.end()) << menu->items[item - 1].text;
    EXPECT_TRUE(check->second(OpticalStyleOf(value))) << check->first;
  }
}

// Each colour item, unpacked as a colour pop-up sets the colour beside it, is the colour its label
// names; "Other…" asks for a colour instead.
TEST(PopupLabels, ColorItemsUnpackToTheColorsTheyName) {
  struct Rgb {
    uint8_t r, g, b;
  };
  const std::map<std::string, Rgb> named = {
      {"White", {255, 255, 255}}, {"Light Gray", {170, 170, 170}}, {"Dark Gray", {85, 85, 85}}, {"Black", {0, 0, 0}},
      {"Red", {255, 0, 0}},       {"Orange", {255, 128, 0}},       {"Yellow", {255, 255, 0}},   {"Green", {0, 255, 0}},
      {"Cyan", {0, 255, 255}},    {"Blue", {0, 0, 255}},           {"Purple", {153, 0, 255}},   {"Magenta", {255, 0, 255}},
      {"Tan", {255, 170, 85}},    {"Brown", {128, 64, 0}},         {"Plum", {128, 64, 128}},
  };
  const oMenuResource* menu = oFindMenuResource(kColorMenu);
  ASSERT_NE(menu, nullptr);
  int colours = 0;
  for (long item = 1; item <= menu->itemCount; ++item) {
    const auto rgb = named.find(menu->items[item - 1].text);
    if (menu->items[item - 1].separator || rgb == named.end()) continue;
    ++colours;
    int32_t value = 0;
    ASSERT_TRUE(mMenuTableValue(kColorMenu, item, &value));
    oColor c{};
    oUnpackColor(&c, value);
    EXPECT_EQ(c.set, 0xFF) << rgb->first;
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{rgb->second.r, rgb->second.g, rgb->second.b})) << rgb->first;
  }
  EXPECT_EQ(colours, static_cast<int>(named.size()));
  EXPECT_STREQ(menu->items[menu->itemCount - 1].text, "Other\xC9");
}

// Each colour map item names the colours its map passes through from 0 to 1: the map starts at the
// first and ends at the last, and the others are met in order at the map's knots (v = 0, 1/4, ...
// 1), each knot taken as the nearest of the named colours.
TEST(PopupLabels, ColorMapItemsPassThroughTheColorsTheyName) {
  const std::map<std::string, std::vector<int>> named = {
      {"Black", {0, 0, 0}},      {"White", {255, 255, 255}},  {"Red", {255, 0, 0}},      {"Yellow", {255, 255, 0}},
      {"Blue", {0, 0, 255}},     {"Green", {0, 255, 0}},      {"Crimson", {220, 20, 60}}, {"Orange", {255, 128, 0}},
      {"Brown", {128, 64, 0}},   {"Gray", {128, 128, 128}},   {"Violet", {64, 0, 160}},
  };
  auto nearest = [&](const oColor& c) {
    std::string best;
    long bestDistance = -1;
    for (const auto& [name, rgb] : named) {
      const long dr = c.r - rgb[0], dg = c.g - rgb[1], db = c.b - rgb[2];
      const long d = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || d < bestDistance) best = name, bestDistance = d;
    }
    return best;
  };
  const oMenuResource* menu = oFindMenuResource(kColorMapMenu);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->itemCount, kColorMapCount);
  for (long item = 1; item <= menu->itemCount; ++item) {
    const std::string label = menu->items[item - 1].text;
    SCOPED_TRACE(label);
    std::vector<std::string> names;
    for (size_t from = 0, dash; from <= label.size(); from = dash + 1) {
      dash = std::min(label.find('-', from), label.size());
      names.push_back(label.substr(from, dash - from));
    }
    int32_t value = 0;
    ASSERT_TRUE(mMenuTableValue(kColorMapMenu, item, &value));
    std::vector<std::string> knots;
    for (int k = 0; k <= 4; ++k) {
      oColor c{};
      MapColor(value, k / 4.0, &c);
      knots.push_back(nearest(c));
    }
    EXPECT_EQ(knots.front(), names.front());
    EXPECT_EQ(knots.back(), names.back());
    size_t met = 0;
    for (const std::string& knot : knots)
      if (met < names.size() && knot == names[met]) ++met;
    EXPECT_EQ(met, names.size()) << "knots " << ::testing::PrintToString(knots);
  }
}

// The perspective items, from "Fish Eye" to "Very Slight", view from ever farther away (the value
// v picks distance v - 1 of the table the 3-D limits read); "None (Parallel)" has no distance.
TEST(PopupLabels, PerspectiveItemsViewFromFartherAsTheyWeaken) {
  const char* const strongestFirst[] = {"Fish Eye", "Extreme", "Strong", "Moderate", "Slight", "Very Slight"};
  const oMenuResource* menu = oFindMenuResource(kPerspectiveMenu);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->itemCount, 7);
  int32_t nearer = 0;
  for (long item = 1; item <= 7; ++item) {
    int32_t value = 0;
    ASSERT_TRUE(mMenuTableValue(kPerspectiveMenu, item, &value));
    ASSERT_TRUE(value >= 1 && value <= 7) << item;
    const int32_t distance = kPerspectiveDistance[value - 1];
    if (item == 7) {
      EXPECT_STREQ(menu->items[item - 1].text, "None (Parallel)");
      EXPECT_EQ(distance, 0);
      continue;
    }
    EXPECT_STREQ(menu->items[item - 1].text, strongestFirst[item - 1]);
    EXPECT_GT(distance, nearer) << strongestFirst[item - 1];
    nearer = distance;
  }
}

// The cropping items, from "None" to "Widest", give a 2-D graph ever wider margins on every side
// ("None" none at all) and a 3-D graph ever smaller magnification.
TEST(PopupLabels, CroppingItemsWidenTheMarginsInLabelOrder) {
  const char* const narrowestFirst[] = {"None", "Very Narrow", "Narrow", "Normal", "Wide", "Very Wide", "Widest"};
  const oMenuResource* menu = oFindMenuResource(kCroppingMenu);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->itemCount, 7);
  MarginSet narrower{-1, -1, -1, -1};
  int32_t larger = kMagnification[0] + 1;
  for (long item = 1; item <= 7; ++item) {
    SCOPED_TRACE(narrowestFirst[item - 1]);
    EXPECT_STREQ(menu->items[item - 1].text, narrowestFirst[item - 1]);
    int32_t value = 0;
    ASSERT_TRUE(mMenuTableValue(kCroppingMenu, item, &value));
    ASSERT_TRUE(value >= 1 && value <= 7);
    const MarginSet& m = mPad2D[value - 1];
    if (item == 1) {
      EXPECT_TRUE(m.top == 0 && m.left == 0 && m.bottom == 0 && m.right == 0);
    }
    EXPECT_TRUE(m.top > narrower.top && m.left > narrower.left && m.bottom > narrower.bottom && m.right > narrower.right);
    EXPECT_LT(kMagnification[value - 1], larger);
    narrower = m;
    larger = kMagnification[value - 1];
  }
}

}  // namespace
