// Notebook printing: metrics, layout at the printer's scale, pagination, the page callback with
// its header line, page markers and page-break statements.
#include "display/window/print_notebook.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

#include "display/commands/commands.h"
#include "display/statements/comment_view.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/statements/invalidation.h"
#include "display/window/notebook_view.h"
#include "display/commands/quick_ref_card.h"
#include "display/math/size_draw.h"
#include "editor/layout/doc_fonts.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/notebook_services.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/undo_services.h"
#include "graphics/fonts/fonts.h"
#include "graphics/print/print_session.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "notebook/outline/outline.h"
#include "notebook/file/statements.h"
#include "shell/neighbour_services.h"
#include "shell/windows/widget.h"

namespace {

oPagination gPages;
int gHeaderFont = -1;
std::string gPrintName;
Notebook* gPrinting = nullptr;

std::string NameOf(Notebook* nb) {
  if (!nb || nb->viewCount == 0) return "";
  if (auto* view = dynamic_cast<FileView*>(nb->views[0]); view && !view->file.empty()) {
    const size_t slash = view->file.find_last_of('/');
    return slash == std::string::npos ? view->file : view->file.substr(slash + 1);
  }
  std::string title;
  nb->views[0]->getTitle(&title);
  return title;
}

bool Shown(Obj** s) { return !((*s)->flags & kObjHidden) && ((*s)->flags & kObjSizeValid); }

// Statements of the main theory, in rows.
template <class F>
void ForEachRow(Obj** main, F&& f) {
  const int n = (*main)->count;
  for (int i = FirstProp(main); i < n;) {
    const int next = std::max(i + 1, NextPropRow(main, i));
    f(i, next);
    i = next;
  }
}

// Statement icons on paper when bit 0 of the notebook's icon mode is set, graph icons when bit 2 is.
void PrintIcons(const oDisplayPrefs* prefs) {
  dShowIcons = (prefs->iconMode & 1) != 0;
  gShowIcons = (prefs->iconMode & 4) != 0;
}

// The tops of the rows inside the sections of s, at every depth: a page may end there without
// cutting a statement.
void SectionCuts(Obj** s, std::vector<int32_t>* cuts) {
  if ((*s)->type != 'T') return;
  ForEachRow(s, [&](int first, int end) {
    bool any = false;
    int32_t top = 0;
    for (int i = first; i < end; ++i) {
      Obj** c = SubObj(s, i);
      if (!Shown(c)) continue;
      const int32_t t = AbsoluteZone(c).top;
      top = any ? std::min(top, t) : t;
      any = true;
      SectionCuts(c, cuts);
    }
    if (any) cuts->push_back(top);
  });
}

// True while pagination gathers the fonts of the comments for the PostScript job.
bool gGatheringCommentFonts = false;

// Gathering lasts for the scope, also when an error leaves it.
struct CommentFontGathering {
  CommentFontGathering() { gGatheringCommentFonts = true; }
  ~CommentFontGathering() { gGatheringCommentFonts = false; }
  CommentFontGathering(const CommentFontGathering&) = delete;
  CommentFontGathering& operator=(const CommentFontGathering&) = delete;
};

// The fonts of every comment, in the sections too, become fonts of the PostScript job.
void IncludeCommentFonts(Obj** theory) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    const unsigned char type = (*s)->type;
    if (type == 'Q') CollectDocFonts(CommentTextOf(s));
    else if (type == 'T' || type == 'G' || type == 'Z') IncludeCommentFonts(s);
  }
}

// The page width in screen units, a page of 600 when the printer gives none that makes sense.
int32_t MarkerWidth() {
  const int32_t w = PageWidthScreenUnits;
  return w <= 99 || w > 25000 ? 600 : w;
}

// A short mark down from the top and up from the bottom of the view at every page boundary right
// of the notebook's left edge, drawn by exclusive-or: drawn twice, they are gone.
void DrawPageMarkers(oWidget* view, int32_t w) {
  auto* file = dynamic_cast<FileView*>(view);
  Obj** main = file && file->notebook ? file->notebook->mainTheory : MainTheory;
  if (!main) return;
  oDisplayStateGuard guard;
  SetSizePort(view);  // the metrics of the view's own scale
  const int32_t left = (*main)->zone.left;
  const oZone z = view->zone;
  int64_t k = std::max<int64_t>(1, (int64_t(-left) + w - 1) / w);
  view->startGhostLine(dQuarter);
  for (int64_t x = left + k * w; x < z.right; x = left + ++k * w) {
    view->moveTo(int32_t(x), z.top);
    view->line(0, dFour);
    view->moveTo(int32_t(x), z.bottom);
    view->line(0, -dFour);
  }
  view->endLine();
}

}  // namespace

