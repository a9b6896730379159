// The comment colour and style commands: text colour, background, type styles, whole comments.
#include "notebook/comments/comment_styles.h"

#include <vector>

#include "editor/editing/commands.h"
#include "editor/editing/edit_copy.h"
#include "editor/editing/edit_hooks.h"
#include "editor/editing/font_commands.h"
#include "editor/editing/selection.h"
#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/notebook_services.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/colors.h"
#include "notebook/comments/comments.h"
#include "shell/files/file_types.h"

const CommentColor kCommentColors[14] = {
    {1, 255, 255, 255}, {2, 182, 182, 182}, {3, 73, 73, 73},  {4, 0, 0, 0},       {6, 255, 0, 0},
    {7, 255, 109, 0},   {8, 255, 255, 0},   {9, 0, 255, 0},   {10, 0, 255, 255},  {11, 0, 0, 255},
    {12, 145, 0, 255},  {13, 255, 0, 255},  {15, 255, 182, 36}, {16, 109, 36, 0},
};

namespace {

constexpr int kStyleCommand = 0x6000;
constexpr int kColorCommand = 0x6700;
constexpr int kFontDialogCommand = 25600;

bool EditorHasSelection() { return eTheSelection && eTheSelection[0].expr; }

// The picker seeded with the colour rgb holds, which it replaces; false when cancelled.
bool PickColorFrom(uint8_t rgb[3]) {
  uint16_t wide[3] = {static_cast<uint16_t>(rgb[0] * 257), static_cast<uint16_t>(rgb[1] * 257),
                      static_cast<uint16_t>(rgb[2] * 257)};
  if (!oColorWheelDialog(oGetString(kCommentColorPrompt).c_str(), wide)) return false;
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<uint8_t>(wide[i] >> 8);
  return true;
}

// The picker seeded with the editor selection's colour; false when cancelled.
bool PickColor(uint8_t rgb[3]) {
  ExpandColorByte(static_cast<unsigned char>(GetSelColor(eTheSelection)), rgb);
  return PickColorFrom(rgb);
}

// The comments among the statements of the selection entries and their outline kids.
std::vector<Obj**> SelectedComments(const Sel* saved) {
  std::vector<Obj**> comments;
  for (int i = 0; i < SelCount(saved); ++i) {
    Obj** s = saved[i].object;
    Obj** container = s ? (*s)->parent : nullptr;
    if (!container) continue;
    const int end = PropAndKids(container, (*s)->index);
    for (int k = (*s)->index; k < end; ++k)
      if (IsComment(SubObj(container, k))) comments.push_back(SubObj(container, k));
  }
  return comments;
}

}  // namespace

unsigned char CommentColorByte(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<unsigned char>((r & 0xE0) | ((g & 0xE0) >> 3) | (b >> 6));
}

void ExpandColorByte(unsigned char byte, uint8_t rgb[3]) {
  rgb[0] = static_cast<uint8_t>(((byte & 0xE0) * 73) >> 6);
  rgb[1] = static_cast<uint8_t>(((byte & 0x1C) * 73) >> 3);
  rgb[2] = static_cast<uint8_t>((((byte & 3) * 2 + ((byte & 3) >> 1)) * 73) >> 1);
}

// A style or a colour is a step of its own, never part of the typing around it.
// Without a comment being edited, a style or colour goes to the whole comments selected (and says
// so when none is).
void SetComStyle(int n) {
  if (theComment) eUserCommand(kStyleCommand + n, 0);
  else SetWholeCommentText(kStyleCommand + n);
}

void SetComColor(uint8_t r, uint8_t g, uint8_t b) {
  const int code = kColorCommand + CommentColorByte(r, g, b);
  if (theComment) eUserCommand(code, 0);
  else SetWholeCommentText(code);
}

void SetOtherComColor() {
  if (!theComment && SelectedComments(TheSelection).empty()) oError(kErrNoCommentSelected);
  uint8_t rgb[3];
  if (EditorHasSelection() && PickColor(rgb)) SetComColor(rgb[0], rgb[1], rgb[2]);
}

namespace {

// The comment a background colour goes to: the first selected statement's, else the one edited.
Obj** BackgroundTarget() {
  Obj** target = SelCount(TheSelection) > 0 ? GetObjProp(TheSelection[0].object) : theComment;
  if (!IsComment(target)) oError(kErrNoCommentSelected);
  return target;
}

}  // namespace

void SetComBGColor(uint8_t r, uint8_t g, uint8_t b) {
  Obj** target = BackgroundTarget();
  const oColor colour{r, g, b, 0xFF};
  CommentData(target)->backColor = oPackColor(&colour);
  if (gDisplayServices.LiteDeSize) gDisplayServices.LiteDeSize(target);
  if (gNotebookServices.ResizeToBirddog) gNotebookServices.ResizeToBirddog(target);
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
}

// The picker starts on the comment's background (white when it has none), edited or not.
void SetOtherComBGColor() {
  Obj** target = BackgroundTarget();
  oColor now{255, 255, 255, 0xFF};
  if (CommentData(target)->backColor >= 0) oUnpackColor(&now, CommentData(target)->backColor);
  uint8_t rgb[3] = {now.r, now.g, now.b};
  if (PickColorFrom(rgb)) SetComBGColor(rgb[0], rgb[1], rgb[2]);
}

void SetWholeCommentText(int code) {
  // The notebook selection and highlight come back however the edits end.
  struct Restore {
    Sel saved[kSelArraySize];
    unsigned char bulk = kBulkMode;
    Restore() {
      if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(false);
      SaveSel(saved);
      ZeroTheSel();
    }
    ~Restore() {
      kBulkMode = bulk;
      ZeroComment();
      RestoreSel(saved);
      if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(true);
    }
  } restore;
  const std::vector<Obj**> comments = SelectedComments(restore.saved);
  if (comments.empty()) {
    oErrorDialog(kErrNoCommentSelected);
    return;
  }
  // The font dialog runs once; the style chosen goes to every comment.
  if (code == kFontDialogCommand) {
    if (!FSSPrep()) return;
    code = kFontDialogCommand + 1;
  }
  kBulkMode = 1;
  for (Obj** comment : comments) {
    SelectComment(comment);
    eMakeCurrent(CommentContext(), TheExprWidget);
    eSelectWhole(CommentRoot(comment));
    eUserCommand(code, 0);
  }
  kBulkMode = restore.bulk;
  PostBulkModify();
}
