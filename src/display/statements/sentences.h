// Sentences of wordy statements: a numbered template of words with slots for the statement's
// icon, math objects and pop-up menus, laid out in lines that wrap only at the slots.
//
// A slot is '&', one or two digits (argument 1 to 20) and a letter: 't' a math object (Obj**),
// 'p' a pop-up record (popm*), 'i' an icon triple (int32_t[3]).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "foundation/objects/obj.h"

// A line of a laid-out sentence: where it starts in the template and the y of its axis line from
// the statement's top; offset -1 marks an unused entry. Two 16-bit halves, so a statement keeps
// its lines in a few words of its record.
struct LineStart {
  int16_t offset;
  int16_t y;
};

constexpr int kSentenceMaxArgs = 20;
constexpr int kSentenceMaxLines = 15;
// The arguments of a sentence, argument 1 first.
using SentenceArgs = std::span<const void* const>;

// Sentence state of the line being laid out.
extern int32_t sentWidth, sentAscent, sentDescent, pinx, piny, pagewidth;

// Lays template n out from y = top, wrapping at width (0: 27 sixteen-point units), into at most
// maxLines lines; places the arguments' zones relative to the statement's top-left. tWidth := the
// widest line's right, tHeight := the bottom, tMath := the first line's ascent.
void dwSize(int32_t top, long n, int32_t width, int maxLines, LineStart* starts, SentenceArgs args);
// The same with the template given as text.
void dwSizeText(int32_t top, const std::string& text, int32_t width, int maxLines, LineStart* starts,
                SentenceArgs args);
// Draws a laid-out sentence through the statement's pixel cache, then the row's dots; nothing
// when the statement has no valid layout.
void dwDraw(Obj** statement, long n, int lines, const LineStart* starts, SentenceArgs args);
// Draws a laid-out sentence directly (tWhere is the statement's absolute zone).
void dwDrawUncached(Obj** statement, long n, int lines, const LineStart* starts, SentenceArgs args);
void dwDrawText(const std::string& text, int lines, const LineStart* starts, SentenceArgs args);
// Appends a zone to the current line: its left at sentWidth, its axis on the line's axis line.
void ZoneSentence(oZone* zone);
// The width of the last line laid out.
int32_t WidthSentence();
