// Colours and styles of comment text and comment backgrounds, and the 3-3-2 colour byte.
#pragma once

#include <cstdint>

// The picker prompt of the other-colour items (general string).
constexpr long kCommentColorPrompt = 299;
constexpr short kErrNoCommentSelected = 13329;

struct CommentColor {
  int item;  // item of the text-colour and background-colour menus
  uint8_t r, g, b;
};
// The comment colour menus' colours (item 18, another colour, asks the colour picker).
extern const CommentColor kCommentColors[14];
constexpr int kOtherCommentColorItem = 18;

// The editor's 8-bit colour: 3 bits red, 3 green, 2 blue from the top bits of each component.
unsigned char CommentColorByte(uint8_t r, uint8_t g, uint8_t b);
// Back to 8-bit components (0xFF gives white).
void ExpandColorByte(unsigned char byte, uint8_t rgb[3]);

// Each acts on the edited comment only and does nothing when none is edited.
// Type style n (menu items 1, 3, 4, 5 apply standard styles 3, 4, 5, 12) on the editor selection.
void SetComStyle(int n);
void SetComColor(uint8_t r, uint8_t g, uint8_t b);
// The colour picker seeded with the selection's colour, then SetComColor.
void SetOtherComColor();
// The background of the first selected statement, else of the edited comment, when it is a comment.
void SetComBGColor(uint8_t r, uint8_t g, uint8_t b);
void SetOtherComBGColor();
// One editor command on the whole text of every comment among the selected statements and their
// outline kids; 13329 when there is none.
void SetWholeCommentText(int code);
