// The web plug-in snippet, the HTML page around it and the three files of Save as HTML.
#include "notebook/file/html_page.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "foundation/interaction/clipboard.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graphics/fonts/text_encodings.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "shell/files/web_help.h"

namespace {

// Entity names of MacRoman 0x80..0xFF. An empty name is written as a numeric reference: these are
// the characters no HTML entity names (the Apple mark, dotless i, dot above, double acute,
// ogonek) and those whose usual names stand for another character (increment, middle dot, single
// angle quotes).
constexpr std::array<const char*, 128> kEntityNames = {
    "Auml",   "Aring",  "Ccedil", "Eacute", "Ntilde", "Ouml",   "Uuml",   "aacute", "agrave", "acirc",
    "auml",   "atilde", "aring",  "ccedil", "eacute", "egrave", "ecirc",  "euml",   "iacute", "igrave",
    "icirc",  "iuml",   "ntilde", "oacute", "ograve", "ocirc",  "ouml",   "otilde", "uacute", "ugrave",
    "ucirc",  "uuml",   "dagger", "deg",    "cent",   "pound",  "sect",   "bull",   "para",   "szlig",
    "reg",    "copy",   "trade",  "acute",  "uml",    "ne",     "AElig",  "Oslash", "infin",  "plusmn",
    "le",     "ge",     "yen",    "micro",  "part",   "sum",    "prod",   "pi",     "int",    "ordf",
    "ordm",   "Omega",  "aelig",  "oslash", "iquest", "iexcl",  "not",    "radic",  "fnof",   "asymp",
    "",       "laquo",  "raquo",  "hellip", "nbsp",   "Agrave", "Atilde", "Otilde", "OElig",  "oelig",
    "ndash",  "mdash",  "ldquo",  "rdquo",  "lsquo",  "rsquo",  "divide", "loz",    "yuml",   "Yuml",
    "frasl",  "euro",   "",       "",       "filig",  "fllig",  "Dagger", "",       "sbquo",  "bdquo",
    "permil", "Acirc",  "Ecirc",  "Aacute", "Euml",   "Egrave", "Iacute", "Icirc",  "Iuml",   "Igrave",
    "Oacute", "Ocirc",  "",       "Ograve", "Uacute", "Ucirc",  "Ugrave", "",       "circ",   "tilde",
    "macr",   "breve",  "",       "ring",   "cedil",  "",       "",       "caron"};

// The ActiveX control and the plug-in pages; the vendor's addresses are ours to choose.
constexpr const char* kClassId = "clsid:7D41A0B2-3C55-4E19-9F08-2B6E4D7C1A93";
constexpr const char* kCodebase = "https://orvanta.example.org/plugin/QXPlugin.cab";
constexpr const char* kVendorSite = "https://orvanta.example.org";

// Writes one to three bytes, which is enough up to U+FFFF and so for the MacRoman characters
// passed in. U+00E9 takes the middle branch: 0xE9 >> 6 is 3, giving C3, and the low six bits 0x29
// give A9.
void AppendUTF8(char32_t u, std::string* out) {
  if (u < 0x80) {
    *out += static_cast<char>(u);
  } else if (u < 0x800) {
    *out += static_cast<char>(0xC0 | (u >> 6));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (u >> 12));
    *out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// Besides the listed characters, this catches controls, the space, '~' and every byte from 0x80
// up. The percent sign is listed so that one already in a name isn't read as the start of an
// escape, and the double quote so that a name can't end the attribute it is put in.
bool NeedsURLEscape(unsigned char c) {
  static constexpr std::string_view kSpecial = "\"<>\\^{}[]`|%#?&'";
  return c <= 32 || c > 125 || kSpecial.find(static_cast<char>(c)) != std::string_view::npos;
}

// The buffer holds 63 characters and snprintf cuts off anything longer. The size formats used
// below fit even with two 20-character numbers. A format with a single conversion ignores b.
std::string Format(const char* format, long a, long b = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

// Writes text to path through a temporary file that replaces it on close.
void WriteFile(const std::string& path, const std::string& text) {
  auto out = oNewOFileStream(path);
  out->putText(text.data(), static_cast<long>(text.size()));
  out->close();
}

// An empty folder gives the bare name, and a folder that already ends in a slash doesn't get a
// second one.
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

// Works byte by byte on MacRoman text, and the result is plain ASCII if the input's low half is.
// It must be applied once only, since a second pass would turn the '&' of each entity into
// "&amp;".
std::string HTMLEscape(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      const char* name = kEntityNames[c - 0x80];
      // Byte 0x8E is entry 14 of the table and becomes "&eacute;". Byte 0xF5, the dotless i, has
      // an empty entry and becomes "&#305;" from its Unicode value.
      out += *name ? "&" + std::string(name) + ";" : Format("&#%ld;", static_cast<long>(oMacRomanToUnicode(c)));
    } else if (c == '"') {
      out += "&quot;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += ch;
    }
  }
  return out;
}

// Turns a MacRoman name into one usable in a link: byte 0x8E becomes U+00E9, then the bytes C3 A9,
// then "%c3%a9". A space becomes "%20".
std::string URLEscape(const std::string& name) {
  // Characters past ASCII travel as their UTF-8 bytes, each of which is escaped.
  std::string utf8;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) utf8 += ch;
    else AppendUTF8(oMacRomanToUnicode(c), &utf8);
  }
  return PercentEncoded(utf8, [](unsigned char c) { return !NeedsURLEscape(c); }, "%%%02x");
}

