// Comments in the notebook window: their layout and drawing, clicks and keys that edit their text
// in place, and the hooks through which the equation editor reports its edits.
#include "display/statements/comment_view.h"

#include <algorithm>

#include "display/commands/commands.h"
#include "display/commands/pref_fields.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/statements/invalidation.h"
#include "display/math/size_draw.h"
#include "display/statement_body_services.h"
#include "display/statements/statements.h"
#include "display/input/typing.h"
#include "editor/editing/clicks.h"
#include "editor/editing/commands.h"
#include "editor/editing/edit_hooks.h"
#include "editor/editor_host_services.h"
#include "editor/editor_services.h"
#include "editor/editing/highlight.h"
#include "editor/highlight_services.h"
#include "editor/layout/layout.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/template.h"
#include "editor/editing/undo.h"
#include "editor/nodes/word.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "foundation/undo_journal_services.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/comments/comment_paragraphs.h"
#include "notebook/comments/comment_styles.h"
#include "notebook/comments/comments.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "shell/loop/events.h"
#include "shell/windows/widget.h"
#include "shell/loop/yield.h"

namespace {

constexpr int kNewAssumptionKey = 0x6641;
constexpr int kSplitKey = 0x6642;
constexpr int kNewTableKey = 0x7520;
constexpr struct {
  int code;
  const char* action;
} kStatementKeys[] = {{0x6643, "DoNewIndepDecl"}, {0x6644, "DoNewRule"}, {0x6645, "DoNewVarDef"}, {kNewTableKey, "DoNewTable"}};

oGraphPort* EditingPane() { return ActiveView; }

// Comments are laid out and drawn with the ruler of the notebook being laid out or drawn.
unsigned char NotebookRuler() { return UpdatePrefs ? UpdatePrefs->rulerMode : 0; }

// The editing context lays out and draws the edited comment with its notebook's ruler too.
void TakeNotebookRuler() { CommentContext()->ruler = ThePrefs ? pref::rulerMode(*ThePrefs) : 0; }

// The editor's origin: the comment's absolute top-left.
void PlaceOrigin(Obj** comment) {
  const oZone z = AbsoluteZone(comment);
  eOrigin = oPoint{z.left, z.top};
}

// The editor redraws what it edits on the comment's background colour (white when it has none).
void TakeCommentBackground(Obj** comment) {
  oColor back{};
  oUnpackColor(&back, CommentData(comment)->backColor);
  unsigned char* b = CommentContext()->background;
  b[0] = back.set ? back.r : 255;
  b[1] = back.set ? back.g : 255;
  b[2] = back.set ? back.b : 255;
}

// Makes the comment the edited one with the editor's context current over the active pane.
void StartEditing(Obj** comment) {
  SelectComment(comment);
  TakeCommentBackground(comment);
  TakeNotebookRuler();
  eMakeCurrent(CommentContext(), EditingPane());
  PlaceOrigin(comment);
  ZeroTheSel();
}

}  // namespace

void SizeComment(Obj** s) {
  eHeader* text = CommentData(s)->text;
  SetGuideVars(0, 0, NotebookRuler());
  LocalTypeStyle = TheTypeStyles[0];
  SizeSubExpr(text);
  const int32_t width = text->zone.right - text->zone.left, height = text->zone.bottom - text->zone.top;
  tWidth = width + 2 * dIconSize;
  tHeight = height + dTwo;
  tMath = text->zone.axis + dOne;
  if (tHeight < dIconSize) {
    tHeight = dIconSize + dTwo;
    tMath = dIconHalf + dOne;
  }
  eOffsetSub(text, dIconSize + dIconHalf, tMath - text->zone.axis);
}

void DrawComment(Obj** s) {
  const CommData* data = CommentData(s);
  oColor back{};
  oUnpackColor(&back, data->backColor);
  const oZone where = tWhere;
  oZone body = where;
  body.left += dIconSize + dIconHalf;
  body.bottom -= dHalf;
  if (back.set) DrawPort->paintZone(&body, &back);
  else DrawPort->eraseZone(&body);
  dPropDots(s, 0);
  SetGuideVars(0, 0, NotebookRuler());
  ePrintDrawing = DrawPort != EditingPane();
  eWhere.left = where.left;
  eWhere.top = where.top;
  if (s == theComment) {
    TakeCommentBackground(s);
    TakeNotebookRuler();
  }
  {
    // The text's paragraphs erase their pictures with the port's background: the comment's colour.
    struct PortColours {
      oGraphPort* port;
      oColor fore, back;
      ~PortColours() { port->setColors(&fore, &back); }
    } kept{DrawPort, DrawPort->fore, DrawPort->back};
    if (back.set) DrawPort->setColors(&kept.fore, &back);
    DrawSubExpr(data->text);
  }
  // The editor's highlight was drawn over the old picture: put it over the new one.
  if (s == theComment && DrawPort == TheExprWidget && TheExprContext == CommentContext()) {
    PlaceOrigin(s);
    eHiliteToggle();
  }
  tWhere = where;
}

