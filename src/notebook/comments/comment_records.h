// The notebook-file records of comments: "~Q", the old font-number map "~m", old pictures "~P"
// and the movies "~`" attached to them.
#pragma once

#include <string>

#include "foundation/objects/obj.h"

// Writes a comment's "~Q" record to putstream: the style line, then its text as an expression
// encoding with the background colour (white when it has none).
void txCommData(Obj** comment);
// Reads the rest of a "~Q" record (after its letter) into a new detached comment: the encoding
// form, or the old styled-text form whose style runs are checked against the text's length.
Obj** ReadCommentRecord();
// "~m": old font numbers and their family names up to -1 (the first definition of a number wins).
void ReadCompatFontMap();
void ResetCompatFontMap();
std::string CompatFontName(int number);
// "~P": a comment holding one picture of the raw bytes that follow.
Obj** ReadPictureRecord();
// "~`": movie bytes for the picture of the comment made by "~P" (13136 for anything else).
void ReadMovieRecord(Obj** comment);
