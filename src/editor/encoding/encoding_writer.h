// The expression encoding writer: an editor tree as printable text (clipboard, HTML, comment
// records, text-catalogue callouts). Each node class writes itself through its `encodeText`.
#pragma once

#include "editor/encoding/encoding_format.h"

class oOStream;
class eExpr;
struct oColor;

// The writer's output stream, shared with the text catalogue: an encoding written with a null
// stream goes here. WriteEncoding sets it when given a stream.
extern oOStream* textstr;

// Writes the whole encoding of the tree under root (a row) to stream (null: keep textstr).
// lineBreak: written between '|' characters where a line grows long ("\n" for the clipboard,
// "\n  " for comment records); null or empty writes no breaks. background gives r, g, b unless
// transparent is set (a null background writes white). writePNG and writeNative choose the
// components of embedded objects; explicitDefaults writes default families, relative sizes and
// unspecified style flags as the first standard type style resolves them.
// Raises 13091 on the user's abort; an encoding with more than 50 families does not fail: see
// the family fallback in the writer.
void WriteEncoding(oOStream* stream, eExpr* root, const char* lineBreak, const oColor* background,
                   unsigned char transparent, unsigned char writePNG, unsigned char writeNative,
                   unsigned char explicitDefaults);

// The cohort links of the rows below node, paths taken from root.
void WriteCohorts(eExpr* root, eExpr* node);
// The path of node from root (child indices); "WritePyramidEncoding" when node is not below root.
void writecocode(eExpr* root, eExpr* node);
