// Writing an editor tree as text through the catalogue in use: the escapes of band strings, the
// type-style stack, the style changes of characters and the callouts of the node classes.
//
// One text is written at a time; the writer state lives for one FormatAsText call.
#pragma once

#include <cstddef>
#include <string>

#include "editor/encoding/encoding_writer.h"
#include "editor/nodes/type_style.h"
#include "graphics/ports/colors.h"

class eExpr;
class oOStream;

// A letter escape's call back into a node: k = 0 for 'a' up to 25 for 'z'.
using CatCallout = void (*)(eExpr* node, int k);

constexpr short kErrStyleStackEmpty = 13169;
// Room for band 0 string 119, the line-break string of the encoding ("?b", "?d").
constexpr size_t kLineBreakRoom = 256;

// textstr (encoding_writer.h) is the output of the text being written.
// The style of the text written so far, and the band of the family of the last character.
extern tsts curtypestyle;
extern int fontno;
// The background handed to FormatAsText (the encoding and PostScript of the top callout use it).
extern oColor txbackcolor;
extern unsigned char txbacktransparent;

// Writes tree through CurrentCAT (band 0 string 127 with TTTFU) into text.
void FormatAsText(eExpr* tree, const oColor* background, unsigned char transparent, std::string* text);

// Expands string `index` of `band` to textstr; in band 18 the text after the first "::".
// "?}" with no saved style raises 13169.
void WriteBandString(int band, int index, CatCallout callout, eExpr* node);
// Copies string `index` of `band` into buffer (at most capacity - 1 bytes and a NUL), resolving
// only "??", "?.", "?," and the decimal escapes; every other escape is copied as it stands.
void RecopyBandString(int band, int index, char* buffer, size_t capacity);

// The style changes a character writes before itself; sets curtypestyle and fontno.
void WriteStyleChanges(const eExpr* character);

// Callouts of the node classes.
void WriteSubNode(eExpr* node, int k);    // child k, or '?' and the letter
void WriteThisNode(eExpr* node, int k);   // the node's own text
void WriteWordText(eExpr* word, int k);   // the word's characters through band fontno
void WriteDim(eExpr* matrix, int k);      // rows for 'a', columns otherwise
void TTTFU(eExpr* tree, int k);           // the top callout of band 0 string 127

// Keeps textstr for its lifetime: restores it when it ends, on errors too.
class CatOutputScope {
 public:
  CatOutputScope() : saved_(textstr) {}
  ~CatOutputScope() { textstr = saved_; }
  CatOutputScope(const CatOutputScope&) = delete;
  CatOutputScope& operator=(const CatOutputScope&) = delete;

 private:
  oOStream* saved_;
};

// Writes raw bytes and one byte to textstr.
void CatPutBytes(const char* bytes, size_t n);
void CatPutByte(unsigned char byte);