// The codebase attribute takes its version as numbers separated by commas, so "3.0.1b2 x" is cut
// at the space and becomes "3,0,1,2". Without a space, find returns npos and the whole text is
// used.
std::string PluginVersion(const std::string& version) {
  std::string out = version.substr(0, version.find(' '));
  std::replace_if(out.begin(), out.end(), [](char c) { return c == 'b' || c == '.'; }, ',');
  return out;
}

// Compares the last four characters without regard to case, so "A.VDP" passes, as does ".vdp"
// alone. The length test comes first because the substr start would otherwise wrap around.
bool EndsInVDP(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char past ASCII can have.
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".vdp";
}

// Nests an embed element inside the object element: browsers that know the ActiveX control use the
// outer one, others fall back to the plug-in. Both must carry the same source, type and size.
std::string CreateHTMLEmbedder(const std::string& fileName, Obj** main) {
  const std::string source = URLEscape(fileName);
  // The width is the main theory's zone plus 16 but at least 430, and the height is the zone plus
  // 27. A zone 500 wide and 300 high gives 516 by 327; a null main gives 430 by 27.
  const long width = std::max<long>(main ? (*main)->zone.right - (*main)->zone.left + 16 : 0, 430);
  const long height = (main ? (*main)->zone.bottom - (*main)->zone.top : 0) + 27;
  const std::string size = Format("width=\"%ld\" height=\"%ld\"", width, height);
  const std::string page =
      std::string(kVendorSite) + "/3.0/?type=downplug&lang=" + URLEscape(oGetString(kPluginLanguageString));
  std::string s;
  s += std::string(" <object id=\"QXPlugin\" name=\"QXPlugin\" classid=\"") + kClassId + "\" \n";
  s += std::string("codebase=\"") + kCodebase + "#Version=" + PluginVersion(oGetString(kPluginVersionString)) + "\" \n";
  s += "align=\"baseline\" border=\"0\" " + size + " >\n";
  s += "<param name=\"type\" value=\"plugin/x-vandrell\"> \n";
  s += "<param name=\"src\" value=\"" + source + "\">\n";
  s += "<embed src=\"" + source + "\"" + Format(" height=\"%ld\" width=\"%ld\"", height, width) +
       " type=\"plugin/x-vandrell\" pluginspage=\"" + page + "\">\n ";
  for (const char* line : {"</embed>", "<noembed>", "    No support for QX Objects ", "</noembed>", "</object>"})
    s += std::string(line) + "\n";
  return s;
}

void WriteHTMLFile(oOStream* out, const std::string& title, const std::string& baseName, Obj** main,
                   const std::string& text) {
  // The title is escaped once and used both in the head and as the heading.
  const std::string escapedTitle = HTMLEscape(title);
  out->putLine("<HTML>");
  out->putLine("<HEAD>");
  out->putFLine("<META NAME=GENERATOR content=\"Orvanta Tovian %s\">",
                HTMLEscape(oGetString(kPluginVersionString)).c_str());
  out->putFLine("<TITLE>%s</TITLE>", escapedTitle.c_str());
  out->putLine("</HEAD>");
  out->putLine("<BODY bgcolor=#FFFFFF>");
  out->putFLine("<H1>%s</H1>", escapedTitle.c_str());
  out->putLine("<P>");
  out->putLine(HTMLEscape(text).c_str());
  out->putLine("<P>");
  // The added extension must match the name under which SaveAsHTMLFiles writes the notebook, as
  // the page finds it by this relative link.
  const std::string snippet = CreateHTMLEmbedder(baseName + ".vdp", main);
  // The snippet may hold percent signs from URLEscape, so it is written as text with a length and
  // not as a format.
  out->putText(snippet.data(), static_cast<long>(snippet.size()));
  out->putLine("</body></html>");
}

// Writes the notebook first, then the page that refers to it, then the server setting. An error
// thrown while the notebook is written leaves the other two files untouched.
void SaveAsHTMLFiles(Notebook* notebook, const WindowRecord* window, const std::string& folder,
                     const std::string& baseName, const std::string& title, const std::string& text) {
  {
    auto out = oNewOFileStream(Join(folder, baseName + ".vdp"));
    WriteNotebook(notebook, window, out.get());
    out->close();
  }
  // The page is built in memory so that the carriage returns of the whole text can be changed to
  // line feeds before anything reaches the disk.
  auto page = oNewOMemoryStream(4096);
  WriteHTMLFile(page.get(), title, baseName, notebook->mainTheory, text);
  std::string html = page->finish();
  std::replace(html.begin(), html.end(), '\r', '\n');
  WriteFile(Join(folder, baseName + ".html"), html);
  // Ties the vdp extension to the same MIME type that the snippet names in its object and embed
  // elements.
  WriteFile(Join(folder, "htaccess"), "AddType plugin/x-vandrell vdp\n");
}

// Does nothing without an active notebook. A name without the .vdp ending brings up a message, but
// there is no return after it, and the snippet is built with the name as given.
void DoCopyHTMLEmbedder(const std::string& displayName) {
  if (!ActiveNotebook) return;
  if (!EndsInVDP(displayName)) {
    oErrorAuxString(displayName.c_str());
    ShowNotebookMessage(kErrNotVdpName, nullptr);
  }
  const std::string snippet = CreateHTMLEmbedder(displayName, ActiveNotebook->mainTheory);
  // The snippet is complete before the clipboard is opened, and nothing is put there if that
  // fails.
  if (!oStartToCopy()) return;
  oSetClipboardText(snippet.data(), static_cast<long>(snippet.size()), 0);
}
