// Publishing a notebook for the web plug-in: the embedding snippet, the HTML page and its files.
#pragma once

#include <string>

struct Obj;
class oOStream;
class Notebook;
struct WindowRecord;

// A Copy HTML Embedder of a name that is not a ".vdp" file: a warning, the command goes on.
constexpr short kErrNotVdpName = 13332;
// The version text of the program (general string).
constexpr long kPluginVersionString = 617;
// The language code of the plug-in download page (general string).
constexpr long kPluginLanguageString = 620;

// A MacRoman text escaped for HTML text or a quoted attribute: & < > " and bytes from 0x80 as
// entities (a numeric reference where no entity names the character), so the page is plain ASCII.
std::string HTMLEscape(const std::string& text);
// A MacRoman file name escaped for a URL attribute: control bytes, blanks, the characters
// " < > \ ^ { } [ ] ` | % # ? & ' and every byte from 0x80 (as its UTF-8 bytes) become %xx.
std::string URLEscape(const std::string& name);
// "2.5.1b3 x" -> "2,5,1,3": up to the first blank, 'b' and '.' written as ','.
std::string PluginVersion(const std::string& version);
// True when the name ends in ".vdp" in any case.
bool EndsInVDP(const std::string& name);

// The object/embed snippet for fileName showing main (its laid-out zone gives the size).
std::string CreateHTMLEmbedder(const std::string& fileName, Obj** main);
// The page: generator, title, heading, text and the snippet for baseName + ".vdp".
void WriteHTMLFile(oOStream* out, const std::string& title, const std::string& baseName, Obj** main,
                   const std::string& text);

// Save as HTML into folder under baseName: baseName.vdp (the notebook, the window's own file
// unchanged), baseName.html (the page) and "htaccess"; every file through a temporary file.
void SaveAsHTMLFiles(Notebook* notebook, const WindowRecord* window, const std::string& folder,
                     const std::string& baseName, const std::string& title, const std::string& text);
// Copy HTML Embedder for the active notebook shown under displayName: 13332 warns when the name
// is no ".vdp" name, then the snippet goes to the clipboard as plain text.
void DoCopyHTMLEmbedder(const std::string& displayName);
