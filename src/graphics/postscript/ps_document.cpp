// PostScript documents: the port's factory, the header and trailer of both dialects, and the two
// lists of document fonts.
#include "graphics/postscript/ps_port.h"

#include <algorithm>

#include "foundation/interaction/resource_strings.h"
#include "foundation/streams/streams.h"
#include "foundation/streams/time_stamp.h"
#include "graphics/postscript/font_data.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ps_services.h"
#include "graphics/ports/rotation.h"

// Writes the frame around a page of PostScript and keeps the fonts it needs. Fonts go into
// opsDocFonts before a port is made, because oNewPostScriptPort ends by writing the header, which
// lists or embeds them. putHeader and putTrailer are a pair: the groups and graphics states opened
// by one are closed by the other, and both branch on PSOutputType in the same way. EmbedFonts and
// FontNameMethod are shared settings, refreshed from the preferences at the start of each font or
// header operation.
std::vector<oDocFont> opsDocFonts;
std::vector<oDocFont> AllTheDocFonts;

namespace {

const char* generalString(int n) {
  // Strings lie 32 to a list starting at list 256, so 619 is entry 11 of list 275.
  const char* s = oFindResourceString(256 + n / 32, n % 32);
  // An empty string stands in for a missing one, since the result goes straight to a %s.
  return s ? s : "";
}

// EmbedFonts and FontNameMethod from the active preferences; true when there are preferences.
bool takePreferences() {
  const int embedding = gPSServices.fontEmbedding();
  const int method = gPSServices.fontNameMethod();
  // A negative answer means there are no preferences: fonts are then listed by name and not
  // embedded.
  if (embedding < 0) {
    EmbedFonts = 3;
    FontNameMethod = 0;
    return false;
  }
  EmbedFonts = embedding == kEmbedAllFonts ? 0 : embedding == kEmbedOutlineFontsOnly ? 1 : 3;
  // An unknown method falls back to the system's names.
  FontNameMethod = method == kNamesFromSystem || method == kNamesFromFontFiles ? method : kNamesFromSystem;
  return true;
}

// The Mac character set as the illustration dialect's encoding vector.
const char* const kMacVector[] = {
    "[",
    "39/quotesingle 96/grave 128/Adieresis/Aring/Ccedilla/Eacute/Ntilde/Odieresis",
    "/Udieresis/aacute/agrave/acircumflex/adieresis/atilde/aring/ccedilla/eacute",
    "/egrave/ecircumflex/edieresis/iacute/igrave/icircumflex/idieresis/ntilde",
    "/oacute/ograve/ocircumflex/odieresis/otilde/uacute/ugrave/ucircumflex",
    "/udieresis/dagger/degree/cent/sterling/section/bullet/paragraph/germandbls",
    "/registered/copyright/trademark/acute/dieresis/.notdef/AE/Oslash",
    "/.notdef/plusminus/.notdef/.notdef/yen/mu/.notdef/.notdef",
    "/.notdef/.notdef/.notdef/ordfeminine/ordmasculine/.notdef/ae/oslash",
    "/questiondown/exclamdown/logicalnot/.notdef/florin/.notdef/.notdef",
    "/guillemotleft/guillemotright/ellipsis/.notdef/Agrave/Atilde/Otilde/OE/oe",
    "/endash/emdash/quotedblleft/quotedblright/quoteleft/quoteright/divide",
    "/.notdef/ydieresis/Ydieresis/fraction/currency/guilsinglleft/guilsinglright",
    "/fi/fl/daggerdbl/periodcentered/quotesinglbase/quotedblbase/perthousand",
    "/Acircumflex/Ecircumflex/Aacute/Edieresis/Egrave/Iacute/Icircumflex",
    "/Idieresis/Igrave/Oacute/Ocircumflex/.notdef/Ograve/Uacute/Ucircumflex",
    "/Ugrave/dotlessi/circumflex/tilde/macron/breve/dotaccent/ring/cedilla",
    "/hungarumlaut/ogonek/caron",
    "TE",
};

// The procsets initialised here are terminated in reverse order by the trailer, so a change to one
// list needs the matching change in the other. The encoding vector and %%EndSetup follow these
// lines.
const char* const kIllustrationProlog[] = {
    "%%DocumentProcessColors: Black",
    "%%DocumentNeededResources: procset Adobe_packedarray 2.0 0",
    "%%+ procset Adobe_cmykcolor 1.1 0",
    "%%+ procset Adobe_cshow 1.1 0",
    "%%+ procset Adobe_customcolor 1.0 0",
    "%%+ procset Adobe_typography_AI3 1.0 1",
    "%%+ procset Adobe_IllustratorA_AI3 1.0 1",
    "%%EndComments",
    "%%BeginProlog",
    "%%EndProlog",
    "%%BeginSetup",
    "Adobe_cmykcolor /initialize get exec",
    "Adobe_cshow /initialize get exec",
    "Adobe_customcolor /initialize get exec",
    "Adobe_typography_AI3 /initialize get exec",
    "Adobe_IllustratorA_AI3 /initialize get exec",
};

// The pattern procset is neither listed nor initialised, so it is not terminated either.
const char* const kIllustrationTrailer[] = {
    "%%PageTrailer",
    "gsave annotatepage grestore showpage",
    "%%Trailer",
    "Adobe_IllustratorA_AI3 /terminate get exec",
    "Adobe_typography_AI3 /terminate get exec",
    "Adobe_customcolor /terminate get exec",
    "Adobe_cshow /terminate get exec",
    "Adobe_cmykcolor /terminate get exec",
    "%%EOF",
};

}  // namespace

