// Paragraphs of comments: cutting a comment's text in two at a selection and joining the text of
// two comments, across single paragraphs and galleys.
#include "notebook/comments/comment_paragraphs.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/nodes/matrix.h"
#include "editor/layout/paragraph.h"
#include "editor/editing/selection.h"
#include "editor/nodes/template.h"
#include "editor/nodes/word.h"
#include "foundation/objects/tree.h"
#include "notebook/comments/comments.h"

namespace {

// A one-column matrix whose first cell is a paragraph: the body of a galley.
eMatrix* GalleyMatrix(eExpr* node) {
  auto* m = dynamic_cast<eMatrix*>(node);
  return m && m->columns == 1 && m->rows > 0 && dynamic_cast<eDxString*>(m->get(0)) ? m : nullptr;
}

eMatrix* GalleyOf(Obj** comment) {
  eExpr* root = CommentRoot(comment);
  return IsGalley(root) ? static_cast<eMatrix*>(root->get(0)) : nullptr;
}

// Inserts rows at row `at` of m; returns the matrix that took m's place.
eMatrix* InsertRows(eMatrix* m, int at, const std::vector<eString*>& rows) {
  if (rows.empty()) return m;
  m->replaceRow(at, at, static_cast<int>(rows.size()));
  eMatrix* fresh = TheNewMatrix;
  for (size_t i = 0; i < rows.size(); ++i) fresh->setMat(at + static_cast<int>(i), 0, rows[i]);
  return fresh;
}

std::vector<eString*> TakeRows(eMatrix* m) {
  std::vector<eString*> rows;
  for (int r = 0; r < m->rows; ++r) rows.push_back(m->takeMat(r, 0));
  return rows;
}

// A row holding nothing but a nested galley gives way to that galley's rows.
eMatrix* SpliceNested(eMatrix* m) {
  for (int r = 0; r < m->rows;) {
    eString* cell = m->getMat(r, 0);
    eMatrix* nested = cell && cell->count == 1 ? GalleyMatrix(cell->get(0)) : nullptr;
    if (!nested) {
      ++r;
      continue;
    }
    const std::vector<eString*> rows = TakeRows(nested);
    m->replaceRow(r, r + 1, 0);
    m = InsertRows(TheNewMatrix, r, rows);
  }
  return m;
}

// A galley of one paragraph becomes that paragraph.
void Unwrap(Obj** comment) {
  eMatrix* m = GalleyOf(comment);
  if (m && m->rows == 1) SetCommentRoot(comment, m->takeMat(0, 0));
}

// Cuts the word of the cut at its offsets into up to three words, so that the cut covers whole
// children of the paragraph.
void CutWord(CommentCut* cut) {
  auto* word = static_cast<eWord*>(cut->word);
  const int n = word->length;
  const int a = std::clamp(cut->start, 0, n), b = std::clamp(cut->end, a, n);
  const int at = word->index;
  cut->word = nullptr;
  if (word->isAsian()) {
    cut->start = cut->end = at + (b >= n ? 1 : 0);
    return;
  }
  const std::string text(word->text(), static_cast<size_t>(n));
  const std::string pieces[3] = {text.substr(0, a), text.substr(a, b - a), text.substr(b)};
  std::vector<eExpr*> nodes;
  for (const std::string& piece : pieces)
    if (!piece.empty()) nodes.push_back(eNewWordLike(word, piece.c_str(), 0));
  eString* row = static_cast<eString*>(word->parent)->replace(at, at + 1, static_cast<int>(nodes.size()));
  for (size_t i = 0; i < nodes.size(); ++i) row->set(at + static_cast<int>(i), nodes[i]);
  cut->paragraph = static_cast<eDxString*>(row);
  cut->start = at + (a > 0 ? 1 : 0);
  cut->end = cut->start + (b > a ? 1 : 0);
}

}  // namespace

