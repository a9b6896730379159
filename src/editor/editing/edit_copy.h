// Extraction and duplication of selected parts, the colour of a selection, typing a text, and the
// editor's copy commands.
#pragma once

#include <cstdint>

class eExpr;
struct esel;

// Baseline, axis and font size of the expression last copied as a picture.
extern int32_t oClipUFObase, oClipUFOmath, oClipUFOfontsize;

// A detached copy of the selected part, cut loose from outside cohort rings; null when empty.
eExpr* eExtract(esel* sel);
// A copy of the node, cut loose the same way.
eExpr* eDuplicate(eExpr* node);
// The colour byte new material at the selection takes.
int GetSelColor(esel* sel);
// Gives every node of the selection the colour byte code & 255 and selects the result.
void SetColor(esel* sel, int code);
// Types a text into the current selections as one bulk edit; control characters are dropped.
void eInsertText(const char* text, long length);
// Copies the selections side by side: as a picture, or as the encoding (withEncoding 1) and text.
void eDoCopy(unsigned char cut, unsigned char asPicture, int withEncoding);