char CommentStyle(Obj** s) { return CommentData(s)->style; }

void SelectInComment(Obj** s) {
  StartEditing(s);
  eExpr* root = CommentRoot(s);
  eSelect(root, 0, root->count);
  BlinkThere = 1;
  eHiliteToggle();
}

void ClickComment(Obj** s, oPoint* press) {
  StartEditing(s);
  eExpr* root = CommentData(s)->text;
  oZone z = root->zone;
  oOffsetZone(&z, eOrigin.x, eOrigin.y);
  if (z.right - z.left < 2) z.right = z.left + 2;
  oPoint p{std::clamp(press->x, z.left, z.right - 1), std::clamp(press->y, z.top, z.bottom - 1)};
  BlinkThere = 1;
  ExprClick(&p);
}

void DeSizeCommentText(Obj** s) {
  InvalUnder(CommentData(s)->text);
  (*s)->flags &= static_cast<uint16_t>(~kObjSizeValid);
}

eExpr* CommentTextOf(Obj** s) { return CommentData(s)->text; }

namespace {

// The comment is laid out again, and repainted whole so that the highlight drawn over it is redrawn.
void Relayout(Obj** comment) {
  DisplayDeSizeObj(comment);
  ResizeToBirddog(comment, kSelWhole, nullptr);
  DisplayDeDrawObj(comment);
}

}  // namespace

bool CommentChanged(eExpr* node) {
  if (!theComment) {
    eExpr* top = node;
    while (top->parent) top = top->parent;
    auto* header = dynamic_cast<eHeader*>(top);
    if (!header || !header->owner) return false;
    SelectComment(static_cast<Obj**>(header->owner));
  }
  if (ActiveNotebook) ActiveNotebook->changed = 1;
  eChanges = 1;
  eInvalAbove(node);
  DisplayDeSizeObj(theComment);
  return true;
}

void CommentCommandDone() {
  if (kBulkMode || !theComment) return;
  if (!eChanges) return eHiliteToggle();
  Relayout(theComment);
}

namespace {

// The theory of the comment whose text holds node (null when node is in no comment's text).
Obj** TheoryOfText(eExpr* node) {
  while (node->parent) node = node->parent;
  auto* header = dynamic_cast<eHeader*>(node);
  auto* comment = header ? static_cast<Obj**>(header->owner) : nullptr;
  return comment && IsComment(comment) ? (*comment)->parent : nullptr;
}

}  // namespace

// A longer word is written upright as a function name; a one-letter word too, unless the
// comment's theory declares that letter (then it is a variable, in italics).
bool FunctionName(eWord* word) {
  const std::string name(word->text(), word->length);
  if (!OneCharSym(name.c_str())) return true;
  Obj** theory = TheoryOfText(word);
  return theory && !NameLookup(theory, name.c_str());
}

namespace {

// Return in a comment: a copy inserted before it keeps the text before the selection (and the
// paragraphs above), the comment keeps the text after it with the caret at its start. One undo
// step. False when the selection is not in a paragraph of the comment's text.
bool SplitComment(Obj** s) {
  Obj** container = (*s)->parent;
  ExprContext* context = CommentContext();
  if (!container || !context->list || !context->list[0].expr) return false;
  eHiliteToggle();
  NormaliseGalley(s);
  const esel sel = context->list[0];
  const CommentCut cut = FindCommentCut(s, sel);
  if (!cut.paragraph) {
    eHiliteToggle();
    return false;
  }
  context->list[0] = esel{};
  ZeroComment();
  // The notebook's journal holds the step; the editor's snapshot of the old text is dropped.
  eResetUndo();
  SingleUndoSave(s);
  eExpr* caretRow = nullptr;
  Obj** upper = SplitCommentText(s, cut, &caretRow);
  const uint8_t level = (*s)->level;
  InsertObj(container, (*s)->index, upper);
  (*upper)->level = level;
  UndoSavePropIns(upper);
  ChangeNotebook();
  DisplayDeSizeObj(upper);
  StartEditing(s);
  eSelect(caretRow, 0, 0);
  eChanges = 1;
  Relayout(s);
  return true;
}

}  // namespace

