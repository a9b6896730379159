// Extraction, selection colours, typing a text and the editor's copy commands.
#include "editor/editing/edit_copy.h"

#include <memory>
#include <string>

#include "editor/encoding/catalogue_writer.h"
#include "editor/editing/commands.h"
#include "editor/editing/edit_hooks.h"
#include "editor/editor_services.h"
#include "editor/encoding/encoding_writer.h"
#include "editor/nodes/expr.h"
#include "editor/encoding/expr_picture.h"
#include "editor/layout/layout.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/ufo.h"
#include "editor/nodes/word.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/objects/errors.h"
#include "foundation/service_call.h"
#include "foundation/streams/streams.h"
#include "graphics/fonts/fonts.h"
#include "graphics/pictures/ufo.h"

// Moves material between the expression tree and the clipboard, and applies colours and typed text
// to selections. A copy starts in eDoCopy, which joins extracted pieces of the context's
// selections into one temporary row; that row then leaves as a picture or as text. Extracted and
// duplicated nodes are cut from their cohorts before they are handed on. The tree walks keep their
// state in file-level variables, so one walk must finish before the next begins.
int32_t oClipUFObase = 0, oClipUFOmath = 0, oClipUFOfontsize = 0;

eExpr* eExtract(esel* sel) {
  if (!sel || !sel->expr) return nullptr;
  eExpr* copy = sel->expr->extract(sel);
  if (copy) copy->severCohorts(copy, 0);
  return copy;
}

// The node must not be null, since there is no check here as there is in eExtract.
eExpr* eDuplicate(eExpr* node) {
  eExpr* copy = node->dupExpr();
  copy->severCohorts(copy, 0);
  return copy;
}

namespace {

// A matrix selection spans two ranges, a to b and c to d, and counts as a caret as soon as either
// is empty.
bool isCaret(const esel* sel) { return sel->a == sel->b || (sel->expr->isMatrix() && sel->c == sel->d); }

// The colour for new material at a caret at pos in node.
int caretColour(eExpr* node, int pos) {
  // Position 0 of a word in a row belongs to the row, so the question is passed up with the word's
  // index as the position. A word at index 2 thus yields the colour of child 1, the one before the
  // caret.
  if (node->isWord()) {
    if (pos > 0 || !node->parent || !node->parent->isString()) return node->colour;
    return caretColour(node->parent, node->index);
  }
  if (node->isString()) {
    if (pos > 0 && node->get(pos - 1)) return node->get(pos - 1)->colour;
    if (node->count > 0 && node->get(0)) return node->get(0)->colour;
    return node->colour;
  }
  return node->colour;
}

// Stays -1 until the walk meets a node; the callbacks capture nothing, so their state has to live
// outside them.
int metColour = -1;
unsigned char newColour = 0;

}  // namespace

int GetSelColor(esel* sel) {
  // A colour chosen for typing outranks whatever the selection holds.
  if (TheExprContext && TheExprContext->typingColour != -1) return TheExprContext->typingColour;
  if (!sel || !sel->expr) return 0;
  if (isCaret(sel)) return caretColour(sel->expr, sel->a);
  // The first node visited decides, so a selection of mixed colours reports just that one; a walk
  // that meets no node gives 0.
  metColour = -1;
  sel->expr->traverseSel(sel, 0, 1, [](eExpr* n) {
    if (metColour < 0) metColour = n->colour;
  }, nullptr, nullptr);
  return metColour < 0 ? 0 : metColour;
}

void SetColor(esel* sel, int code) {
  newColour = static_cast<unsigned char>(code & 255);
  sel->expr->traverseSel(sel, 1, 1, [](eExpr* n) {
    if (n->colour == newColour) return;
    n->colour = newColour;
    if (n->isDxString()) eInvalAbove(n);
  }, nullptr, nullptr);
  // Copied first, so that eSelectSel does not receive a pointer to the global itself.
  const esel result = InsertedSel;
  eSelectSel(&result);
  if (result.expr) PostModify(result.expr);
}

