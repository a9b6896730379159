// Notebook pages: bands, page breaks, pages across, tall rows, across labels and header escapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/print/print_layout.h"

namespace {

// Checks pagination as plain arithmetic on row positions, without a printer. Rows go into
// oPaginate with the bottom, page width and page height, and come back as bands holding a first
// row, a first page counted from 0 and a vertical offset. The list ends with a closing band that
// carries the row count, the total pages and the bottom, so there is one band more than there are
// printed bands. Header text and the labels for pages across are tested separately at the end.
oPrintRow Row(int32_t top, int32_t bottom, int32_t right = 100, bool pageBreak = false,
             std::vector<int32_t> cuts = {}) {
  return {top, bottom, right, pageBreak, false, std::move(cuts)};
}

TEST(Pagination, RowsFillBandsAndBreaksEndThem) {
  // Pages are 100 high and 200 wide. Rows of 60 cannot share a band, as 120 exceeds 100. The page
  // break row 1 belongs to the band it ends, so the next starts at row 2. A row 250 wide needs two
  // pages across, which moves the following first page from 0 to 2.
  struct Case {
    const char* name;
    std::vector<oPrintRow> rows;
    int32_t bottom, width;
    std::vector<int32_t> firstRows, firstPages;
    int32_t pages;
  } cases[] = {
      {"shorter than a page", {Row(0, 40), Row(40, 90)}, 90, 200, {0, 2}, {0, 1}, 1},
      {"next row would not fit", {Row(0, 60), Row(60, 120), Row(120, 180)}, 180, 200, {0, 1, 2, 3}, {0, 1, 2, 3}, 3},
      {"page break ends its band", {Row(0, 10), Row(10, 12, 100, true), Row(12, 30)}, 30, 200, {0, 2, 3}, {0, 1, 2}, 2},
      {"two pages wide", {Row(0, 40, 250)}, 40, 200, {0, 1}, {0, 2}, 2},
      {"a tall row prints as several pages", {Row(0, 250)}, 250, 200, {0, 0, 0, 1}, {0, 1, 2, 3}, 3},
      {"nothing to print", {}, 0, 200, {0}, {0}, 0},
  };
  for (const Case& c : cases) {
    oPagination p;
    ASSERT_EQ(oPaginate(c.rows, c.bottom, c.width, 100, &p), 0) << c.name;
    std::vector<int32_t> rows, pages;
    for (const oPageBand& b : p.bands) {
      rows.push_back(b.firstRow);
      pages.push_back(b.firstPage);
    }
    EXPECT_EQ(rows, c.firstRows) << c.name;
    EXPECT_EQ(pages, c.firstPages) << c.name;
    EXPECT_EQ(p.totalPages, c.pages) << c.name;
  }
}

TEST(Pagination, TallRowsMoveDownAPageAtATimeAndPagesFindTheirBand) {
  oPagination p;
  ASSERT_EQ(oPaginate({Row(8, 258, 250)}, 258, 200, 100, &p), 0);
  ASSERT_EQ(p.bands.size(), 4u);
  EXPECT_EQ(p.bands[0].offset, 8);
  EXPECT_EQ(p.bands[1].offset, 108);
  EXPECT_EQ(p.bands[2].offset, 208);
  EXPECT_EQ(p.bands[3].offset, 258);
  EXPECT_EQ(p.totalPages, 6);  // two across each
  // Pages are asked for from 1 while firstPage counts from 0: page 3 has index 2, where band 1
  // starts.
  EXPECT_EQ(oBandOfPage(p, 1), 0u);
  EXPECT_EQ(oBandOfPage(p, 2), 0u);
  EXPECT_EQ(oBandOfPage(p, 3), 1u);
  EXPECT_EQ(oBandOfPage(p, 6), 2u);
}

TEST(Pagination, TallSectionsEndTheirPagesBetweenStatements) {
  // In the first case the page from 0 may reach 100, so it ends at 90, and the one from 90 may
  // reach 190, so it ends at 160. The remaining 90 units fit, so the cut at 210 is not used. In
  // the second, 150 is out of reach and the page runs its full 100. A cut exactly at the limit
  // still fits.
  struct Case {
    const char* name;
    oPrintRow row;
    std::vector<int32_t> offsets;
  } cases[] = {
      {"at the last row top that fits", Row(0, 250, 100, false, {40, 90, 160, 210}), {0, 90, 160, 250}},
      {"a full page where no row top fits", Row(0, 250, 100, false, {150}), {0, 100, 150, 250}},
      {"a cut at the page's very foot", Row(0, 200, 100, false, {100}), {0, 100, 200}},
  };
  for (const Case& c : cases) {
    oPagination p;
    ASSERT_EQ(oPaginate({c.row}, c.row.bottom, 200, 100, &p), 0) << c.name;
    std::vector<int32_t> offsets;
    for (const oPageBand& b : p.bands) offsets.push_back(b.offset);
    EXPECT_EQ(offsets, c.offsets) << c.name;
    EXPECT_EQ(p.totalPages, int32_t(c.offsets.size()) - 1) << c.name;
  }
}

TEST(Pagination, InlineBreaksAndEmptyPagesAreErrors) {
  oPagination p;
  std::vector<oPrintRow> rows{Row(0, 10), Row(10, 20)};
  rows[1].inlineBreak = true;
  EXPECT_EQ(oPaginate(rows, 20, 200, 100, &p), kErrInlinePageBreak);
  EXPECT_EQ(p.breakRow, 1);
  EXPECT_EQ(oPaginate({Row(0, 10)}, 10, 200, 0, &p), kErrPageTooSmall);
  EXPECT_EQ(oPaginate({Row(0, 10)}, 10, -5, 100, &p), kErrPageTooSmall);
}

TEST(PrintHeader, AcrossLabelsAndEscapes) {
  // The letter is n % 26, repeated n / 26 + 1 times: 51 gives z twice. Beyond five letters the
  // label becomes a minus sign and n + 1, so 130 gives -131.
  const std::pair<int32_t, const char*> labels[] = {
      {0, "a"}, {25, "z"}, {26, "aa"}, {51, "zz"}, {129, "zzzzz"}, {130, "-131"}};
  for (auto [n, want] : labels) EXPECT_EQ(acrossstr(n), want) << n;
  oHeaderFields f;
  f.across = 1;
  f.band = 0;
  f.name = "Notes.vdr";
  // Band 0 prints as page 1 and across 1 as b. A doubled question mark gives one, while an unknown
  // escape and a lone mark at the end stay as they are.
  EXPECT_EQ(oExpandHeader("?n page ?p?a ?? ?x ?", f), "Notes.vdr page 1b ? ?x ?");
  EXPECT_FALSE(oExpandHeader("?d", f).empty());
  f.name = std::string(300, 'n');
  // The expanded header is cut at 256 characters, here within the 300-letter name.
  EXPECT_EQ(oExpandHeader("?n tail", f).size(), 256u);
}

}  // namespace
