// Notebook pages: the printing metrics, cutting rows of statements into page bands (with pages
// across for wide rows), the across labels and the header line's escapes.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Printing metrics, set by PrecalcPrinting.
extern int32_t PageSixteenPoints;    // device units per 16 points at the printer's resolution
extern int32_t PageWidth;            // printable width in those units
extern int32_t PageHeight;           // printable height less one header line
extern int32_t PageWidthScreenUnits;

constexpr int kErrInlinePageBreak = 13341;
constexpr int kErrPageTooSmall = 13342;

// One row of statements side by side, in absolute units: its top, the greatest bottom and right
// of its shown statements, whether its first statement is a page break, whether it holds an
// inline one (outline level 255), and where a page may end inside it without cutting a statement
// (the tops of the rows of its sections).
struct oPrintRow {
  int32_t top = 0, bottom = 0, right = 0;
  bool pageBreak = false;
  bool inlineBreak = false;
  std::vector<int32_t> cuts;
};

// A vertical page band: its first row, its first page number (from 0) and its vertical offset.
struct oPageBand {
  int32_t firstRow = 0, firstPage = 0, offset = 0;
};

struct oPagination {
  std::vector<oPageBand> bands;  // one per band, then the closing entry {rows, pages, offset}
  int32_t totalPages = 0;
  int32_t breakRow = -1;         // the row holding an inline page break (error 13341)
};

// Cuts rows into bands of at most pageHeight; a band taller than a page goes on over further
// pages, each ending at the last row top or cut that fits (or a full page when none does). 0,
// 13341 for an inline page break, or 13342 for a page of no width or height.
int oPaginate(const std::vector<oPrintRow>& rows, int32_t theoryBottom, int32_t pageWidth,
              int32_t pageHeight, oPagination* out);
// The band of a page (pages from 1): the last band whose first page is at most page - 1.
size_t oBandOfPage(const oPagination& p, int32_t page);

// "a".."z", "aa".."zz", ... up to five letters for n below 130; "-131" and on beyond.
std::string acrossstr(int32_t n);

struct oHeaderFields {
  int32_t across = 0;  // page across within the band, from 0
  int32_t band = 0;    // band, from 0
  std::string name;    // the notebook's file name
  std::time_t now = 0;
};
// The header template with ?? ?a ?d ?n ?p ?t replaced (any other ?x kept); cut at 256 characters.
std::string oExpandHeader(const std::string& templ, const oHeaderFields& f);
