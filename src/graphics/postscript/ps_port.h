// The PostScript port: every drawing operation as PostScript text, in the integer dialect (port
// units and short macros) or the illustration dialect (points and single-letter operators).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ports/ports.h"

class oOStream;

// Process-wide settings of PostScript output (one document is written at a time).
extern int PSOutputType;            // 0 integer dialect, 1 illustration dialect
extern unsigned char makeEPSFile;   // no clipping is written; the header sets AIUnify
extern unsigned char AIUnify;       // never cleared
extern unsigned char InAIPS;        // from the illustration header to its trailer
extern int EmbedFonts;              // 0 and 1 embed font data, 3 none
extern int FontNameMethod;          // 0 platform names first, 1 names from the font files
extern int32_t totalsegs;           // segments of the open line; 0: none
extern double PSForwardFudge;       // points added to the next illustration coordinate

// Which macros the current document has defined; all cleared by the header.
struct oPSMacros {
  bool Gdef, Cdef, Ldef, LWdef, LSdef, Rdef, Tdef, TSdef, Hdef, TUdef;
};
extern oPSMacros gPSMacros;

// An entry of the document-font lists.
struct oDocFont {
  int32_t font = 0;          // index into the font table
  char letter = 0;           // mapping letter ('m': text through the character map)
  std::string psName;        // PostScript name (up to 255 characters)
  int32_t size = 0;          // points (AllTheDocFonts only)
  unsigned char synthBold = 0, synthItalic = 0;  // imitated styles (AllTheDocFonts only)
  int32_t kind = -1, subKind = -1, resource = -1;  // where the font data lies
};

// The fonts of the current job, one per PostScript name, newest first.
extern std::vector<oDocFont> opsDocFonts;
// Every font drawn so far, by font index, newest first; never emptied.
extern std::vector<oDocFont> AllTheDocFonts;

void opsResetDocFonts();
void opsIncludeDocFont(int font);
// The entry of font in AllTheDocFonts, added when missing; *out is left alone when present.
void opsAddToAllDocFonts(int font, uint8_t style, oDocFont** out);

class oPostScriptPort : public oGraphPort {
 public:
  ~oPostScriptPort() override;

  void drawDeluxeString(const char* s, int font, int32_t x, int32_t y, const oColor* colour,
                        unsigned char mode) override;
  void drawRotatedString(const char* s, int font, int32_t x, int32_t y, const oColor* colour,
                         unsigned char mode, int angle) override;
  void drawAsianString(const unsigned short* s, int font, int32_t x, int32_t y,
                       const oColor* colour, unsigned char mode, int angle) override;
  void startDeluxeLine(int32_t width, const oColor* colour, oLineStyle style,
                       unsigned char mode) override;
  void moveTo(int32_t x, int32_t y) override;
  void move(int32_t dx, int32_t dy) override;
  void lineTo(int32_t x, int32_t y) override;
  void line(int32_t dx, int32_t dy) override;
  void dotAt(int32_t x, int32_t y) override;
  void endLine() override;
  void paintZone(const oZone* z, const oColor* colour) override;
  void eraseZone(const oZone* z) override;
  void eraseArea(oRegion* area) override;
  void paintPolygon(int n, const oPoint* p, const oColor* fill, unsigned char mode, int32_t frame,
                    int flags) override;
  void frameZone(const oZone* z, int32_t width, const oColor* colour, oLineStyle style,
                 unsigned char mode) override;
  void paintCircle(const oZone* z) override;
  void integralSign(const oZone* z, int32_t step, int count, int flags, int32_t thickness,
                    int angle) override;
  void paintHorn(const oZone* z, int32_t thickness, int quadrant, unsigned char vertical) override;
  void savePix(int32_t x, int32_t y, oPixMap* pm) override;
  void restorePix(int32_t x, int32_t y, oPixMap* pm) override;
  void restoreStretch(const oZone* z, oPixMap* pm) override;
  void restoreColorize(int32_t x, int32_t y, oPixMap* pm, const oColor* fore,
                       const oColor* back) override;
  void drawImage(int32_t id, const oZone* z, const oColor* fore, const oColor* back,
                 unsigned char mode) override;
  void stretchImage(int32_t id, const oZone* z) override;
  void clipToZone(const oZone* z) override;
  void setColors(const oColor* fore, const oColor* back) override;
  void setPort() override;
  void unsetPort() override;

  // The text writers shared by the operations, the header and the string writer.
  void putLine(const char* s);
  void putF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void putFLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void putCoord(int32_t v);
  void putPoint(int32_t x, int32_t y);
  void putShade(int component);
  void putColor(const oColor* c);
  void putLineWidth(int32_t w);
  void putLineStyle(oLineStyle s);
  void defMacro(bool* flag, const char* text);
  void defineMLS();
  void putHeader(const char* title, const oPoint* point);
  void putTrailer();

  oOStream* stream = nullptr;
  int32_t rotation = 0;
  int32_t psZone[4] = {0, 0, 0, 0};  // left, top, right, bottom in points
  unsigned char flip = 0, fullDocument = 0, further = 0;
  oLineStyle lineStyle = 0;
  int32_t lineWidth = -1;
  oColor colour = oBlack;
  int32_t curX = 0, curY = 0;

 private:
  void strokeRestart(int32_t x, int32_t y, bool dot);
  void oneIntegral(const oZone* z, int32_t t);
  void putIntPoint(int k, int32_t ox, int32_t oy, int32_t q, int32_t T, int32_t S);
  void contour(const oZone* z, int32_t step, int count, int flags, int32_t t);
  void blit(const oZone* z, oPixMap* pm, const oColor* fore, const oColor* back);
  void putCharMapped(const char* s);
  void putPSChar(unsigned char c);
  void putPSSymbol(unsigned char c);
  void putPSUnencoded(const char* glyph);
  void putPSString(const char* s);
  void closeRun(bool* open);
  // Points per port unit.
  double pointsPerUnit() const { return 16.0 / scale; }
};

// Makes the port and writes the document header. zone in port units at resolution (device units
// per 16 points); rotation in hundredths of a degree.
oPostScriptPort* oNewPostScriptPort(oOStream* stream, const oZone* zone, const oPoint* origin,
                                    const oPoint* headerPoint, int32_t resolution,
                                    int32_t rotation, unsigned char flip, unsigned char further,
                                    unsigned char fullDocument);
