// The clipboard: which flavours it holds, one text flavour read or put at a time, and the random
// digit strings used for names. The platform layer installs the real clipboard; the default keeps
// the flavours in memory, so copying and pasting work headless.
#pragma once

#include <cstdint>
#include <string>

// Flavour codes (four MacRoman characters).
constexpr uint32_t oFlavour(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8 | static_cast<unsigned char>(d);
}
constexpr uint32_t kTextFlavour = oFlavour('T', 'E', 'X', 'T');
constexpr uint32_t kExprFlavour = oFlavour('K', 'v', '\xB9', 'n');  // the expression encoding
constexpr uint32_t kRTFFlavour = oFlavour('R', 'T', 'F', ' ');
constexpr uint32_t kPictFlavour = oFlavour('P', 'I', 'C', 'T');
constexpr uint32_t kAICBFlavour = oFlavour('A', 'I', 'C', 'B');
constexpr uint32_t kPDFFlavour = oFlavour('P', 'D', 'F', ' ');
constexpr uint32_t kPNGFlavour = oFlavour('P', 'N', 'G', 'f');  // pictures for other programs
// The notebook's own records of copied statements, beside their readable text.
constexpr uint32_t kNotebookFlavour = oFlavour('O', 'r', 'v', 'n');

// What holds the flavours. Text flavours are MacRoman bytes here; the host converts at its edge.
class oClipboardHost {
 public:
  virtual ~oClipboardHost() = default;
  virtual bool has(uint32_t flavour) = 0;
  // The flavour's bytes; empty when absent.
  virtual std::string data(uint32_t flavour) = 0;
  virtual void clear() = 0;
  // Adds (or replaces) one flavour, keeping the others.
  virtual void put(uint32_t flavour, const std::string& bytes) = 0;
};

// The installed clipboard (null: the in-memory default).
void oSetClipboardHost(oClipboardHost* host);
oClipboardHost& oTheClipboard();

// While set, putting text adds a flavour to the clipboard instead of replacing its contents.
extern unsigned char DontClearClipHack;

// Which flavours are present; size is that of the last present of TEXT, RTF, PICT, Kvπn, AICB,
// and 0 when PDF is present. RTF hides the picture, expression, AICB and PDF flavours. Null
// outputs are skipped. Answers 0.
int oGetClipboardInfo(unsigned char* hasText, unsigned char* hasPict, unsigned char* hasRTF, unsigned char* hasAICB,
                      unsigned char* hasExpr, unsigned char* hasPDF, long* size);
// A NUL-terminated copy of 'Kvπn' (kind 1), 'Orvn' (kind 2) or 'TEXT' (else), allocated with
// oAllocMem and owned by the caller; an absent flavour gives an empty text.
void oGetClipboardText(char** text, long* size, int kind);
// Puts length bytes as 'Kvπn' (kind 1), 'Orvn' (kind 2) or 'TEXT'; nothing when length <= 0.
// Flashes the Edit menu.
void oSetClipboardText(const char* data, long length, int kind, unsigned short reserved = 0);
// Every copy command asks first; copying is always allowed.
int oStartToCopy();
// count characters from "0123456789abcdefghijklmnopqrstuvwxyz", each chosen among the first base.
std::string random_number(unsigned base, unsigned count);
