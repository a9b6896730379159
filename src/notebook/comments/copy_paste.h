// Copy and Paste of notebook text: statements with their blocks and premises, parts as typed
// text, the expression encoding and pictures; Paste by what the clipboard's text is.
#pragma once

#include <string>

// Copying an expression or a picture of more than one selected part.
constexpr short kErrOnePartOnly = 13318;
// Copy as Text of whole statements that hold no mathematics (comments, empty cases).
constexpr short kErrNoTextToCopy = 13317;

// The clipboard's plain text (kind 0), expression encoding (kind 1) or notebook records (kind 2);
// empty when absent.
std::string ClipboardText(int kind);
// What Paste reads: the notebook's records when they are there, else the plain text.
std::string PastedText();
// The selection as other programs read it: the expressions of the selected statements, of their
// outline blocks and of the statements in the cases among them (comments left out), or the
// selected parts, as typed text, one a line.
std::string ReadableText();
// The text Copy puts on the clipboard: the selected statements with their outline blocks (levels
// from each block's first, premises left behind dropped), or the selected parts as typed text (a
// one-row matrix of several).
std::string CopyText();
// Copy: the readable text, the notebook's records beside it when they differ, then the expression
// flavour when there is one part (13349 when locked).
void CopySel();
// Copy as Text: the selected part as the expression encoding and its readable text (13318 for
// several parts); whole statements as their readable text, as Copy gives it, cases with the text
// of their statements (13317 when there is none). As a picture (13318
// for several parts).
void CopySelAsExpr();
void CopySelAsPict();
// Paste: an encoded expression becomes a comment, columns of numbers a table, other text is read
// as statements at the selection (beforeInsert runs first: the display preserves conclusions);
// a picture becomes a comment holding it.
// An expression flavour that cannot be read is error 13136.
void PasteSel(void (*beforeInsert)() = nullptr);
// Whether the clipboard holds something Paste takes (text, the notebook's records, a picture or an
// expression), for greying Paste. Only asks which kinds are there, reads nothing and never raises:
// a clipboard that cannot be asked counts as holding something, so that Paste itself says why.
bool ClipboardCanBePasted();