void oPostScriptPort::putHeader(const char* title, const oPoint* point) {
  const bool ai = PSOutputType == 1;
  // Wraps the artwork of the illustration dialect in one group, opened by "u" below and closed by
  // "U" in the trailer.
  if (makeEPSFile) AIUnify = 1;
  // The call comes first because it also sets EmbedFonts, which decides how the fonts are handled
  // further down.
  if (takePreferences() && gPSServices.fontEmbedding() > 0) fullDocument = 1;
  if (ai) fullDocument = 1;
  if (fullDocument) {
    putLine(ai ? "%!PS-Adobe-3.0" : "%!PS-Adobe-2.0 EPSF-1.2");
    putF("%%%%Creator: %s (R) ", generalString(619));
    putFLine("version %s", generalString(617));
    putFLine("%%%%Title:%s", title);
    putFLine("%%%%CreationDate:%s", oGetTimeStamp().c_str());
    putLine("%%Pages: 0");
    if (EmbedFonts == 3 || ai) {
      for (const char* key : {"%%DocumentFonts: ", "%%DocumentNeededFonts: "}) {
        putF("%s", key);
        for (const auto& e : opsDocFonts) putF(" %s", e.psName.c_str());
        putLine("");
      }
    }
    // The zone was moved to start at 0 0 and is in points, so its size is the bounding box.
    putFLine("%%%%BoundingBox: 0 0 %d %d ", psZone[2] - psZone[0], psZone[3] - psZone[1]);
    if (!ai) putLine("%%EndComments");
    if (ai) {
      InAIPS = 1;
      for (const char* line : kIllustrationProlog) putLine(line);
      for (const char* line : kMacVector) putLine(line);
      putLine("%%EndSetup");
      if (AIUnify) putLine("u");
    }
    if (!ai && (EmbedFonts == 0 || EmbedFonts == 1)) {
      for (auto& e : opsDocFonts) {
        int32_t length = 0;
        int fromOutline = 0;
        unsigned char bold = 0, italic = 0;
        // Asking for the length first makes the cached conversion exist before the data request
        // reads it.
        oGetPSName(&e, kPSLengthRequest, nullptr, &length, &fromOutline, &bold, &italic);
        if (length <= kEmbedMinimum) continue;
        std::string program;
        oGetPSName(&e, kPSDataRequest, &program, &length, &fromOutline, &bold, &italic);
        // Tested again because the data request sets the length anew and gives 0 when the program
        // cannot be read.
        if (length <= kEmbedMinimum) continue;
        stream->putText(program.data(), long(program.size()));
        stream->putChar('\n');
      }
    }
    // Matched by "restore" in the trailer, which also gives back the memory taken by the embedded
    // fonts.
    if (!ai) putLine("save");
  }
  // The illustration dialect gets no matrix, macros or gsave, and the trailer leaves out the
  // matching grestore.
  if (ai) return;
  putLine("2 setlinecap 0 setlinejoin  2 setmiterlimit");
  // Sums the absolute values of the four scaling terms and divides 2 by the sum, giving the size
  // of one device pixel in points: at 300 dots per inch 2 / 8.33 is 0.24. It has to run before the
  // concat below changes the matrix.
  putLine("6 array currentmatrix aload pop pop pop abs exch abs add exch abs add exch abs add 2 "
          "exch div /onepx exch def");
  // The length of one port unit in points: a scale of 160 gives 0.1.
  float s = 16.0f / float(scale);
  // The mask folds negative turns into 0 to 3, so -9000 becomes 3 and -18000 becomes 2.
  const int q = (rotation / 9000) & 3;
  if (q >= 2) s = -s;
  float m[6] = {s, 0, 0, s, 0, 0};
  // The turned x axis runs downwards, so the page is lifted by its width: with s 0.1 and width
  // 1000, x 1000 lands at height 0.
  if (q == 1) {
    m[0] = 0; m[1] = -s; m[2] = s; m[3] = 0; m[4] = 0; m[5] = s * float(width);
  } else if (q == 3) {
    m[0] = 0; m[1] = -s; m[2] = s; m[3] = 0; m[4] = -s * float(height); m[5] = 0;
  } else if (q == 2) {
    // A half turn is translated back onto the page, as the quarter turns are.
    m[4] = -s * float(width);
    m[5] = -s * float(height);
  }
  putFLine("[ %g %g %g %g %g %g ] concat", double(m[0]), double(m[1]), double(m[2]),
           double(m[3]), double(m[4]), double(m[5]));
  // The record is global, so it returns to its defaults before this document defines its own
  // macros.
  gPSMacros = oPSMacros{};
  if (fullDocument) putLine("%%EndProlog");
  if (point) {
    putCoord(point->x);
    putCoord(point->y);
    putLine(" translate");
  }
  putLine("gsave");
  defineMLS();
}