// Phase 0 takes away the markers shown, with the width they were drawn with; phase 1 draws them
// at the current page width. So a page setup between the two never leaves stray marks.
void PageMarkers(FileView* view, int phase) {
  if (phase == 0) {
    if (view->markerWidth) DrawPageMarkers(view, view->markerWidth);
    view->markerWidth = 0;
  } else if (!view->markerWidth) {
    view->markerWidth = MarkerWidth();
    DrawPageMarkers(view, view->markerWidth);
  }
}

bool PrecalcPrinting() {
  oPoint size{};
  int32_t resolution = 72;
  oZone paper{};
  bool postscript = false, known = false;
  oGetPrinterInfo(true, &size, &resolution, &paper, &postscript, &known);
  PageSixteenPoints = (2 * resolution + 4) / 9;
  PageWidth = size.x;
  PageHeight = size.y - PageSixteenPoints;
  PageWidthScreenUnits = PageSixteenPoints > 0 ? int32_t(int64_t(PageWidth) * oScreenSixteenPoints / PageSixteenPoints) : 0;
  return postscript;
}

void DoPageSetup() {
  oDoPageSetup();
  PrecalcPrinting();
}

std::vector<oPrintRow> PrintRowsOf(Obj** main) {
  std::vector<oPrintRow> rows;
  ForEachRow(main, [&](int first, int end) {
    oPrintRow row;
    Obj** head = SubObj(main, first);
    const oZone hz = AbsoluteZone(head);
    row.top = row.bottom = hz.top;
    row.pageBreak = (*head)->type == 'B';
    for (int i = first; i < end; ++i) {
      Obj** s = SubObj(main, i);
      if ((*s)->type == 'B' && i > first && (*s)->level == kInlineLevel) row.inlineBreak = true;
      if (!Shown(s)) continue;
      const oZone z = AbsoluteZone(s);
      row.bottom = std::max(row.bottom, z.bottom);
      row.right = std::max(row.right, z.right);
      SectionCuts(s, &row.cuts);
    }
    std::sort(row.cuts.begin(), row.cuts.end());
    rows.push_back(std::move(row));
  });
  return rows;
}

const oPagination& NotebookPages() { return gPages; }

void IncludeCommentFont(int font) {
  if (gGatheringCommentFonts) opsIncludeDocFont(font);
}

int PaginateNotebook(Obj** main) {
  Notebook* nb = GetObjNotebook(main);
  const bool postscript = PrecalcPrinting();
  std::unique_ptr<oMeasurePort> measure(oNewMeasurePort(PageSixteenPoints, postscript));
  if (nb) DeSizeNotebook(nb);
  oZone zone{};
  {
    oDisplayStateGuard guard;
    SetUpdatePrefs(NotebookDisplayPrefs(nb));
    PrintIcons(NotebookDisplayPrefs(nb));
    SetSizePort(measure.get());
    SizeTree(main, kMainLevel);
    const oZone z = (*main)->zone;
    OffsetObj(main, kNotebookMargin - z.left, kNotebookMargin - z.top);
    zone = (*main)->zone;
  }
  const int err = oPaginate(PrintRowsOf(main), zone.bottom, PageWidth, PageHeight, &gPages);
  if (err == kErrInlinePageBreak) {
    // The statement of the row that holds the inline break.
    int row = 0;
    ForEachRow(main, [&](int first, int end) {
      if (row++ != gPages.breakRow) return;
      for (int i = first; i < end; ++i)
        if ((*SubObj(main, i))->type == 'B' && i > first && gNotebookServices.SelectOnly)
          gNotebookServices.SelectOnly(SubObj(main, i));
    });
  }
  oDisplayPrefs* prefs = NotebookDisplayPrefs(nb);
  opsResetDocFonts();
  opsIncludeDocFont(prefs->plain[0]);
  opsIncludeDocFont(prefs->italic[0]);
  if (oUseTessark) opsIncludeDocFont(prefs->symbol[0]);
  {
    CommentFontGathering gathering;
    IncludeCommentFonts(main);
  }
  gHeaderFont = prefs->plain[0];
  return err;
}

