// The predefined-function table: size, sample rows, name lookups and inverse ids.
#include <gtest/gtest.h>
#include <set>

#include "foundation/knowledge/predefined_table.h"
#include "foundation/shell_services.h"

namespace {

// Checks the table of predefined functions and the lookups that go from token to id, from id to
// name and from id to inverse. The fixture builds the table before each test and frees it
// afterwards, since the lookups read that shared global table. Some tests also change global
// state, a row's name or a shell hook, and put it back themselves. Failed lookups have their own
// results: -1 for an id, "normal" for a short name and an empty string for a long one.
class PredefTable : public ::testing::Test {
 protected:
  void SetUp() override { InitPredefTable(); }
  void TearDown() override { FreePredefTable(); }
};

TEST_F(PredefTable, SeventyRowsWithDistinctIdsAndEveryShortNameFilled) {
  EXPECT_EQ(IntrinTable.size(), 70u);
  std::set<int> ids;
  for (const PredefRow& row : IntrinTable) {
    ids.insert(row.id);
    ASSERT_NE(row.shortName, nullptr) << row.id;
    EXPECT_STRNE(row.shortName, "") << row.id;
  }
  // A set drops duplicates, so a repeated id would leave fewer than 70 entries.
  EXPECT_EQ(ids.size(), 70u);
}

TEST_F(PredefTable, SampleRowsAsTranscribed) {
  struct Case { int row; short menu, item; int kind, id, string; const char* name; };
  const Case cases[] = {
      {0, 212, 2, kKindConstant, 1, 0, "\xB9"},   {2, 212, 1, kKindConstant, 3, 0, "\xB0"},
      {4, 212, 5, kKindConstant, 5, 0, "\xA1"},   {8, 213, 4, kKindFunction, 160, 260, "mod"},
      {17, 214, 2, kKindFunction, 307, 262, "ln"}, {19, 214, 8, kKindFunction, 35, 0, "\xED"},
      {20, 214, 5, kKindOperator, 16, 0, "d"},    {22, 215, 1, kKindFunction, 256, 263, "sin"},
      {40, 216, 8, kKindFunction, 304, 281, "arcsinh"}, {54, 219, 3, kKindFunction, 145, 259, "size"},
      {59, 220, 5, kKindConstant, 69, 247, "xlow"}, {60, 220, 6, kKindConstant, 68, 246, "xhigh"},
      {63, 220, 9, kKindConstant, 72, 250, "gscale"}, {69, 218, 6, kKindFunction, 53, 0, "Bi"},
  };
  for (const Case& c : cases) {
    // Rows are addressed by position, which does not follow the ids: row 59 has id 69 and row 60
    // has id 68.
    const PredefRow& row = IntrinTable[static_cast<size_t>(c.row)];
    EXPECT_EQ(row.menu, c.menu) << c.row;
    EXPECT_EQ(row.item, c.item) << c.row;
    EXPECT_EQ(row.kind, c.kind) << c.row;
    EXPECT_EQ(row.id, c.id) << c.row;
    EXPECT_EQ(row.stringNumber, c.string) << c.row;
    EXPECT_STREQ(row.shortName, c.name) << c.row;
  }
}

TEST_F(PredefTable, NameToIdReadsNumbersNamesAndNormal) {
  struct Case { const char* token; int id; };
  const Case cases[] = {
      {"307", 307}, {"normal", 0}, {"0", 0}, {"sin", 256}, {"e", 2}, {"Cint", 6},
      {"3071", -1},   // four digits read, not an id of the table
      {"30712", -1},  // only four digits count: 3071
      {"2567", -1}, {"999", -1}, {"tangent", -1}, {"", -1},
      {"16x", 16},  // reading stops at the first non-digit
  };
  // 0 and -1 must stay apart: "normal" and "0" are valid tokens that give 0, while -1 means the
  // token was not recognised.
  for (const Case& c : cases) EXPECT_EQ(NameToID(c.token), c.id) << c.token;
}

TEST_F(PredefTable, LookupShortnameFillsInTableOrder) {
  int a = 0, b = 0, c = 0;
  // The three outputs are filled from the first on, and unused ones are set to -1, replacing the
  // zeros they start with.
  LookupShortname("nothing", &a, &b, &c);
  EXPECT_EQ(a, -1); EXPECT_EQ(b, -1); EXPECT_EQ(c, -1);
  LookupShortname("ln", &a, &b, &c);
  EXPECT_EQ(a, 307); EXPECT_EQ(b, -1); EXPECT_EQ(c, -1);
  // Two rows sharing a name arrive in table order.
  const char* saved = IntrinTable[65].shortName;
  // Gives row 65, whose id is 49, the name of the row with id 48. The old pointer is put back
  // straight after the lookup, before the checks.
  IntrinTable[65].shortName = "J";
  LookupShortname("J", &a, &b, &c);
  IntrinTable[65].shortName = saved;
  EXPECT_EQ(a, 48); EXPECT_EQ(b, 49); EXPECT_EQ(c, -1);
}

TEST_F(PredefTable, ShortAndLongNames) {
  EXPECT_EQ(IDToShortName(274), "arctan");
  EXPECT_EQ(IDToShortName(999), "normal");
  EXPECT_EQ(IDToLongName(999), "");
  // The code packs the menu above the low eight bits and the item into them: 214 * 256 + 3 = 54787
  // is taken apart again as 214/3.
  gShellHooks.menuTitle = [](long code) { return std::to_string(code >> 8) + "/" + std::to_string(code & 255); };
  EXPECT_EQ(IDToLongName(291), "214/3");
  gShellHooks.menuTitle = nullptr;
}

TEST_F(PredefTable, InversesAndIsolationFlags) {
  struct Case { int id, inverse, flags; };
  const Case cases[] = {
      {256, 272, 25}, {272, 256, 0}, {260, 276, 25}, {257, 273, 9}, {261, 277, 9}, {258, 274, 5},
      {262, 278, 5},  {291, 307, 3}, {307, 291, 0},  {289, 305, 8}, {293, 309, 8}, {288, 304, 0},
      {128, 129, 37}, {129, 128, 0}, {130, 131, 69}, {132, 133, 129}, {133, 132, 0},
      {32, -1, 0},    {1, -1, 0},    {48, -1, 0},    {16, -1, 0},
  };
  for (const Case& c : cases) {
    // The starting values differ from the answer for "no inverse", which is -1 and 0, so a call
    // that left its outputs untouched would fail.
    int inverse = 0, flags = -1;
    ArcInfo(c.id, &inverse, &flags);
    EXPECT_EQ(inverse, c.inverse) << c.id;
    EXPECT_EQ(flags, c.flags) << c.id;
  }
}

}  // namespace
