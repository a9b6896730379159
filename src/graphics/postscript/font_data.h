// Font data for PostScript output: PostScript names of font-table entries, which styles must be
// imitated, and the font programs to embed (Type 1 outline files as text, TrueType as Type 42).
#pragma once

#include <cstdint>
#include <string>

struct oDocFont;

// Kinds of font data (kind and sub-kind of a document-font entry).
enum : int32_t { kFontOutlineFile = 1, kFontSuitcase = 3, kFontDataSuitcase = 4,
                 kFontPlainFile = 5, kFontNoData = 6 };

// Programs of this size or less are not embedded; a cached conversion is reused above 9000 bytes
// and a conversion of 7999 bytes or less is run once more.
constexpr int32_t kEmbedMinimum = 500, kCachedMinimum = 9000, kReconvertMaximum = 7999;

enum oPSRequest { kPSNameRequest, kPSLengthRequest, kPSDataRequest };

// When set, the platform's PostScript-name service is not asked.
extern unsigned char macFontMagicByPass;

// Answers a request for the entry. bold and italic hold the requested style on entry and whether
// it must be imitated on return. data receives the program on a data request.
void oGetPSName(oDocFont* entry, oPSRequest request, std::string* data, int32_t* length,
                int* fromOutlineFile, unsigned char* bold, unsigned char* italic);

// The outline file name of a PostScript name by the 5-3-3 rule.
std::string create_lwfn_name(const std::string& psName);
// The family's name with blanks as "-", "Unknown" when shorter than 2, "Unknown<font>" for 'f'.
std::string oGetPSNameViaFilename(int font);
// The PostScript text of a Type 1 font in .pfb segments: binary segments in hexadecimal lines.
std::string read_lwfn2(const std::string& pfb);
// The name after "/FontName " in a Type 1 font's text; "" when shorter than 2 characters.
std::string oFontNameInType1(const std::string& text);
// The Type 42 program of a TrueType file through the cache ("<baseName>.pfa"); length 0 when
// it cannot be made. With wantData the program is returned in data.
int32_t oGetPSNameViaTTF(const std::string& ttfPath, const std::string& baseName, bool wantData,
                         std::string* data);
