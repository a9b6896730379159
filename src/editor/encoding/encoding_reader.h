// The expression encoding reader: printable encoding text back into an editor tree.
//
// Reads the current grammar (with the version mark '#') and the older one without it, and finds
// encodings inside pasted text: plain, inside HTML attribute text ("exprcode") and Base64-wrapped
// ("B64"). The text comes from outside (clipboard, pasted HTML, notebook files), so every count
// is checked before anything is allocated, nesting is bounded, and a malformed encoding ends in
// error 13136 with the partial tree freed.
#pragma once

#include <cstdint>

class oIStream;
class eExpr;
class eString;

// The background the last decoded encoding carried (r, g, b), white when it was transparent.
extern unsigned char DecodedBackColor[3];
extern unsigned char DecodedBackTransparent;

// Deepest nesting of nodes an encoding may have.
constexpr int kEncMaxDepth = 256;
// Most cells a matrix read from an encoding may have.
constexpr int32_t kEncMaxMatrixCells = 1 << 20;
// Most tab stops a paragraph record may carry.
constexpr int kEncMaxTabStops = 10;

// Reads one whole encoding from the stream's position and returns its root, always a row (a
// root of another class is wrapped in a one-child row). Raises 13136 on a malformed encoding,
// 13160 on a 51st family; the partial tree is freed.
eExpr* ReadEncoding(oIStream* stream);
// ReadEncoding over length bytes of text.
eExpr* EncodingToTree(const char* text, long length);
// Finds an encoding anywhere in the text and returns its tree; null when the text holds none
// or, in the plain and Base64 forms, when reading it fails. Errors of the HTML form reach the
// caller.
eExpr* TextToTree(const char* text, long length);

// ---- The parts of the reader (valid only while ReadEncoding runs) ----

// One node: state records are taken in passing; null only for '}' when inList is set. With
// single set a letter or digit gives a one-character word.
eExpr* DecNode(unsigned char inList, unsigned char single);
// Nodes up to '}' (or up to `maximum` nodes) as a new row, a paragraph when `paragraph` is set;
// a node that is itself a row raises 13136.
eString* DecString(unsigned char paragraph, int32_t maximum);
// Raises 13136 unless the next character is `expected`.
void DecVerify(char expected);
// A cohort path from root, ended by int(-9): the row it leads to, or null when it leads nowhere
// or to a node that is not a row.
eString* readcocode(eExpr* root);
