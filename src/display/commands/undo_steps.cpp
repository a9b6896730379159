// What one Undo takes back: a typing run as one step, the names of undoable commands, and the
// Edit menu's Undo and Redo items that show them.
#include "display/commands/undo_steps.h"

#include "display/statements/comment_view.h"
#include "editor/editing/undo.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "shell/menus/menus.h"

namespace {

// Codes that type into an expression: characters, templates, matrices, wildcards, names of the
// names palette, the cell index, Backspace, Clear and the selection moves.
bool IsTypingCode(int code) {
  if (code == 8 || (code >= 0x20 && code <= 0xFF)) return true;
  switch (code >> 8) {
    case 0x0F: case 0x12: case 0x40: case 0x41: case 0x42: case 0x43: case 0x44: case 0x45: case 0x46:
    case 0x47: case 0x48: case 0x52: case 0x53: case 0x55: case 0x56: case 0x63:
      return true;
    default: return code == 0x6602 || code == 0x6116;
  }
}

struct CodeName {
  int code;
  const char* name;
};
// The undoable commands as the Edit menu names them after "Undo" and "Redo": the words of their
// menu items and buttons.
constexpr CodeName kNames[] = {
    {0x7001, "Simplify"},
    {0x7002, "Expand"},
    {0x7003, "Transform"},
    {0x7004, "Calculate"},
    {0x7005, "Expand Once"},
    {0x7006, "Collect"},
    {0x7007, "Factor"},
    {0x7009, "Isolate"},
    {0x700A, "Move Over"},
    {0x700B, "Commute"},
    {0x700C, "Taylor Series"},
    {0x700D, "Apply"},
    {0x700E, "UnCalculate"},
    {0x700F, "Integrate by Parts"},
    {0x7010, "Substitute"},
    {0x6113, "Cut"},
    {0x6115, "Paste"},
    {0x6116, "Clear"},
    {0x6641, "New Statement"},
    {0x6642, "New Comment"},
    {0x6643, "New Independent Variable"},
    {0x6644, "New Rule"},
    {0x6645, "New Declaration"},
    {0x7505, "New Case"},
    {0x6631, "Move Left"},
    {0x6632, "Move Right"},
    {0x750D, "Define"},
    {0x750E, "Lock"},
    {0x7400, "New Curve"},
    {0x7401, "New Surface"},
    {0x7402, "New Scatter Plot"},
    {0x7403, "New Contour Plot"},
    {0x740B, "New Vector Field"},
    {0x7408, "New Parametric Curve"},
    {0x740A, "New Implicit Plot"},
    {0x740D, "New Polar Plot"},
    {0x7410, "New Polar Scatter Plot"},
    {0x740E, "New 3-D Scatter Plot"},
    {0x740F, "New 3-D Vector Field"},
    {0x7407, "New Cylindrical Plot"},
    {0x7406, "New Spherical Plot"},
    {0x7409, "New Space Curve"},
    {0x7441, "Add Curve"},
    {0x7442, "Add Surface"},
    {0x7443, "Add Contour"},
    {0x7444, "Add Implicit"},
    {0x7445, "Add Scatter"},
    {0x7446, "Add Field"},
    {0x7447, "Add Axis"},
    {0x7448, "Add Grid"},
    {0x7449, "Add Title"},
};

// In a comment being edited, New Comment splits it and Backspace at its start joins it to the
// comment above: steps of the notebook's journal.
constexpr CodeName kCommentJournalNames[] = {{0x6642, "Split Comment"}, {0x6602, "Join Comments"}};

// A step of the comment's own text, by the command that made it: typing, its type style, colour
// and font; another change of the text is an edit.
std::string CommentTextStepName(int code) {
  if ((code & 0xFF00) == 0x6000) return "Style";
  if ((code & 0xFF00) == 0x6700) return "Text Colour";
  if (code == 0x6400) return "Comment Font";
  const std::string name = UndoNameOfCode(code);
  return name.empty() ? "Comment Editing" : name;
}

long EditItem(short item) { return (static_cast<long>(mEditMenuID) << 8) | item; }

// Renames and enables an item only when it changes: menus are brought up to date after every key.
void ShowItem(mMenuItem* it, short item, const char* verb, const std::string& name, bool enabled) {
  if (!it) return;
  oSetMenuItemText(EditItem(item), name.empty() ? std::string(verb) : std::string(verb) + " " + name);
  if (it->enabled != enabled) oEnableMenu(EditItem(item), enabled);
}

// A step that recorded nothing has no name: the items then read plain Undo and Redo.
void NameJournal(const std::string& name) { SetUndoName(CanUndo(false) ? name : std::string()); }

}  // namespace

bool ContinuesTypingRun(int code) {
  if (!IsTypingCode(code) || !TheSelection[0].object) return false;
  Obj** statement = JournalInsertedStatement();
  if (!statement) return false;
  for (int i = 0; i < kSelArraySize && TheSelection[i].object; ++i) {
    Obj** h = TheSelection[i].object;
    if (h == statement || GetObjProp(h) != statement) return false;
  }
  return true;
}

std::string UndoNameOfCode(int code) {
  for (const CodeName& n : kNames)
    if (n.code == code) return n.name;
  return IsTypingCode(code) ? "Typing" : "";
}

void NameUndoStep(int code, uint32_t generationBefore, bool typingRun) {
  if (typingRun || UndoGeneration() != generationBefore) NameJournal(UndoNameOfCode(code));
  ShowUndoInMenu();
}

void NameCommentStep(int code, uint32_t generationBefore) {
  if (UndoGeneration() != generationBefore) {
    std::string name = UndoNameOfCode(code);
    for (const CodeName& n : kCommentJournalNames)
      if (n.code == code) name = n.name;
    NameJournal(name);
  }
  ShowUndoInMenu();
}

void NameUndoStepAs(const std::string& itemText, uint32_t generationBefore) {
  if (UndoGeneration() != generationBefore) {
    std::string name = itemText;
    while (!name.empty() && (name.back() == '\xC9' || name.back() == '.')) name.pop_back();  // the ellipsis
    NameJournal(name);
  }
  ShowUndoInMenu();
}

std::vector<Obj**> SelectedStatements() {
  std::vector<Obj**> statements;
  for (int i = 0; i < kSelArraySize && TheSelection[i].object; ++i)
    if (Obj** s = GetObjProp(TheSelection[i].object)) statements.push_back(s);
  return statements;
}

void ShowUndoInMenu() {
  mMenu* edit = mGetPopupHandle(mEditMenuID);
  if (!edit) return;
  mMenuItem* redo = edit->item(kEditRedoItem);
  if (redo) {
    redo->key = 'Z';
    redo->shiftedKey = true;
  }
  // The comment being edited takes Undo and Redo for its own step while it has one.
  if (CommentBeingEdited() && eCommentSnapshotStands()) {
    const std::string name = CommentTextStepName(UndoCode);
    ShowItem(edit->item(kEditUndoItem), kEditUndoItem, "Undo", name, !UndoSwapped);
    ShowItem(redo, kEditRedoItem, "Redo", name, UndoSwapped);
    return;
  }
  ShowItem(edit->item(kEditUndoItem), kEditUndoItem, "Undo", UndoName(), CanUndo(false));
  ShowItem(redo, kEditRedoItem, "Redo", UndoName(), CanUndo(true));
}
