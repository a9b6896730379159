// The web page of Save as HTML: escaping of every user text, the snippet and the three files.
#include <filesystem>
#include <string>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "foundation/interaction/clipboard.h"
#include "foundation/objects/memory.h"
#include "notebook/file/html_page.h"
#include "notebook_fixture.h"

namespace nbtest {
namespace {

// Binary mode keeps line ends as they are on disk, so files can be compared byte for byte. A file
// that cannot be opened gives an empty string.
std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HtmlEscaping, TextAndNamesAreEscapedForTheirPlace) {
  struct Case {
    const char* in;
    const char* text;
    const char* url;
  };
  // Input bytes are MacRoman. The text form uses entities, while the URL form turns the character
  // into UTF-8 and escapes its bytes in lower-case hex: byte 92 becomes &iacute; in one and %c3%ad
  // in the other. Blanks, #, ? and the apostrophe change in URLs only.
  const Case cases[] = {
      {"a<b>&\"c", "a&lt;b&gt;&amp;&quot;c", "a%3cb%3e%26%22c"},
      {"my notes.vdp", "my notes.vdp", "my%20notes.vdp"},
      {"\x92\xC7", "&iacute;&laquo;", "%c3%ad%c2%ab"},
      // Characters the usual names get wrong for MacRoman go out as numeric references.
      {"\xC6\xDC\xDD\xE1\xF0\xF5\xFA\xFD\xFE", "&#8710;&#8249;&#8250;&#183;&#63743;&#305;&#729;&#733;&#731;",
       "%e2%88%86%e2%80%b9%e2%80%ba%c2%b7%ef%a3%bf%c4%b1%cb%99%cb%9d%cb%9b"},
      {"50%#?'", "50%#?'", "50%25%23%3f%27"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HTMLEscape(c.in), c.text) << c.in;
    EXPECT_EQ(URLEscape(c.in), c.url) << c.in;
  }
}

TEST(HtmlEscaping, VersionsAndNames) {
  // Anything between digits separates the numbers, so the b of 1b3 starts a fourth one, and the
  // text after the blank is dropped.
  EXPECT_EQ(PluginVersion("2.5.1b3 x"), "2,5,1,3");
  EXPECT_EQ(PluginVersion("3.2.0"), "3,2,0");
  // Case does not matter, but the point does: the bare name vdp is refused.
  EXPECT_TRUE(EndsInVDP("a.VdP"));
  EXPECT_FALSE(EndsInVDP("a.vdr"));
  EXPECT_FALSE(EndsInVDP("vdp"));
}

using HtmlPage = NotebookTest;

TEST_F(HtmlPage, AHostilePageMatchesItsGoldenText) {
  (*MainTheory)->zone = oZone{0, 0, 200, 100, 0, 0};
  auto out = oNewOMemoryStream(512);
  WriteHTMLFile(out.get(), "<script>&\xC7", "my \"notes\"", MainTheory, "x < y & \x92");
  // The height 127 is the zone's 100 plus 27. The width would be 200 plus 16, which is below the
  // least width, so it is raised to 430. The page adds .vdp to the name it is given.
  const std::string golden =
      "<HTML>\n<HEAD>\n<META NAME=GENERATOR content=\"Orvanta Tovian 3.2.0\">\n"
      "<TITLE>&lt;script&gt;&amp;&laquo;</TITLE>\n</HEAD>\n<BODY bgcolor=#FFFFFF>\n"
      "<H1>&lt;script&gt;&amp;&laquo;</H1>\n<P>\nx &lt; y &amp; &iacute;\n<P>\n"
      " <object id=\"QXPlugin\" name=\"QXPlugin\" classid=\"clsid:7D41A0B2-3C55-4E19-9F08-2B6E4D7C1A93\" \n"
      "codebase=\"https://orvanta.example.org/plugin/QXPlugin.cab#Version=3,2,0\" \n"
      "align=\"baseline\" border=\"0\" width=\"430\" height=\"127\" >\n"
      "<param name=\"type\" value=\"plugin/x-vandrell\"> \n"
      "<param name=\"src\" value=\"my%20%22notes%22.vdp\">\n"
      "<embed src=\"my%20%22notes%22.vdp\" height=\"127\" width=\"430\" type=\"plugin/x-vandrell\" "
      "pluginspage=\"https://orvanta.example.org/3.0/?type=downplug&lang=en\">\n"
      " </embed>\n<noembed>\n    No support for QX Objects \n</noembed>\n</object>\n</body></html>\n";
  EXPECT_EQ(Lf(out->finish()), golden);
}

TEST_F(HtmlPage, AWideNotebookKeepsItsWidthAndAnyNameLengthFits) {
  (*MainTheory)->zone = oZone{0, 0, 600, 50, 0, 0};
  const std::string longName(5000, 'n');
  const std::string snippet = CreateHTMLEmbedder(longName, MainTheory);
  // Here 600 plus 16 is above the least width and is kept, and 50 plus 27 gives 77.
  EXPECT_NE(snippet.find("width=\"616\" height=\"77\""), std::string::npos);
  // The closing quote right after the name shows that it is neither cut short nor given an ending
  // by CreateHTMLEmbedder.
  EXPECT_NE(snippet.find("value=\"" + longName + "\""), std::string::npos);
}

TEST_F(HtmlPage, SaveAsHtmlWritesTheNotebookThePageAndTheServerLine) {
  // The process id keeps test runs at the same time apart, and a folder left by an earlier run
  // with the same id is cleared first.
  const auto folder = std::filesystem::temp_directory_path() / ("orvanta_html_test_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  AppendProp(NewAssum(NewSym("x")), MainTheory);
  SaveAsHTMLFiles(notebook, nullptr, folder.string(), "page one", "Title", "Text");
  EXPECT_EQ(Contents(folder / "page one.vdp"), write());
  // The file on disk has a blank in its name, but the page must refer to it with %20.
  EXPECT_NE(Contents(folder / "page one.html").find("value=\"page%20one.vdp\""), std::string::npos);
  EXPECT_EQ(Contents(folder / "htaccess"), "AddType plugin/x-vandrell vdp\n");
  // Counting the entries shows that no temporary or extra file is left beside the three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3);
  std::filesystem::remove_all(folder);
}

TEST_F(HtmlPage, CopyEmbedderWarnsAboutANameThatIsNoVdpAndCopiesAnyway) {
  DoCopyHTMLEmbedder("notes.vdr");
  // The wrong ending gives a message, not an error, so the snippet still reaches the clipboard.
  EXPECT_EQ(messages(), std::vector<short>{kErrNotVdpName});
  char* text = nullptr;
  long size = 0;
  oGetClipboardText(&text, &size, 0);
  // The string is built from the returned size and does not rely on a closing NUL.
  EXPECT_NE(std::string(text, static_cast<size_t>(size)).find("value=\"notes.vdr\""), std::string::npos);
  // The buffer handed out by oGetClipboardText belongs to the caller and is released with the
  // library's own call.
  _oDisposeMem(reinterpret_cast<unsigned char*>(text));
}

}  // namespace
}  // namespace nbtest
