// The port interface: asserting defaults, the current-port discipline and word wrap.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_ports.h"
#include "graphics/ports/port_ref.h"
#include "graphics/fonts/word_wrap.h"
#include "graphics/ports/zone_ops.h"

namespace {

// Exercises ports through recording fakes instead of a screen: a RecordingPort logs its set and
// unset calls and the strings drawn on it, and tests compare those logs. A plain oGraphPort is
// used to show that its unimplemented operations die with a label. Much of the state is global:
// currentport and mThePlatformPort, which the CurrentPort fixture clears before its tests, and
// odwwHeight, where word wrapping leaves the height it reached. The wrapping tests use a font
// engine with 5-unit characters, so each break can be worked out by hand.
TEST(Ports, MeasurePortFactorySetsUnit) {
  // The expected units are scale / 16 rounded to the nearest whole number: 24 / 16 = 1.5 gives 2
  // and 267 / 16 = 16.7 gives 17.
  struct {
    int32_t scale, unit;
  } cases[] = {{16, 1}, {24, 2}, {267, 17}};
  for (auto& c : cases) {
    oMeasurePort* port = oNewMeasurePort(c.scale, 1);
    EXPECT_EQ(port->unit, c.unit);
    EXPECT_TRUE(port->measureOnly);
    delete port;
  }
}

TEST(Ports, DrawStringAndStartLineUseTheDeluxeForms) {
  RecordingPort port;
  port.fore = oRed;
  // The short form names neither colour nor mode; the line must arrive with the port's fore colour
  // and kModeOr.
  port.drawString("x", 0, 3, 4);
  ASSERT_EQ(port.lines.size(), 1u);
  EXPECT_TRUE(oSameColor(port.lines[0].colour, oRed));
  EXPECT_EQ(port.lines[0].mode, kModeOr);
  EXPECT_FALSE(port.saveIsOK(0, 0, nullptr));
}

TEST(PortsDeathTest, EveryUnimplementedOperationAssertsWithItsLabel) {
  struct Case {
    const char* label;
    std::function<void(oGraphPort&)> call;
  };
  oZone z{0, 0, 1, 1, 0, 0};
  oPoint pt{0, 0};
  // The label is not always the name of the method called: drawString reports drawDeluxeString,
  // startLine reports startDeluxeLine and stretchImage reports strImage. A changed label breaks
  // the match below.
  const Case cases[] = {
      {"oGr::unsetPort", [](oGraphPort& p) { p.unsetPort(); }},
      {"oGr::setPort", [](oGraphPort& p) { p.setPort(); }},
      {"oGr::drawDeluxeString", [](oGraphPort& p) { p.drawString("a", 0, 0, 0); }},
      {"oGr::drawRotatedString", [](oGraphPort& p) { p.drawRotatedString("a", 0, 0, 0, &oBlack, 1, 0); }},
      {"oGr::drawAsianString", [](oGraphPort& p) { p.drawAsianString(nullptr, 0, 0, 0, &oBlack, 1, 0); }},
      {"oGr::startDeluxeLine", [](oGraphPort& p) { p.startLine(1); }},
      {"oGr::moveTo", [](oGraphPort& p) { p.moveTo(0, 0); }},
      {"oGr::move", [](oGraphPort& p) { p.move(0, 0); }},
      {"oGr::lineTo", [](oGraphPort& p) { p.lineTo(0, 0); }},
      {"oGr::line", [](oGraphPort& p) { p.line(0, 0); }},
      {"oGr::dotAt", [](oGraphPort& p) { p.dotAt(0, 0); }},
      {"oGr::endLine", [](oGraphPort& p) { p.endLine(); }},
      {"oGr::paintZone", [&](oGraphPort& p) { p.paintZone(&z, &oBlack); }},
      {"oGr::eraseZone", [&](oGraphPort& p) { p.eraseZone(&z); }},
      {"oGr::eraseArea", [](oGraphPort& p) { p.eraseArea(nullptr); }},
      {"oGr::paintPolygon", [&](oGraphPort& p) { p.paintPolygon(1, &pt, nullptr, 0, 0, 0); }},
      {"oGr::frameZone", [&](oGraphPort& p) { p.frameZone(&z, 1, &oBlack, 0, 0); }},
      {"oGr::paintCircle", [&](oGraphPort& p) { p.paintCircle(&z); }},
      {"oGr::integralSign", [&](oGraphPort& p) { p.integralSign(&z, 1, 1, 0, 1, 0); }},
      {"oGr::paintHorn", [&](oGraphPort& p) { p.paintHorn(&z, 1, 1, 0); }},
      {"oGr::savePix", [](oGraphPort& p) { p.savePix(0, 0, nullptr); }},
      {"oGr::restorePix", [](oGraphPort& p) { p.restorePix(0, 0, nullptr); }},
      {"oGr::restoreStretch", [&](oGraphPort& p) { p.restoreStretch(&z, nullptr); }},
      {"oGr::restoreColorize", [](oGraphPort& p) { p.restoreColorize(0, 0, nullptr, nullptr, nullptr); }},
      {"oGr::drawImage", [&](oGraphPort& p) { p.drawImage(0x1000, &z, nullptr, nullptr, 1); }},
      {"oGr::strImage", [&](oGraphPort& p) { p.stretchImage(0x1000, &z); }},
      {"oGr::clipToZone", [&](oGraphPort& p) { p.clipToZone(&z); }},
      {"oGr::setColors", [](oGraphPort& p) { p.setColors(nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    oGraphPort port;
    // Each call runs in a child process, so its death does not end the loop. The label is matched
    // as a regular expression against what the child wrote to stderr.
    EXPECT_DEATH(c.call(port), std::string("Orvanta assertion: ") + c.label) << c.label;
  }
}

class CurrentPort : public ::testing::Test {
 protected:
  void SetUp() override {
    currentport = nullptr;
    mThePlatformPort = nullptr;
    a.name = "a";
    b.name = "b";
  }
  // Runs before the members a and b are destroyed, so the global does not point to a dead port.
  void TearDown() override { currentport = nullptr; }
  RecordingPort a, b;
};

TEST_F(CurrentPort, SettingTwiceSetsOnce) {
  mSetThePort(&a);
  mSetThePort(&a);
  // One entry only: setting the port that is already current must not reach it again.
  EXPECT_EQ(a.calls, (std::vector<std::string>{"a.set"}));
  EXPECT_EQ(currentport, &a);
}

TEST_F(CurrentPort, PreviousPortIsUnsetBeforeTheNextIsSet) {
  std::vector<std::string> order;
  mSetThePort(&a);
  mSetThePort(&b);
  EXPECT_EQ(a.calls, (std::vector<std::string>{"a.set", "a.unset"}));
  EXPECT_EQ(b.calls, (std::vector<std::string>{"b.set"}));
  EXPECT_EQ(currentport, &b);
}

TEST_F(CurrentPort, DeletingTheCurrentPortLeavesNone) {
  auto* p = new RecordingPort;
  mSetThePort(p);
  // Destroying the port has to clear currentport; otherwise the reset below would try to unset a
  // freed object.
  delete p;
  EXPECT_EQ(currentport, nullptr);
  mResetThePort();  // nothing to unset
  EXPECT_EQ(currentport, nullptr);
}

TEST(PortRef, DeletingAPortEmptiesEveryReferenceToItAndNoOther) {
  auto* doomed = new RecordingPort;
  RecordingPort kept;
  // References are declared after kept, so they are destroyed before it when the test ends.
  oPortRef<oGraphPort> global = doomed;
  oPortRef<oMeasurePort> other = &kept;
  {
    oPortRef<oMeasurePort> saved = global;  // a scope's copy, gone before the port
  }
  oPortRef<oMeasurePort> savedA = doomed;
  // Held by a unique_ptr so that this reference can be destroyed at a chosen moment, while those
  // made before and after it are still linked.
  auto savedB = std::make_unique<oPortRef<oGraphPort>>(global);
  oPortRef<oMeasurePort> savedC = doomed;
  savedB.reset();  // unlinked from the middle of the list
  delete doomed;
  // The three surviving references have two different types, and the one port's deletion must
  // reach them all.
  EXPECT_EQ(global.get(), nullptr);
  EXPECT_EQ(savedA.get(), nullptr);
  EXPECT_EQ(savedC.get(), nullptr);
  EXPECT_EQ(other.get(), &kept);
  // An emptied reference stays usable and can be pointed at another port.
  global = &kept;
  EXPECT_EQ(global->scale, kept.scale);
}

TEST_F(CurrentPort, MeasureOnlyPortsLeaveTheCurrentPortAlone) {
  mSetThePort(&a);
  oMeasurePort* measuring = oNewMeasurePort(267, 1);
  // A measure-only port has nothing to draw on, so a stays current and its surface stays the
  // platform port.
  mSetAPortLikeThis(measuring);
  EXPECT_EQ(currentport, &a);
  EXPECT_EQ(mThePlatformPort, &a.surface);
  mThePlatformPort = nullptr;  // the platform moved on: measuring falls back to the scratch port
  mSetAnyPort();
  EXPECT_EQ(mThePlatformPort, mMiscGrafPort);
  delete measuring;
}

class WordWrap : public ::testing::Test {
 protected:
  FixedFontEngine engine{5};
  // Declared after the engine, so the scope ends before the engine it refers to is destroyed.
  FontEngineScope scope{&engine};
  RecordingPort port;
  int font = 0;
  int32_t spacing = 0, ascent = 0;
  void SetUp() override {
    oFontID id{kTimesFamily, 12, 0};
    font = oGetFontIndex(&id, 12);
    // Spacing and ascent are read from the font, so the tests can state positions in lines instead
    // of fixed numbers.
    spacing = oGetMetrics(font, 16)->lineSpacing;
    ascent = oGetMetrics(font, 16)->ascent;
  }
};

TEST_F(WordWrap, LineEndsSplitLinesAndHeightCountsThreeMore) {
  oZone z{10, 20, 200, 300, 0, 0};
  oDrawWordWrap(&port, "ab\r\ncd", font, &z);
  // The pair \r\n counts as one line end; counting both characters would give an empty line in
  // between.
  ASSERT_EQ(port.lines.size(), 2u);
  EXPECT_EQ(port.lines[0].text, "ab");
  EXPECT_EQ(port.lines[1].text, "cd");
  EXPECT_EQ(port.lines[1].x, 10);
  // The second baseline lies one line spacing below the zone's top of 20, plus the ascent.
  EXPECT_EQ(port.lines[1].y, 20 + spacing + ascent);
  // One completed line plus three gives 4 here, because no line end follows "cd". In the
  // hundred-line test all 100 lines count, which gives 103.
  EXPECT_EQ(odwwHeight, 20 + 4 * spacing);
}

TEST_F(WordWrap, BreaksAtTheLastBlankThatFits) {
  oZone z{0, 0, 50, 100, 0, 0};  // ten characters
  oDrawWordWrapDeluxe(&port, "aaaa bbbb cccc", font, &z, &oBlue, 0);
  // Fifty units hold ten characters. "aaaa bbbb " fills them exactly and the first c no longer
  // fits, so the line ends at the second blank, which is not drawn.
  ASSERT_EQ(port.lines.size(), 2u);
  EXPECT_EQ(port.lines[0].text, "aaaa bbbb");
  EXPECT_EQ(port.lines[1].text, "cccc");
  EXPECT_TRUE(oSameColor(port.lines[0].colour, oBlue));
  EXPECT_EQ(port.lines[0].mode, 0);
}

TEST_F(WordWrap, StopsAfterAHundredLines) {
  std::string text;
  // 150 lines, well over the limit of 100; the rest of the text is dropped.
  for (int i = 0; i < 150; ++i) text += "x\r";
  oZone z{0, 7, 100, 100, 0, 0};
  oDrawWordWrap(&port, text.c_str(), font, &z);
  EXPECT_EQ(port.lines.size(), 100u);
  EXPECT_EQ(odwwHeight, 7 + 103 * spacing);
}

TEST_F(WordWrap, LongWordSplitsInProportionAtAnEvenCount) {
  const std::string word(30, 'w');  // 150 units
  oZone z{0, 0, 100, 100, 0, 0};
  oDrawWordWrap(&port, word.c_str(), font, &z);
  ASSERT_EQ(port.lines.size(), 2u);
  // The split is by proportion: 30 characters * 100 / 150 units = 20, which is already even. The
  // other 10 take 50 units and fit.
  EXPECT_EQ(port.lines[0].text.size(), 20u);
  EXPECT_EQ(port.lines[1].text.size(), 10u);
}

TEST_F(WordWrap, ZoneNarrowerThanACharacterStillTakesOnePerLine) {
  // With the left edge at 10 the widths are 3, 0 and -10. One character must be taken per line
  // even so, or the wrapping would never advance. Empty text still draws one empty line, and a
  // leading blank gets a line of its own.
  struct {
    int32_t right;  // the zone's left is 10
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {13, "abc", {"a", "b", "c"}},  // narrower than one 5-unit character
      {10, "ab", {"a", "b"}},        // no width at all
      {0, "ab", {"a", "b"}},         // inverted zone
      {0, "", {""}},
      {0, " a", {" ", "a"}},
  };
  for (auto& c : cases) {
    RecordingPort out;
    oZone z{10, 0, c.right, 100, 0, 0};
    oDrawWordWrap(&out, c.text, font, &z);
    std::vector<std::string> drawn;
    for (auto& l : out.lines) drawn.push_back(l.text);
    EXPECT_EQ(drawn, c.lines) << c.right << " '" << c.text << "'";
  }
}

}  // namespace