void KeyComment(int code) {
  if (!theComment) return;
  eExpr* root = CommentRoot(theComment);
  if (!eTheSelection || !eTheSelection[0].expr) eSelect(root, root->count, root->count);
  Obj** comment = theComment;
  if (code == kNewAssumptionKey) {
    eHiliteToggle();
    ZeroComment();
    Select(comment, kSelWhole);
    return RunCommandAction("InsAssume");
  }
  for (const auto& key : kStatementKeys) {
    if (key.code != code) continue;
    eHiliteToggle();
    ZeroComment();
    Select(comment, kSelWhole);
    return RunCommandAction(key.action);
  }
  if (code == kSplitKey && SplitComment(comment)) return;
  if (code == kSplitKey) code = 0x6603;
  eUserCommand(code, 1);
}

// Backspace at the very start of a comment: the first statement of its container only places the
// caret; after another comment the two join into that one (one undo step), the caret at the
// junction; otherwise the whole comment becomes the notebook's selection.
void DeleteAtStartOfComment(eExpr* row) {
  Obj** s = theComment;
  if (!s) return;
  Obj** container = (*s)->parent;
  if (!container || (*s)->index <= FirstProp(container)) return eSelect(row, 0, 0);
  Obj** previous = SubObj(container, (*s)->index - 1);
  LeaveComment();
  CommentContext()->list[0] = esel{};
  if (!IsComment(previous)) return Select(s, kSelWhole);
  eResetUndo();
  ResetUndo();
  UndoSave(container, (*previous)->index);
  // The text moves out of a copy: the journal keeps the comment itself, whole, for Undo.
  Obj** joined = DupObj(s);
  UndoSavePropDel(s);
  int caret = 0;
  eExpr* at = JoinCommentText(previous, joined, &caret);
  DisposeObj(joined);
  ChangeNotebook();
  StartEditing(previous);
  eSelect(at, caret, caret);
  eChanges = 1;
  Relayout(previous);
}

namespace {

// The comment New Comment made last, and the journal's step (its count of resets) that made it.
const void* gNewComment = nullptr;
uint32_t gNewCommentStep = 0;

void DoNewComment(long, long) {
  if (!ActiveNotebook) return;
  Obj** anchor = SelCount(TheSelection) > 0 ? GetObjProp(TheSelection[0].object) : nullptr;
  // With nothing selected (a click in empty space), the empty statement waiting at the end gives
  // its place to the comment, as it would to a character typed.
  if (!anchor && !theComment)
    if (Obj** waiting = WaitingEmptyStatement()) anchor = (*waiting)->parent;
  LeaveComment();
  ZeroTheSel();
  Obj** comment = NewComment(" ", 0, 'c');
  // One step of Undo takes the new comment out again (and puts back the statement it replaced).
  ResetUndo();
  // An empty assumption waiting for text gives its place and level to the comment.
  if (anchor && (*anchor)->type == 'A' && (*anchor)->count > 0 && TypeOfObj(SubObj(anchor, 0)) == '?') {
    (*comment)->level = (*anchor)->level;
    UndoSave((*anchor)->parent, (*anchor)->index);
    SetMe(anchor, comment);
  } else {
    InsertProp(comment, anchor);
    UndoSavePropIns(comment);
  }
  gNewComment = comment;
  gNewCommentStep = UndoGeneration();
  ChangeNotebook();
  ResizeToBirddog(comment, kSelWhole, nullptr);
  SelectInComment(comment);
}

}  // namespace

// A two-byte character from an input method: typed at the edited comment's selection, or, with
// no comment edited, into a new empty comment after the first selected statement.
void AsianKeystroke(Notebook* nb, unsigned short code) {
  if (!nb || nb != ActiveNotebook) return;
  if (!CommentEditedIn(nb->mainTheory)) LeaveComment();
  if (!theComment) {
    Obj** anchor = SelCount(TheSelection) > 0 ? GetObjProp(TheSelection[0].object) : nullptr;
    ZeroTheSel();
    Obj** comment = NewComment("", 0, 'c');
    InsertProp(comment, anchor);
    ChangeNotebook();
    ResizeToBirddog(comment, kSelWhole, nullptr);
    StartEditing(comment);
    eSelect(CommentRoot(comment), 0, 0);
  }
  ProcessAsianKeystroke(code);
}

