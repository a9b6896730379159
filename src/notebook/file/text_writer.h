// The statement text writer: statements as record blocks and expressions as typed text that the
// typing interpreter reads back to the same tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/obj.h"

class oOStream;
class oOMemoryStream;

// The stream every writer writes to.
extern oOStream* putstream;
// Stream position after which the next object starts with a soft break "~\n ".
extern int32_t ShouldNewLineHere;
constexpr int32_t kSoftBreakWidth = 45;
extern bool CopyDisplayedDigits;
extern bool SavingConclusionSteps;
extern bool SavingGraphCaches;
// Set while text for typing back is written (Copy as Text): integrals with their typed arguments.
extern bool WritingTypedText;

constexpr short kErrPathNotFormed = 13319;
// A name character with neither an apostrophe escape nor a Symbol character is written as an
// apostrophe, this mark and its two hexadecimal digits, so that it reads back. The mark is no
// escape letter and no name character ('#' is the escape of one of the math font's characters).
constexpr char kHexNameEscape = '&';

// Per-type writers, indexed by type character; types without one stop with "UnText".
extern ObjMsgTable<void(Obj**)> TextMsg;

// Writes one object; with paren set it is put in parentheses where its parent binds tighter.
void PutObj(Obj** obj, bool paren);
// The operands from the first one, each "(" text ")", with ':' between them.
void txAllSubs(Obj** obj);
// The header operands of a container as txAllSubs, then each statement's block.
void txAllProps(Obj** container);
// The contingency records of every conclusion in the container, depth first through theories.
void txAllConc(Obj** container);
// The indices of a statement's path, from the statement up; false when it is not inside nested
// theories under a main theory.
bool PathOf(Obj** s, std::vector<int>* path);
// The path of a statement ("i ... -1 "); false (nothing written) when it cannot be formed.
bool SaveSpot(Obj** statement);
void txOpFunction(Obj** obj, const char* name);
void txInfix(Obj** obj, const char* separator);
// The statement-info record that ends every statement block.
void WriteInfo(Obj** statement);

// A memory stream as putstream (512 bytes to start); CloseMemoryStream hands over its text and
// puts the previous stream back.
void OpenMemoryStream();
std::string CloseMemoryStream();

// The text of one object written with paren clear.
std::string ObjectAsText(Obj** obj, bool paren = false);
