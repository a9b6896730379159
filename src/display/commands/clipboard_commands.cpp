// The clipboard commands of notebook windows: Copy in its flavours, Paste, Copy HTML Embedder, and
// Paste while a comment's text is edited.
#include "display/commands/clipboard_commands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "display/commands/commands.h"
#include "display/commands/undo_steps.h"
#include "display/statements/comment_view.h"
#include "display/statements/statements.h"
#include "display/input/typing.h"
#include "editor/editing/commands.h"
#include "editor/editing/edit_copy.h"
#include "editor/editing/edit_hooks.h"
#include "editor/editor_services.h"
#include "editor/encoding/encoding_reader.h"
#include "editor/encoding/expr_picture.h"
#include "editor/editing/highlight.h"
#include "editor/encoding/math_to_editor.h"
#include "editor/nodes/row.h"
#include "editor/nodes/ufo.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/theories.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_clipboard.h"
#include "notebook/comments/comments.h"
#include "notebook/comments/copy_paste.h"
#include "notebook/file/file_format.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/html_page.h"
#include "notebook/file/notebook.h"
#include "notebook/tables/table_commands.h"
#include "notebook/comments/text_resemblance.h"

namespace {

// Before pasted text is read into the selection: a paste into a conclusion goes into a copy of it
// made an assumption, and a paste into part of an expression into a fresh parenthesis there ('('
// typed over the part, emptied by a backspace unless the part was a placeholder), so that the
// text keeps its own precedence.
void PrepareInsertion() {
  for (int i = 0; i < SelCount(TheSelection); ++i) {
    Obj** s = GetObjProp(TheSelection[i].object);
    if (s && (*s)->type == 'C') PreserveConclusion(TheSelection[i].object);
  }
  const Sel& first = TheSelection[0];
  // A statement selected whole takes the paste after it; the key typed for the parts would replace
  // it, unjournalled.
  for (int i = 0; i < SelCount(TheSelection); ++i)
    if (IsProp(TheSelection[i].object)) return;
  if (!first.object) return;
  const bool placeholder = TypeOfObj(first.object) == '?';
  FromKeyboard = FromFile = false;
  NotebookChar('(');
  if (!placeholder) NotebookChar(0x6602);
}

// An expression inserted at the comment's editor selection as one edit.
void InsertIntoComment(eExpr* tree) {
  PrePreModify(0);
  TheSel = eTheSelection;
  DoInsertion(tree, 1);
  TheSel = nullptr;
  UnifyWords();
  PostPostModify();
}

// The clipboard's picture at the comment's caret: the expression behind it when it has one, else
// the picture itself.
void PastePictureIntoComment() {
  std::unique_ptr<mUFO, void (*)(mUFO*)> ufo(oGetClipboardUFO(), oDisposeUFO);
  if (!ufo) return;
  std::unique_ptr<eString> behind(UFOToExpr(ufo.get()));
  if (behind && behind->count > 0) return InsertIntoComment(behind.release());
  InsertIntoComment(eNewUFO(ufo.release(), nullptr, 0));
}

// Mathematics pasted into a comment: read as notebook text into the placeholder of a temporary
// assumption after the comment, then inserted at the comment's selection as a typeset expression.
void PasteMathIntoComment(const std::string& text) {
  Obj** comment = theComment;
  const esel saved = eTheSelection ? eTheSelection[0] : esel{};
  eHiliteToggle();
  ZeroComment();
  Obj** temporary = NewAssumptionOf(NewUnk());
  InsertProp(temporary, comment);
  ZeroTheSel();
  Select(SubObj(temporary, 0), kSelWhole);
  const short code = oCatchError([&] { ReadPastedText(text); });
  ZeroTheSel();
  Obj** expr = (*temporary)->count > 0 ? TakeObj(temporary, 0) : nullptr;
  Obj** container = (*temporary)->parent;
  DeleteObj(container, (*temporary)->index, (*temporary)->index + 1);
  ResumeCommentEditing(comment, &saved);
  if (expr && TypeOfObj(expr) != '?' && !code) InsertIntoComment(VandToExpr(expr));
  if (expr) DisposeObj(expr);
  if (MainTheory) VirginCompile(MainTheory);
  ChangeNotebook();
  ResizeToBirddog(comment, kSelWhole, nullptr);
  oCheck(code);
}

// The statements of the main theory, those inside its cases included.
std::vector<Obj**> Statements() {
  return MainTheory ? StatementsWithin(MainTheory) : std::vector<Obj**>{};
}

// An assumption holding only a placeholder, as a new statement starts.
bool IsEmptyAssumption(Obj** s) {
  return (*s)->type == 'A' && (*s)->count > 0 && (*SubObj(s, 0))->type == '?';
}

// Paste as one step of the journal, as typing is: the statements pasted into are saved before,
// and the statements the paste adds are recorded as inserted after it, so Undo takes it back.
void JournaledPaste() {
  ResetUndo();
  // The statements a part of which is selected are pasted into, and so is an empty assumption
  // selected whole (its placeholder is filled); any other statement selected whole keeps as it is
  // (a copy of a case would hold links to its originals).
  std::unordered_set<Obj**> saved;
  for (int i = 0; i < SelCount(TheSelection); ++i) {
    Obj** chosen = TheSelection[i].object;
    Obj** s = IsProp(chosen) ? (IsEmptyAssumption(chosen) ? chosen : nullptr) : GetObjProp(chosen);
    if (s && (*s)->parent && saved.insert(s).second) UndoSave((*s)->parent, (*s)->index);
  }
  const std::vector<Obj**> listed = Statements();
  const std::unordered_set<Obj**> before(listed.begin(), listed.end());
  short code = 0;
  {
    // What the paste's compile rewrites is recorded after the insertions, as it happened after them.
    const UndoFollowingDeferred deferred;
    code = oCatchError([] { PasteSel(PrepareInsertion); });
    // A new statement inside a new container goes with it.
    for (Obj** s : Statements()) {
      const bool placed = (*s)->parent == MainTheory || before.contains((*s)->parent);
      // Declarations the paste asked for were recorded as they were made.
      if (placed && !before.contains(s) && !UndoRecordsInsertion(s)) UndoSavePropIns(s);
    }
  }
  oCheck(code);
}

}  // namespace