void oPostScriptPort::putTrailer() {
  // Returns before the grestore, as its header wrote neither save nor gsave.
  if (PSOutputType == 1) {
    if (AIUnify) putLine("U");
    for (const char* line : kIllustrationTrailer) putLine(line);
    InAIPS = 0;
    return;
  }
  putLine("grestore");
  if (fullDocument) {
    putLine("%%Trailer");
    putLine("restore");
  }
}

oPostScriptPort* oNewPostScriptPort(oOStream* stream, const oZone* zone, const oPoint* origin,
                                    const oPoint* headerPoint, int32_t resolution,
                                    int32_t rotation, unsigned char flip, unsigned char further,
                                    unsigned char fullDocument) {
  auto* port = new oPostScriptPort;
  port->stream = stream;
  // Mirroring reverses the sense of a turn, so the angle changes sign with it.
  port->rotation = flip ? -rotation : rotation;
  const int32_t res = std::max(resolution, 1);
  oZone ps{};
  const int32_t* in[4] = {&zone->left, &zone->top, &zone->right, &zone->bottom};
  int32_t* out[4] = {&ps.left, &ps.top, &ps.right, &ps.bottom};
  // Converts port units to points, rounding to nearest for positive values: at 160 units per 16
  // points, 1005 becomes 16160 / 160 = 101. The product is taken in 64 bits so large coordinates
  // do not overflow.
  for (int i = 0; i < 4; ++i) *out[i] = int32_t((int64_t(*in[i]) * 16 + res / 2) / res);
  // Turned before the origin is taken off, so the origin is read in the turned system.
  oRotateZone(port->rotation, &ps);
  if (origin) {
    ps.left -= origin->x;
    ps.right -= origin->x;
    ps.top -= origin->y;
    ps.bottom -= origin->y;
  }
  port->originX = -ps.left;
  port->originY = -ps.top;
  port->psZone[0] = 0;
  port->psZone[1] = 0;
  port->psZone[2] = ps.right - ps.left;
  port->psZone[3] = ps.bottom - ps.top;
  port->flip = flip;
  port->further = further;
  port->fullDocument = fullDocument;
  port->scale = res;
  port->unit = (res + 8) / 16;
  port->measureOnly = true;
  // Width and height are those of the unturned zone in port units, as the matrix in putHeader
  // expects.
  port->width = zone->right - zone->left;
  port->height = zone->bottom - zone->top;
  port->zone = *zone;
  port->clipZone = *zone;
  port->fore = oBlack;
  port->back = oWhite;
  // Must stay last: the header reads the stream, rotation, scale, size and zone set above.
  port->putHeader("Glyphor Printing", headerPoint);
  return port;
}

// ---- Document fonts ----

void opsResetDocFonts() { opsDocFonts.clear(); }

namespace {

uint8_t styleOf(int font) {
  return font >= 0 && size_t(font) < oFontTable.size() ? oFontTable[size_t(font)].id.style : 0;
}

}  // namespace

void opsIncludeDocFont(int font) {
  // The name method has to be current before the name is asked for.
  takePreferences();
  for (const auto& e : opsDocFonts)
    if (e.font == font) return;
  oDocFont entry;
  entry.font = font;
  // Bit 0 of the style is bold and bit 1 italic.
  unsigned char bold = styleOf(font) & 1, italic = (styleOf(font) >> 1) & 1;
  oGetPSName(&entry, kPSNameRequest, nullptr, nullptr, nullptr, &bold, &italic);
  // Different font-table entries can share one PostScript name, which must be listed and embedded
  // once.
  for (const auto& e : opsDocFonts)
    if (e.psName == entry.psName) return;
  opsDocFonts.insert(opsDocFonts.begin(), entry);
}

void opsAddToAllDocFonts(int font, uint8_t style, oDocFont** out) {
  takePreferences();
  for (auto& e : AllTheDocFonts)
    if (e.font == font) return;
  oDocFont entry;
  entry.font = font;
  // These go in as the requested style and come back as what must be imitated, which the entry
  // then stores.
  unsigned char bold = style & 1, italic = (style >> 1) & 1;
  oGetPSName(&entry, kPSNameRequest, nullptr, nullptr, nullptr, &bold, &italic);
  entry.size = font >= 0 && size_t(font) < oFontTable.size() ? oFontTable[size_t(font)].id.size : 12;
  entry.synthBold = bold;
  entry.synthItalic = italic;
  AllTheDocFonts.insert(AllTheDocFonts.begin(), entry);
  // The pointer holds until the next insertion, which shifts or reallocates the vector. It is set
  // just for a newly added font.
  if (out) *out = &AllTheDocFonts.front();
}
