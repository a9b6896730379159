// Copy and Paste of notebook text: statements with their blocks and premises, parts as typed
// text, the expression encoding and pictures; Paste by what the clipboard's text is.
#pragma once

#include <string>

// Copying an expression or a picture of more than one selected part.
constexpr short kErrOnePartOnly = 13318;

// The clipboard's plain text (kind 0) or expression encoding (kind 1); empty when absent.
std::string ClipboardText(int kind);
// The text Copy puts on the clipboard: the selected statements with their outline blocks (levels
// from each block's first, premises left behind dropped), or the selected parts as typed text (a
// one-row matrix of several).
std::string CopyText();
// Copy: the text, then the expression flavour when there is one part (13349 when locked).
void CopySel();
// The selected part as the expression encoding only; as a picture (13318 for several parts).
void CopySelAsExpr();
void CopySelAsPict();
// Paste: an encoded expression becomes a comment, columns of numbers a table, other text is read
// as statements at the selection (beforeInsert runs first: the display preserves conclusions);
// a picture becomes a comment holding it.
void PasteSel(void (*beforeInsert)() = nullptr);