void DrawOnePage(oGraphPort* port, int32_t page) {
  if (!gPrinting || gPages.bands.size() < 2) return;
  Obj** main = gPrinting->mainTheory;
  const size_t b = oBandOfPage(gPages, page);
  const oPageBand& band = gPages.bands[b];
  const oPageBand& next = gPages.bands[b + 1];
  const int32_t across = page - 1 - band.firstPage;
  const int32_t horoffset = across * PageWidth;
  oHeaderFields fields;
  fields.across = across;
  fields.band = int32_t(b);
  fields.name = gPrintName;
  fields.now = std::time(nullptr);
  const std::string header = oExpandHeader(gPrinting->prefs.pageHeader, fields);
  // Half the header line down, and no less than the font's ascent: a large text size keeps the
  // header's letters inside the printable area.
  const oFontMetrics* metrics = oGetMetrics(gHeaderFont, port->scale);
  const int32_t baseline = std::max(PageSixteenPoints / 2 + 4, metrics ? metrics->ascent : 0);
  port->drawString(header.c_str(), gHeaderFont, port->zone.left + PageSixteenPoints / 4, port->zone.top + baseline);
  // A band ends where the next one starts, but the gap before a row that begins a new page belongs
  // to no page: what lies in it (marks a little below a row) is not printed below the page's end.
  const int32_t height = std::min(next.offset - band.offset, PageHeight);
  const oZone area{0, PageSixteenPoints, PageWidth, PageSixteenPoints + height, 0, 0};
  const oZone placed = (*main)->zone;
  {
    oDisplayStateGuard guard;
    SetUpdatePrefs(NotebookDisplayPrefs(gPrinting));
    PrintIcons(NotebookDisplayPrefs(gPrinting));
    SetDrawPort(port);
    VisDrawArea = area;
    port->clipToZone(&area);
    const oPoint origin{placed.left - horoffset, placed.top + PageSixteenPoints - band.offset};
    DrawMainTheory(main, &origin);
    port->clipToZone(nullptr);
  }
  OffsetObj(main, placed.left - (*main)->zone.left, placed.top - (*main)->zone.top);
}

void PrintNotebook() {
  Notebook* nb = ActiveNotebook;
  if (!nb || !nb->mainTheory) return;
  HiliteSelection(false);
  gPrintName = NameOf(nb);
  if (!oDoPrintingDialog(true, gPrintName.c_str())) return;
  // The screen's icons, sizes and drawing come back however printing ends.
  struct Restore {
    Notebook* nb;
    bool icons = dShowIcons, graphIcons = gShowIcons;
    ~Restore() {
      dShowIcons = icons;
      gShowIcons = graphIcons;
      gPrinting = nullptr;
      DeSizeNotebook(nb);
      for (int i = 0; i < nb->viewCount; ++i) nb->views[i]->invalidate(nullptr);
    }
  } restore{nb};
  const int err = PaginateNotebook(nb->mainTheory);
  if (err) oError(short(err));
  const int32_t width = (*nb->mainTheory)->zone.right - (*nb->mainTheory)->zone.left;
  const int32_t across = PageWidth > 0 ? (width + PageWidth - 1) / PageWidth : 1;
  if (across > 1) {
    PrintWideAnswers answers{};
    if (DoPrintWideDialog(&answers) != 1) return;
  }
  gPrinting = nb;
  oPrintPages(true, gPrintName.c_str(), gPages.totalPages, DrawOnePage);
}

void HilitePageMarkers(oWidget* view, int /*flag*/) {
  if (view) DrawPageMarkers(view, MarkerWidth());
}

void InitPrintWide() {
  // Item 3's own text holds "%d" where the number of pages across goes.
  std::string text = oGetDText(3);
  const int32_t width = MainTheory ? (*MainTheory)->zone.right - (*MainTheory)->zone.left : 0;
  const int32_t across = PageWidth > 0 ? (width + PageWidth - 1) / PageWidth : 1;
  if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(across));
  oSetDText(3, text.c_str());
}

void DoNewPageBreak() {
  if (!ActiveNotebook || !MainTheory) return;
  Obj** anchor = nullptr;
  if (gNotebookServices.SelectedObjects) {
    const std::vector<Obj**> selected = gNotebookServices.SelectedObjects();
    if (!selected.empty()) anchor = selected.front();
  }
  if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(false);
  ZeroTheSel();
  Obj** brk = NewPageBreak();
  InsertProp(brk, anchor);
  if (gDisplayServices.LiteDeSize) gDisplayServices.LiteDeSize(brk);
  if (gUndoServices.ResetUndo) gUndoServices.ResetUndo();
  if (gUndoServices.UndoSavePropIns) gUndoServices.UndoSavePropIns(brk);
  if (gNotebookServices.SelectOnly) gNotebookServices.SelectOnly(brk);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
  ActiveNotebook->changed = 1;
  ++ActiveNotebook->changeCount;
  for (int i = 0; i < ActiveNotebook->viewCount; ++i) ActiveNotebook->views[i]->invalidate(nullptr);
}

void PrecalcNotebookPrinting() { PrecalcPrinting(); }

void InstallNotebookPrinting() {
  SetCommandAction("PrintNotebook", [](long, long) { PrintNotebook(); });
  SetCommandAction("DoPageSetup", [](long, long) { DoPageSetup(); });
  SetCommandAction("DoNewPageBreak", [](long, long) { DoNewPageBreak(); });
}
