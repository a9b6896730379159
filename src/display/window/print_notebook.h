// Notebook printing: printer metrics, a notebook laid out at the printer's scale and cut into
// pages with a header line, page markers in notebook windows, and page-break statements.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/obj.h"
#include "graphics/print/print_layout.h"

class FileView;
class oGraphPort;
class oWidget;

// Reads the printer and sets PageSixteenPoints, PageWidth, PageHeight and PageWidthScreenUnits;
// true when the job goes out as PostScript.
bool PrecalcPrinting();
void DoPageSetup();
// Prints the active notebook.
void PrintNotebook();
// The page callback: page from 1.
void DrawOnePage(oGraphPort* port, int32_t page);
// The rows of a laid-out main theory (absolute units) for pagination.
std::vector<oPrintRow> PrintRowsOf(Obj** main);
// The pages of the last notebook laid out for printing.
const oPagination& NotebookPages();
// Lays the active notebook out at the printer's scale and cuts it into pages; 0 or an error.
int PaginateNotebook(Obj** main);
// A font of a comment becomes a font of the PostScript job while pagination gathers them (nothing
// otherwise).
void IncludeCommentFont(int font);
// Page-width markers along the top and bottom of a notebook pane, drawn by exclusive-or.
void HilitePageMarkers(oWidget* view, int flag);
void InitPrintWide();
void DoNewPageBreak();
// Registers the printing commands and the print-wide dialog's set-up.
void InstallNotebookPrinting();
// The page markers of a file view in a phase of its drawing.
void PageMarkers(FileView* view, int phase);
// PrecalcPrinting with its defaults.
void PrecalcNotebookPrinting();