void eInsertText(const char* text, long length) {
  PreBulkModify();
  // A destructor ends the bulk edit, so it is closed even if a command throws.
  struct EndBulk {
    ~EndBulk() { PostBulkModify(); }
  } endBulk;
  for (long i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 32) continue;
    if (oFirstAsianByte(static_cast<char>(byte))) {
      // A lead byte at the very end has no partner: it is dropped.
      if (i + 1 >= length) break;
      const auto trail = static_cast<unsigned char>(text[++i]);
      ProcessAsianKeystroke(static_cast<unsigned short>(byte << 8 | trail));
      continue;
    }
    eUserCommand(byte, 0);
  }
}

namespace {

// The selections copied side by side into one new row; null when nothing is selected.
eExpr* collectSelections() {
  if (!TheExprContext || !TheExprContext->list) return nullptr;
  eOwned row(eNewBlank());
  for (esel* s = TheExprContext->list; s->expr; ++s) {
    // The list ends at the entry whose expr is null. Ownership of the row is released before
    // replaceString and taken back from its result, because the row that comes back may be a
    // different node.
    eExpr* piece = eExtract(s);
    if (!piece) continue;
    auto* r = static_cast<eString*>(row.release());
    row.reset(eString::replaceString(r, r->count, r->count, piece));
  }
  if (row->count == 0) return nullptr;
  return row.release();
}

void copyAsText(eExpr* row, int withEncoding) {
  const ExprContext* ctx = TheExprContext;
  const oColor background{ctx->background[0], ctx->background[1], ctx->background[2], 0xFF};
  auto stream = oNewOMemoryStream(256);
  WriteEncoding(stream.get(), row, "\n", &background, ctx->noBackground, 1, 1, 0);
  // Both forms are built before the clipboard is opened, so an opened copy is not held up by
  // formatting.
  const std::string encoding = stream->finish();
  if (gEditorServices.loadTextCatalogue) gEditorServices.loadTextCatalogue();
  std::string text;
  FormatAsText(row, &background, ctx->noBackground, &text);
  if (!oStartToCopy()) return;
  if (withEncoding == 1) {
    oSetClipboardText(encoding.data(), static_cast<long>(encoding.size()), 1);
    // Raised just around the second write, so that the plain text joins the encoding already set;
    // the destructor lowers it again.
    struct Hack {
      Hack() { DontClearClipHack = 1; }
      ~Hack() { DontClearClipHack = 0; }
    } hack;
    oSetClipboardText(text.data(), static_cast<long>(text.size()), 0);
  } else {
    oSetClipboardText(text.data(), static_cast<long>(text.size()), 0);
  }
}

void copyAsPicture(eExpr* row, unsigned char cut, int withEncoding) {
  const ExprContext* ctx = TheExprContext;
  oRequireService(gEditorServices.setClipboardUFO);
  const oColor background{ctx->background[0], ctx->background[1], ctx->background[2], 0xFF};
  ExprPictureMetrics metrics;
  const std::unique_ptr<mUFO, void (*)(mUFO*)> picture(
      ExprToUFO(row, background, ctx->noBackground != 0, &metrics), oDisposeUFO);
  // These metrics describe the picture about to be handed over, so they are stored before the
  // service is called.
  oClipUFObase = metrics.baseline;
  oClipUFOmath = metrics.frame.axis;
  oClipUFOfontsize = metrics.fontSize;
  gEditorServices.setClipboardUFO(picture.get(), cut, withEncoding);
}

}  // namespace

void eDoCopy(unsigned char cut, unsigned char asPicture, int withEncoding) {
  eOwned row(collectSelections());
  if (!row) return;
  // A lone embedded object is passed on as it is, whatever asPicture says, and the oClipUFO
  // metrics keep their earlier values.
  if (row->count == 1 && row->get(0) && row->get(0)->isUFO()) {
    oCallService(gEditorServices.setClipboardUFO, static_cast<eUFO*>(row->get(0))->object, cut, withEncoding);
    return;
  }
  if (asPicture)
    copyAsPicture(row.get(), cut, withEncoding);
  else
    copyAsText(row.get(), withEncoding);
}
