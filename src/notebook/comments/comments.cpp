// Comment statements: their record, making one from text, copying, disposing and the edited one.
#include "notebook/comments/comments.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/nodes/matrix.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/pseudo.h"
#include "editor/editing/highlight.h"
#include "editor/editing/selection.h"
#include "editor/nodes/template.h"
#include "editor/nodes/type_style.h"
#include "editor/nodes/word.h"
#include "foundation/comment_services.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "notebook/file/notebook.h"
#include "notebook/file/prefs.h"
#include "notebook/comments/text_resemblance.h"

// Builds comment statements from text or from an editor tree, and keeps track of the one being
// edited. Text is cut into word and space nodes, gathered into a paragraph row, wrapped in a
// header and stored through the raw pointer in slot 0 of a 'Q' object. theComment and
// gCommentContext are shared state: SelectComment sets both, ZeroComment clears both, and a
// comment must leave them before its tree is destroyed.
Obj** theComment = nullptr;

namespace {

ExprContext gCommentContext;

// Words hold runs of letters or of digits, and any other byte alone: the notebook file keeps
// words that way, so a comment reads back with the words it was saved with.
enum ByteKind { kLetterByte, kDigitByte, kOtherByte };
// Bytes above 0x7F fall under kOtherByte, so in one-byte text an accented letter becomes a word of
// its own.
ByteKind ByteClass(char c) {
  const auto b = static_cast<unsigned char>(c);
  if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return kLetterByte;
  return b >= '0' && b <= '9' ? kDigitByte : kOtherByte;
}

}  // namespace

// One-byte "ab12+c" gives the words "ab", "12", "+", "c"; a run of 20 letters gives words of 17
// and 3.
std::vector<eExpr*> CommentWords(std::string_view text, const tsts* style, unsigned char colour) {
  const bool twoByte = TextResemblance(text) == kTextTwoByte;
  std::vector<eExpr*> nodes;
  std::string word;
  auto flush = [&] {
    if (word.empty()) return;
    // The length passed counts the terminating zero.
    nodes.push_back(twoByte ? static_cast<eExpr*>(eNewAsian(word.c_str(), static_cast<int>(word.size()) + 1, style, colour))
                            : eNewWord(word.c_str(), static_cast<int>(word.size()) + 1, style, colour));
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') {
      flush();
      nodes.push_back(eNewPseudo('s', style, colour));
      continue;
    }
    // Two-byte text moves in pairs that are never split, so a word stops at 16 bytes: 16 + 2
    // exceeds 17. An odd last byte goes in alone.
    const size_t width = twoByte && i + 1 < text.size() ? 2 : 1;
    if (word.size() + width > kCommentWordLength) flush();
    if (!twoByte && !word.empty() && ByteClass(word.back()) != ByteClass(text[i])) flush();
    word.append(text.substr(i, width));
    // Steps onto the second byte of a pair; the loop's own increment then passes it.
    i += width - 1;
    if (!twoByte && ByteClass(text[i]) == kOtherByte) flush();
  }
  flush();
  return nodes;
}

namespace {

// A positive width wins, then a positive page width of the notebook, then 468.
int32_t CommentWidth(int32_t width) {
  if (width > 0) return width;
  return ThePrefs && ThePrefs->pageWidth > 0 ? ThePrefs->pageWidth : kDefaultCommentWidth;
}

}  // namespace

// Whatever slot 0 of copy held is overwritten without being freed.
void DuplicateComment(Obj** comment, Obj** copy) {
  const CommData* source = CommentData(comment);
  auto data = std::make_unique<CommData>(*source);
  // Until this line the copied record still points at the source's header; the duplicated tree
  // gives copy one of its own.
  data->text = eNewHeader(CommentRoot(comment)->dupExpr(), copy);
  Slot(copy, 0).ptr = data.release();
}

void DisposeComment(Obj** comment) {
  CommData* data = CommentData(comment);
  if (!data) return;
  // Editing ends while the tree still exists, so the context keeps no pointer into deleted nodes.
  if (theComment == comment) ZeroComment();
  // With the slot cleared first, a second call finds no record and returns.
  Slot(comment, 0).ptr = nullptr;
  delete data->text;
  delete data;
}

CommData* CommentData(Obj** comment) { return static_cast<CommData*>(Slot(comment, 0).ptr); }

eExpr* CommentRoot(Obj** comment) { return CommentData(comment)->text->get(0); }

bool IsComment(Obj** h) { return h && (*h)->type == 'Q'; }

bool IsGalley(eExpr* row) {
  if (!row || row->count != 1) return false;
  auto* matrix = dynamic_cast<eMatrix*>(row->get(0));
  return matrix && matrix->columns == 1 && matrix->count > 0 && dynamic_cast<eDxString*>(matrix->get(0));
}

Obj** NewCommentFromExpr(eExpr* row, char style, int32_t backColor) {
  // Holds the row so that it is freed if NewObj throws.
  std::unique_ptr<eExpr> owned(row);
  Obj** q = NewObj('Q', kObjSlotSize);
  Slot(q, 0).ptr = nullptr;
  auto data = std::make_unique<CommData>();
  data->text = eNewHeader(owned.release(), q);
  data->style = style;
  data->backColor = backColor;
  Slot(q, 0).ptr = data.release();
  return q;
}

eDxString* NewParagraph(const std::vector<eExpr*>& nodes, int32_t width) {
  eDxString* row = eNewDxString(nullptr, static_cast<int>(nodes.size()));
  // A width the comment encoding can carry (it reads 1 to 0x7FFF), so a save reads back the same.
  row->columnWidth = std::clamp<int32_t>(width, 1, 0x7FFF);
  for (size_t i = 0; i < nodes.size(); ++i) row->set(static_cast<int>(i), nodes[i]);
  return row;
}

Obj** NewComment(std::string_view text, int32_t width, char style) {
  return NewCommentFromExpr(NewParagraph(CommentWords(text, &TheZeroTypeStyle, 0), CommentWidth(width)), style);
}

Obj** NewDeclarationsHeading(long id) {
  constexpr char kHeadingStyle = 99;
  Obj** heading = NewComment(oGetString(id), 0, kHeadingStyle);
  (*heading)->flags |= kObjCollapsed;
  return heading;
}

void SetCommentRoot(Obj** comment, eExpr* row) {
  CommData* data = CommentData(comment);
  eHeader* old = data->text;
  // The new header is in place before the old one is deleted, so the record never points at a
  // destroyed tree.
  data->text = eNewHeader(row, comment);
  delete old;
}

ExprContext* CommentContext() {
  // A null list marks the context as not yet initialised.
  if (!gCommentContext.list) eInitContext(&gCommentContext);
  return &gCommentContext;
}

void SelectComment(Obj** comment) {
  // Selecting the edited comment again leaves its context untouched.
  if (theComment == comment) return;
  if (theComment) ZeroComment();
  ResetContext(CommentContext(), CommentData(comment)->text);
  theComment = comment;
}

void LeaveComment() {
  if (!theComment) return;
  // The toggle must precede ZeroComment, which clears the selection, and is skipped when another
  // context is active.
  if (TheExprContext == &gCommentContext) eHiliteToggle();
  ZeroComment();
}

bool CommentEditedIn(Obj** main) {
  if (!theComment || !main) return false;
  return TreeRoot(theComment) == main;
}

void ZeroComment() {
  theComment = nullptr;
  CommentContext()->root = nullptr;
  // The editor's globals are cleared only when they belong to comments; another active context
  // keeps its selection.
  if (TheExprContext == &gCommentContext) {
    TheExprContext = nullptr;
    eTheSelection = nullptr;
  }
}
