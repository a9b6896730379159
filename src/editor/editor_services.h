// What the equation editor asks of the layers above it: undo, the command loop, the host's
// redraw, the widget's mouse tracking and outlines, the keyboard, and the copy flavours. The
// shell, the notebook and the application fill this record at start-up; tests fill it with fakes. An empty entry does nothing, except putting a picture on the clipboard, which raises 13373.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/objects/zone.h"

class eExpr;
struct esel;
struct tsts;
struct Obj;
class oGraphPort;

// The modifier keys and click count of the mouse press being handled.
struct eMouseState {
  bool command = false, shift = false, option = false, doubleClick = false;
};

// The font commands' abstract style at a selection, the default of abstractFont below.
void GetAbstractFont(esel* sel, tsts* out);

struct eEditorServices {
  // The host after a command: shows the highlight, resizes and scrolls.
  // Filled by InstallDisplay with CommentCommandDone (display/statements/comment_view.cpp).
  void (*postPostModify)() = nullptr;
  // Whether the user is typing ahead.
  // Filled by InstallDisplay with oUserAnxious (shell/loop/yield.cpp).
  bool (*userAnxious)() = nullptr;
  // Filled by InstallDisplay with CommentMouseState (display/statements/comment_view.cpp).
  eMouseState (*mouse)() = nullptr;
  // Tracks the mouse in the widget until release, calling drag per move and ghost on redraws.
  // Filled by InstallDisplay with TrackInWidget (display/statements/comment_view.cpp).
  void (*track)(oGraphPort* widget, void (*drag)(oPoint*), void (*release)(oPoint*),
                void (*ghost)(oPoint*)) = nullptr;
  // Filled by InstallGraphs (graphs/install.cpp).
  void (*scrollZone)(oGraphPort* widget, const oZone* zone, int32_t dh, int32_t dv) = nullptr;
  // Inverts the outline of the zone (drawing twice erases it).
  // Filled by InstallDisplay with OutlineInWidget (display/statements/comment_view.cpp).
  void (*outlineZone)(oGraphPort* widget, const oZone* zone, int32_t width) = nullptr;
  // The family name of a row of the font-family list of dialog 809.
  // Filled by InstallShell with oGetFamily (shell/windows/list_box.cpp).
  std::string (*familyOfRow)(int row) = nullptr;
  // Copying: loads the user's text catalogue file into the current catalogue before the plain
  // text is made (no file: the current one stays; a damaged file raises 13136 and the current
  // one stays), and puts a picture on the clipboard.
  // Filled by InstallShell with oLoadTextCatalogue (shell/files/text_catalogue_file.cpp).
  void (*loadTextCatalogue)() = nullptr;
  // Filled by InstallShell with oCopyEmbedded (shell/windows/ufo_click.cpp).
  void (*setClipboardUFO)(void* object, unsigned char cut, int withEncoding) = nullptr;

  // The comment statement being edited and the active notebook (undo remembers both).
  // Filled by InstallDisplay with EditedComment (display/statements/comment_view.cpp).
  const void* (*editedComment)() = nullptr;
  // Filled by InstallDisplay (display/install.cpp).
  const void* (*activeNotebook)() = nullptr;
  // Hands a restored tree to the edited comment; starts editing another comment; the comment
  // was changed by an Undo (lay it out again and scroll to its selection).
  // Filled by InstallDisplay with InstallCommentRoot (display/statements/comment_view.cpp).
  void (*installComment)(eExpr* root) = nullptr;
  // Filled by InstallDisplay with EditCommentAgain (display/statements/comment_view.cpp).
  void (*selectInComment)(const void* comment) = nullptr;
  // Filled by InstallDisplay with RelayoutUndoneComment (display/statements/comment_view.cpp).
  void (*commentUndone)(const void* comment) = nullptr;

  // The notebook's side of the command dispatcher: paste into the comment, a notebook command
  // (tUserCommand), the ruler mode, selecting the whole comment, splitting it at the selection.
  // Filled by InstallDisplay with CommentPaste (display/commands/clipboard_commands.cpp).
  void (*doPaste)() = nullptr;
  // Filled by InstallDisplay with CommentNotebookCommand (display/statements/comment_view.cpp).
  void (*notebookCommand)(int code, int arg) = nullptr;
  // Filled by InstallDisplay with FlipRulerMode (display/commands/menu_state.cpp).
  void (*flipRulerMode)() = nullptr;
  // Filled by InstallDisplay with SelectWholeComment (display/statements/comment_view.cpp).
  void (*selectWholeComment)() = nullptr;
  // Filled by InstallDisplay with SplitEditedComment (display/statements/comment_view.cpp).
  void (*splitComment)(int code) = nullptr;
  // A palette macro's expression (owned by the caller), null when there is none.
  // Filled by InstallShell (shell/install.cpp).
  eExpr* (*macroExpr)(int code) = nullptr;
  // The name of names-palette entry nn, and whether it is a function name.
  // Filled by InstallDisplay with GetNameFromKey (display/commands/names_palette.cpp).
  std::string (*nameFromKey)(int key, bool* isFunction) = nullptr;
  // Converting math objects: the parenthesis rule of the display, the Symbol-font character of
  // a name character (0 when none), the prefs' copy-digits switch and style choice (names are
  // written italic when it is set), and the picture of a whole statement (the display draws it
  // with its outline block and leaves the notebook unchanged).
  // Filled by InstallDisplay (display/install.cpp).
  bool (*needsParens)(Obj** parent, Obj** obj) = nullptr;
  // Filled by InstallDisplay (display/install.cpp).
  unsigned char (*vandToSymbol)(unsigned char ch) = nullptr;
  // Filled by InstallDisplay with CopyDigitsPref (display/statements/statement_picture.cpp).
  bool (*copyDigits)() = nullptr;
  // Filled by InstallDisplay with StyleChoicePref (display/statements/statement_picture.cpp).
  int (*styleChoice)() = nullptr;
  // Filled by InstallDisplay with StatementPicture (display/statements/statement_picture.cpp).
  void* (*statementPicture)(Obj** statement) = nullptr;
  // The index dialog: start index text, nesting depth and layout choice (false: cancelled).
  // Filled by InstallDisplay with AskInsertIJ (display/input/keys.cpp).
  bool (*insertIJDialog)(std::string* start, int* depth, int* layout) = nullptr;
  // The abstract style at a selection: the style new material there takes (the font commands'
  // GetAbstractFont; null: new material takes the zero type style).
  void (*abstractFont)(esel* sel, tsts* style) = GetAbstractFont;
  // Adds one font index to the current PostScript job's document font list while a notebook's
  // pagination gathers them (null: the fonts go nowhere).
  // Filled by InstallDisplay with IncludeCommentFont (display/window/print_notebook.cpp).
  void (*includeDocFont)(int font) = nullptr;
};

extern eEditorServices gEditorServices;