void NormaliseGalley(Obj** comment) {
  auto* root = dynamic_cast<eString*>(CommentRoot(comment));
  if (!root) return;
  int g = 0;
  while (g < root->count && !GalleyMatrix(root->get(g))) ++g;
  if (g == root->count) return;
  eMatrix* m = SpliceNested(GalleyMatrix(root->get(g)));
  if (root->count == 1) return;
  std::vector<eString*> front, back;
  for (int i = 0; i < root->count; ++i) {
    if (i == g) continue;
    eExpr* child = root->take(i);
    if (eMatrix* other = GalleyMatrix(child)) {
      for (eString* row : TakeRows(other)) back.push_back(row);
      delete child;
      continue;
    }
    eDxString* paragraph = eNewDxString(root, 1);
    paragraph->set(0, child);
    (i < g ? front : back).push_back(paragraph);
  }
  eExpr* galley = root->take(g);
  root = root->replace(0, root->count, 1);
  root->set(0, galley);
  m = InsertRows(static_cast<eMatrix*>(galley), 0, front);
  InsertRows(m, m->rows, back);
}

CommentCut FindCommentCut(Obj** comment, const esel& sel) {
  CommentCut cut;
  eExpr* root = CommentRoot(comment);
  eExpr* node = sel.expr;
  if (!node) return cut;
  auto* word = dynamic_cast<eWord*>(node);
  auto* dx = dynamic_cast<eDxString*>(word ? word->parent : node);
  if (!dx) return cut;
  if (dx != root) {
    eMatrix* m = GalleyOf(comment);
    if (!m || dx->parent != m) return cut;
    cut.row = dx->index;
  } else if (IsGalley(root)) {
    return cut;
  }
  const int limit = word ? word->length : dx->count;
  cut.paragraph = dx;
  cut.word = word;
  cut.start = std::clamp<int>(std::min(sel.a, sel.b), 0, limit);
  cut.end = std::clamp<int>(std::max(sel.a, sel.b), 0, limit);
  return cut;
}

Obj** SplitCommentText(Obj** comment, CommentCut cut, eExpr** caretRow) {
  if (cut.word) CutWord(&cut);
  Obj** upper = DupObj(comment);
  (*upper)->flags &= static_cast<uint16_t>(~(kObjCollapsed | kObjCollapseLocked));
  eString* kept;
  if (cut.row < 0) {
    auto* above = static_cast<eString*>(CommentRoot(upper));
    above->replace(cut.start, above->count, 0);
    kept = cut.paragraph->replace(0, cut.end, 0);
  } else {
    eMatrix* top = GalleyOf(upper);
    eString* above = top->getMat(cut.row, 0);
    above->replace(cut.start, above->count, 0);
    top->replaceRow(cut.row + 1, top->rows, 0);
    kept = cut.paragraph->replace(0, cut.end, 0);
    GalleyOf(comment)->replaceRow(0, cut.row, 0);
  }
  Unwrap(upper);
  Unwrap(comment);
  if (caretRow) *caretRow = kept;
  return upper;
}

eExpr* JoinCommentText(Obj** previous, Obj** comment, int* caret) {
  *caret = 0;
  eMatrix* above = GalleyOf(previous);
  eMatrix* below = GalleyOf(comment);
  // The comment's text moves out whole; an empty paragraph stands in its place.
  std::unique_ptr<eExpr> text(CommentData(comment)->text->take(0));
  SetCommentRoot(comment, eNewDxString(nullptr, 0));
  if (above && below) {
    const int n = above->rows;
    return InsertRows(above, n, TakeRows(below))->get(n);
  }
  if (below) {
    // The paragraph above becomes the galley's first row, and the galley the comment's text.
    auto* first = static_cast<eString*>(CommentData(previous)->text->take(0));
    SetCommentRoot(previous, text.release());
    return InsertRows(below, 0, {first})->get(1);
  }
  auto* paragraph = static_cast<eString*>(text.release());
  if (above) {
    eMatrix* m = InsertRows(above, above->rows, {paragraph});
    return m->get(m->rows - 1);
  }
  auto* row = static_cast<eString*>(CommentRoot(previous));
  *caret = row->count;
  return eString::replaceString(row, row->count, row->count, paragraph);
}