namespace {

void SetComColorAction(long rgb, long) { SetComColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
void SetComBGColorAction(long rgb, long) { SetComBGColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

void InvertInWidget(oGraphPort* port, const oZone* z) {
  if (auto* widget = dynamic_cast<oWidget*>(port)) widget->invertZone(z);
}

void HighlightInWidget(oGraphPort* port, const oZone* z) {
  if (auto* widget = dynamic_cast<oWidget*>(port)) widget->highlightZone(z);
}

bool CommentBeingEdited() { return theComment != nullptr; }

void BlinkComment() {
  if (!theComment || TheExprContext != CommentContext()) return;
  TakeNotebookRuler();
  PlaceOrigin(theComment);
  eHiliteBlink();
}

void EndCommentEditing() { LeaveComment(); }

void ResumeCommentEditing(Obj** comment, const esel* sel) {
  StartEditing(comment);
  if (sel && sel->expr) eSelectSel(sel);
}

const void* EditedComment() { return theComment; }

// The editor has already deleted the comment's former text (its context's root) when it hands
// over the restored tree: that text is dropped, not deleted again, and a restored header becomes
// the comment's text itself.
void InstallCommentRoot(eExpr* root) {
  if (!theComment) return;
  CommData* data = CommentData(theComment);
  if (TheExprContext == CommentContext()) data->text = nullptr;
  if (auto* header = dynamic_cast<eHeader*>(root)) {
    delete data->text;
    header->owner = theComment;
    data->text = header;
  } else {
    SetCommentRoot(theComment, root);
  }
  ResetContext(CommentContext(), data->text);
}

void EditCommentAgain(const void* comment) {
  if (comment) StartEditing(static_cast<Obj**>(const_cast<void*>(comment)));
}

void RelayoutUndoneComment(const void* comment) {
  if (comment) Relayout(static_cast<Obj**>(const_cast<void*>(comment)));
}

void SelectWholeComment() {
  if (theComment) SelectInComment(theComment);
}

void CommentNotebookCommand(int code, int) { tUserCommand(code, 0); }

void SplitEditedComment(int) {
  if (theComment && !SplitComment(theComment)) eUserCommand(0x6603, 1);
}

namespace {

// Whether Undo (or either way) falls to the journal although a comment has a step of its own: the
// comment is no longer edited and the journal's standing step (New Comment) made it.
bool JournalTakesCommentUndo(int way) {
  if (way == kRedoWay || theComment || !eCommentSnapshotStands()) return false;
  return undoCommentObj == gNewComment && UndoGeneration() == gNewCommentStep && CanUndo(false);
}

}  // namespace

bool UndoInComment(int way) {
  // Once a new comment is left, what was typed into it is part of the step that made it, as the
  // Edit menu says: the journal takes the whole comment away, and its Redo puts it back with its
  // text.
  if (JournalTakesCommentUndo(way)) eResetUndo();
  else if (DoCommentUndo(static_cast<eUndoWay>(way))) return true;
  LeaveComment();
  return false;
}

eMouseState CommentMouseState() {
  return eMouseState{mCommandModifier != 0, mShiftModifier != 0, mOptionModifier != 0, oDoubleClick != 0};
}

void TrackInWidget(oGraphPort* port, void (*drag)(oPoint*), void (*release)(oPoint*), void (*ghost)(oPoint*)) {
  auto* widget = dynamic_cast<oWidget*>(port);
  if (!widget) return release(nullptr);
  widget->track(drag, release, ghost ? oTrackProc(ghost) : oTrackProc(), 0);
}

void OutlineInWidget(oGraphPort* port, const oZone* zone, int32_t width) {
  if (auto* widget = dynamic_cast<oWidget*>(port)) widget->outlineZone(zone, width);
}

void InstallCommentDisplay() {
  SetCommandAction("DoNewComment", DoNewComment);
  SetCommandAction("SetComStyle", [](long n, long) { SetComStyle(static_cast<int>(n)); });
  SetCommandAction("SetComColor", SetComColorAction);
  SetCommandAction("SetOtherComColor", [](long, long) { SetOtherComColor(); });
  SetCommandAction("SetComBGColor", SetComBGColorAction);
  SetCommandAction("SetOtherComBGColor", [](long, long) { SetOtherComBGColor(); });
  SetCommandAction("SetWholeCommentText", [](long code, long) { SetWholeCommentText(static_cast<int>(code)); });
}
