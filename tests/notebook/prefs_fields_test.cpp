// The preference record in both directions, and the field readers under it.
#include <cstring>
#include <gtest/gtest.h>

#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "engine/manip_host_services.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/notebook_services.h"
#include "notebook/install.h"
#include "notebook/file/prefs.h"
#include "notebook_fixture.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/integrate.h"
#include "numeric/numeric_services.h"
#include "shell/menus/language.h"

namespace nbtest {
namespace {

using PrefsRecord = NotebookTest;

// Writes the record to a memory stream and returns it with LF line ends, so the result serves both
// as expected text and as input for ReadPrefs.
std::string PrefsText(const Prefs& p) {
  auto out = oNewOMemoryStream(512);
  WriteOutPrefs(&p, out.get());
  return Lf(out->finish());
}

// Reads a record (after its "~f") into ThePrefs; the error code.
short ReadPrefs(const std::string& record) {
  // PrefsText output starts with "~f", but rdPrefs begins after that mark, so the two characters
  // are cut off here.
  const std::string text = record.substr(2);
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  NbInStream stream(in.get());
  getstream = &stream;
  // The field readers take their input from the global getstream. Catching the error here means
  // the pointer is cleared on failure too, before the local stream it points to goes away.
  const short code = oCatchError([] { rdPrefs(nullptr); });
  getstream = nullptr;
  return code;
}

TEST_F(PrefsRecord, EveryFieldRoundTrips) {
  // The changes go into a copy, so the values found in ThePrefs after ReadPrefs must have come
  // through the text.
  Prefs p = *ThePrefs;
  p.largeSize = 20, p.normalSize = 14, p.smallSize = 11, p.notation = 4, p.palette = 2, p.autoCasing = 0;
  std::snprintf(p.fontName, sizeof p.fontName, "Helvetica");
  p.digits = 8, p.switch2 = 1, p.constants.counter = 123456, p.noRedraw = 1, p.styleChoice = 2, p.pageWidth = 500;
  std::snprintf(p.constants.realPrefix, sizeof p.constants.realPrefix, "q");
  std::snprintf(p.pageHeader, sizeof p.pageHeader, "a\tb \"quoted\" and a header longer than sixty characters in all");
  p.keyBindings[2] = 0x1234, p.replay = 0, p.graphSwitches[3] = 1, p.rulerUnit = 3, p.plotColor = 0x123456;
  p.autoSave = 1, p.graphSetting = 77, p.switch5 = 1, p.graphLimits[0] = -5, p.graphLimits[1] = 10;
  p.graphLimits[2] = 20, p.graphLimits[3] = 30, p.graphLimits[4] = 40, p.quietClick = 0, p.cacheSwitch = 3;
  p.setting1 = 16, p.keyOptions = 1, p.newGraphOption = 1, p.graphCheck9 = 1, p.graphCheck10 = 1, p.setting2 = 7, p.switch8 = 0, p.symbolFont = 0, p.printSwitches[0] = 1;
  const std::string text = PrefsText(p);
  EXPECT_NE(text.find("\"Times\" 12 ? ? "), std::string::npos);
  // A tab (9) is written as \aj and a double quote (34 = 2 * 16 + 2) as \cc: two letters counted
  // from a, the first worth sixteen.
  EXPECT_NE(text.find("a\\ajb \\cc"), std::string::npos);
  // The long header is broken by a backslash and a line end; the comparison of pageHeader below
  // shows that the reader joins it again.
  EXPECT_NE(text.find("\\\n"), std::string::npos);
  // Eight "? " pairs and the line end make the 17 characters compared.
  EXPECT_EQ(text.substr(text.size() - 17), "? ? ? ? ? ? ? ? \n");
  ASSERT_EQ(ReadPrefs(text), 0);
  // Comparing the texts covers each field that is written; the checks after it compare values,
  // which would also catch a field lost in the writing.
  EXPECT_EQ(PrefsText(*ThePrefs), text);
  EXPECT_STREQ(ThePrefs->pageHeader, p.pageHeader);
  EXPECT_EQ(ThePrefs->plotColor, 0x123456u);
  EXPECT_EQ(ThePrefs->graphLimits[3], 30);
  // setting1 is 16 but appears as 31: the four switches set to 1 beside it add 8 + 4 + 2 + 1 in
  // the same number.
  EXPECT_NE(text.find(" 3 31 7 0 "), std::string::npos) << "cache switch, setting 1 with every bit, setting 2";
}

TEST_F(PrefsRecord, OldRecordsTakeTheDefaultsOfWhatTheyLack) {
  Prefs p = *ThePrefs;
  // These fields get values other than the defaults expected below, so a default found after
  // reading cannot have come from p.
  p.keyBindings[0] = 0;
  p.replay = 0, p.plotColor = 0x111111, p.quietClick = 0;
  std::string text = PrefsText(p);
  // The marker is six characters long, so the cut falls right after it and the fields that
  // followed are replaced by a short tail.
  text = text.substr(0, text.find("? 1 0 ") + 6) + "1 2 3 4 5 \n";  // the rest of the line is ignored
  ASSERT_EQ(ReadPrefs(text), 0);
  EXPECT_EQ(ThePrefs->keyBindings[0], 0x6641);
  EXPECT_EQ(ThePrefs->keyBindings[2], 0x6603);
  EXPECT_EQ(ThePrefs->plotColor, kDefaultPlotColor);
  EXPECT_EQ(ThePrefs->replay, 1);
  EXPECT_EQ(ThePrefs->quietClick, 1);
  EXPECT_EQ(ThePrefs->cacheSwitch, 1);
}

TEST_F(PrefsRecord, FieldsAreMendedOrRefusedAsTheRecordSays) {
  const std::string base = PrefsText(*ThePrefs);
  // Replaces the first occurrence in a fresh copy of base, so the cases do not build on each
  // other. The text looked for must occur in base, else std::string::replace throws.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string t = base;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // 14 and 17 are accepted but both become 15, while 20 further down is refused.
  for (const char* digits : {"14 0 c", "17 0 c"}) {
    ASSERT_EQ(ReadPrefs(with("15 0 c", digits)), 0) << digits;
    EXPECT_EQ(ThePrefs->digits, 15);
  }
  // A "?" for the prefix yields "k", and the width 12 is read without error but replaced by the
  // default.
  ASSERT_EQ(ReadPrefs(with("k 468\n", "? 12\n")), 0);
  EXPECT_EQ(ThePrefs->pageWidth, kDefaultPageWidth);
  EXPECT_STREQ(ThePrefs->constants.otherPrefix, "k");
  // One line end more after the width has its own error code; a number out of bounds or a record
  // that stops early gives kErrBadInput.
  EXPECT_EQ(ReadPrefs(with("468\n", "468\n\n")), kErrHeaderLineEnd);
  EXPECT_EQ(ReadPrefs(with("15 0 c", "20 0 c")), kErrBadInput);
  EXPECT_EQ(ReadPrefs("~f? 12"), kErrBadInput);
}

// Whatever a record gave, the record written reads back strictly to the same prefs.
TEST_F(PrefsRecord, StringFieldsAreWrittenAsTheStrictReaderReadsThem) {
  const std::string base = PrefsText(*ThePrefs);
  struct Case {
    const char* from;
    const char* to;
  };
  // An empty first prefix, a second one with a blank, a bare token with a quote inside it, and an
  // empty third prefix.
  for (const Case& c : {Case{"15 0 c n", "15 0 \"\" n"}, Case{"15 0 c n", "15 0 c \"a b\""},
                        Case{"15 0 c n", "15 0 q\"r n"}, Case{" k 468", " \"\" 468"}}) {
    std::string text = base;
    text.replace(text.find(c.from), std::strlen(c.from), c.to);
    ASSERT_EQ(ReadPrefs(text), 0) << c.to;
    const std::string written = PrefsText(*ThePrefs);
    // A copy is needed because the second read overwrites ThePrefs.
    const Prefs first = *ThePrefs;
    ASSERT_EQ(ReadPrefs(written), 0) << written;
    EXPECT_EQ(PrefsText(*ThePrefs), written);
    // Equal texts alone would not show two different prefixes being written alike, so the values
    // are compared too.
    EXPECT_STREQ(ThePrefs->constants.realPrefix, first.constants.realPrefix) << c.to;
    EXPECT_STREQ(ThePrefs->constants.integerPrefix, first.constants.integerPrefix) << c.to;
    EXPECT_STREQ(ThePrefs->constants.otherPrefix, first.constants.otherPrefix) << c.to;
  }
  // A font name with a double quote: as one token it reads back as it was; with a blank as well,
  // it cannot be written as it is, and loses its quotes once.
  for (const char* name : {"Ti\"mes", "My \"Font\""}) {
    Prefs p = *ThePrefs;
    std::snprintf(p.fontName, sizeof p.fontName, "%s", name);
    const std::string written = PrefsText(p);
    ASSERT_EQ(ReadPrefs(written), 0) << written;
    EXPECT_EQ(PrefsText(*ThePrefs), written);
    EXPECT_STREQ(ThePrefs->fontName, std::strchr(name, ' ') ? "My Font" : name);
  }
}

TEST_F(PrefsRecord, FieldReadersHonourRangesAndTheEndOfInput) {
  // Like ReadPrefs, but runs any reader calls on the text, so that single field readers can be
  // tried alone.
  auto read = [](const std::string& text, auto&& body) {
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    NbInStream stream(in.get());
    getstream = &stream;
    const short code = oCatchError(body);
    getstream = nullptr;
    return code;
  };
  int16_t v = 0;
  // "?" gives 1, the lower bound here; v starts at 0, so a value left unset would show.
  EXPECT_EQ(read("? ", [&] { v = GetShort(1, 10); }), 0);
  EXPECT_EQ(v, 1);
  // Blanks and line ends before a number are skipped, so the error comes from 11 being above 10;
  // in the next case the input ends before any number.
  EXPECT_EQ(read(" \n 11", [&] { v = GetShort(1, 10); }), kErrBadInput);
  EXPECT_EQ(read("   \n  ", [&] { v = GetShort(1, 10); }), kErrBadInput);
  EXPECT_EQ(read("1234567890123 ", [&] { GetShort(0, 10); }), kErrBadInput);
  // The x stuck to the closing quote is dropped: the next token is "rest".
  EXPECT_EQ(read("\"a b\"x rest", [&] { EXPECT_EQ(LayoutString(), "a b"); EXPECT_EQ(GetToken(9), "rest"); }), 0);
  EXPECT_EQ(read("\"never closed", [&] { LayoutString(); }), kErrBadInput);
  // ReadNewData(2) returns the text through the second colon, without the blank and the tilde, and
  // leaves the position alone: GetToken still finds "a".
  EXPECT_EQ(read("a ~b:c:d", [&] {
              EXPECT_EQ(ReadNewData(2), "ab:c:");
              EXPECT_EQ(GetToken(9), "a");
            }),
            0);
  // Lenient reading clamps instead of refusing: 11 and the fourteen-digit number both become 10.
  // SetUp turns the flag off again for the next test.
  LenientReading = true;
  EXPECT_EQ(read("11 99999999999999 ", [&] {
              EXPECT_EQ(GetShort(1, 10), 10);
              EXPECT_EQ(GetShort(1, 10), 10);
            }),
            0);
}

TEST_F(PrefsRecord, ArbitraryConstantsAreNamedAndCountedByTheActiveNotebooksRecord) {
  InstalledNotebookServices installed;
  std::string text = PrefsText(*ThePrefs);
  // The counter starts at 41 and is shared by the kinds, so the 'i' constant gets 41, the 'v'
  // constant 42, and 43 is left in the record.
  text.replace(text.find("c n 100 "), 8, "r m 41 ");
  text.replace(text.find(" k 468"), 6, " q 468");
  ASSERT_EQ(ReadPrefs(text), 0);
  Declare("m", kKindConstant, MainTheory);
  Declare("q", kKindConstant, MainTheory);
  struct Case {
    char kind;
    const char* name;
    uint32_t subscript;
  } cases[] = {{'i', "m", 41}, {'v', "q", 42}};
  for (const Case& c : cases) {
    Obj** constant = nullptr;
    ASSERT_EQ(oCatchError([&] { constant = NewArbitraryConstant(c.kind); }), 0) << c.name;
    EXPECT_EQ((*constant)->type, '_');
    // The first operand leads through GetVarDef to the declaration holding the name; the second is
    // the subscript.
    EXPECT_STREQ(ObjText(SubObj(GetVarDef(SubObj(constant, 0)), 0)), c.name);
    EXPECT_EQ(ObjInt(SubObj(constant, 1)), c.subscript);
    DisposeObj(constant);
  }
  // The counter moved on in the notebook's own record, so the file keeps it.
  EXPECT_EQ(ThePrefs->constants.counter, 43);
  EXPECT_NE(PrefsText(*ThePrefs).find("r m 43 "), std::string::npos);
  // Without an active notebook there is no record to take a name or counter from, and making a
  // constant ends in kErrUserAbort.
  ResetActiveNotebook();
  EXPECT_EQ(gNotebookServices.ArbitraryConstantPrefs(), nullptr);
  EXPECT_EQ(oCatchError([] { NewArbitraryConstant('r'); }), kErrUserAbort);
  // Restores what SetUp had established before TearDown runs.
  SetActiveNotebook(notebook);
}

}  // namespace
TEST_F(PrefsRecord, OutsideEnglishAFontReadDifferentlyGivesWayToTheSystemFont) {
  EXPECT_EQ(LanguageCategoryOf("en"), 'r');
  EXPECT_EQ(LanguageCategoryOf("de"), 'w');
  EXPECT_EQ(LanguageCategoryOf("ja"), 'j');
  EXPECT_EQ(LanguageCategoryOf("zh"), 'a');
  EXPECT_EQ(LanguageCategoryOf("ru"), 'x');
  EXPECT_EQ(LanguageCategoryOf("sv"), 'w');
  Prefs p{};
  DefaultPrefs(&p);
  // Kept before the name is overwritten, to compare with what category 'j' puts in place of
  // Symbol.
  const std::string system = p.fontName;
  std::strcpy(p.fontName, "Symbol");
  oSetLanguageCategory('r');
  PrecalcFonts(&p);
  EXPECT_STREQ(p.fontName, "Symbol");
  oSetLanguageCategory('j');
  PrecalcFonts(&p);
  EXPECT_EQ(std::string(p.fontName), system);
  // The category is held outside p and would otherwise stay 'j' for later tests.
  oSetLanguageCategory(0);
}

TEST_F(PrefsRecord, IntegrationAndDefinitionsTakeTheirSettingsFromTheActiveNotebook) {
  InstalledNotebookServices installed;
  // Stops the test here if the service is missing, since the call below goes through this pointer.
  ASSERT_NE(gNumericServices.IntegrationPreferences, nullptr);
  ThePrefs->numeric1 = 20;
  ThePrefs->numeric2 = 3;
  ThePrefs->numeric3 = 1e-6;
  ThePrefs->numeric5 = 0.5;
  IntegrationSettings settings;
  gNumericServices.IntegrationPreferences(&settings);
  EXPECT_EQ(settings.maxDepth, 20);
  EXPECT_EQ(settings.minDepth, 3);
  EXPECT_EQ(settings.tolerance[0], 1e-6);
  // This test does not set the middle tolerance, so 1e-4 is what the notebook already had; the
  // outer two come from numeric3 and numeric5.
  EXPECT_EQ(settings.tolerance[1], 1e-4);
  EXPECT_EQ(settings.tolerance[2], 0.5);
  // Automatic definitions follow the Definitions menu's switch, on in new notebooks.
  ASSERT_NE(gNotebookServices.AutoDefinitions, nullptr);
  // Flipping the switch after installation shows that the service reads the preference at each
  // call.
  ThePrefs->switch7 = 1;
  EXPECT_TRUE(gNotebookServices.AutoDefinitions());
  ThePrefs->switch7 = 0;
  EXPECT_FALSE(gNotebookServices.AutoDefinitions());
}

}  // namespace nbtest