// Paste while a comment is edited: the expression flavour alone decides when present; a picture
// without text goes in as the expression behind it, or as itself; notebook records leave the
// comment; numbers make a table; other text is typed into the comment.
void CommentPaste() {
  unsigned char hasText = 0, hasPict = 0, hasExpr = 0;
  oGetClipboardInfo(&hasText, &hasPict, nullptr, nullptr, &hasExpr, nullptr, nullptr);
  if (hasExpr) {
    const std::string code = ClipboardText(1);
    if (eExpr* tree = TextToTree(code.data(), static_cast<long>(code.size()))) InsertIntoComment(tree);
    return;
  }
  if (!hasText) {
    if (hasPict && theComment) PastePictureIntoComment();
    return;
  }
  if (!theComment) return;
  const std::string text = PastedText();
  if (text.rfind("~Q", 0) == 0) {
    eHiliteToggle();
    ZeroComment();
    return PasteSel(PrepareInsertion);
  }
  if (eExpr* tree = TextToTree(text.data(), static_cast<long>(text.size()))) return InsertIntoComment(tree);
  const int kind = CommentData(theComment)->style == 'c' ? TextResemblance(text) : kTextPlain;
  if (kind == kTextNumbers) {
    eHiliteToggle();
    ZeroComment();
    PasteNewTable(text);
    return;
  }
  if (kind == kTextMath) return PasteMathIntoComment(text);
  eInsertText(text.data(), static_cast<long>(text.size()));
}

namespace {

std::string ActiveDisplayName() { return ActiveFileView ? DisplayName(ActiveFileView->file) : std::string(); }

}  // namespace

void InstallClipboardCommands() {
  SetCommandAction("CopySel", [](long, long) { CopySel(); });
  SetCommandAction("CopySelAsExpr", [](long, long) { CopySelAsExpr(); });
  SetCommandAction("CopySelAsPict", [](long, long) { CopySelAsPict(); });
  SetCommandAction("PasteSel", [](long, long) { JournaledPaste(); });
  SetCommandAction("DoCopyHTMLEmbedder", [](long, long) { DoCopyHTMLEmbedder(ActiveDisplayName()); });
}
