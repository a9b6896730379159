// Help page addresses, file addresses, the local help folder and the language category.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/language.h"
#include "shell/web_help.h"

namespace fs = std::filesystem;

namespace {

TEST(WebHelp, TheHelpAddressIsHttpsWithItsQueryEncoded) {
  EXPECT_EQ(HelpPageAddress("help.example.org", "start", "en", "2.5 [b3]"),
            "https://help.example.org/2.5/?type=start&lang=en&ver=2.5__b3_");
  // A key or version cannot add query fields of its own, and nothing limits the length.
  const std::string key(400, 'k');
  EXPECT_EQ(HelpPageAddress("h", "a&b=c " + key, "de_DE", "3.2.0"),
            "https://h/3.2/?type=a%26b%3Dc%20" + key + "&lang=de&ver=3.2.0");
}

TEST(WebHelp, FileAddressesEscapeAllButLettersDigitsAndPoints) {
  EXPECT_EQ(FileAddress("/HD/Docs/My Notes.html"), "file:///HD/Docs/My%20Notes.html");
  EXPECT_EQ(FileAddress("/a/\xC3\xA9t\xC3\xA9_1.html"), "file:///a/%c3%a9t%c3%a9%5f1.html");
}

TEST(WebHelp, LocalPagesByKeyThenTheFolderItself) {
  const fs::path askguide = fs::temp_directory_path() / "orvanta-askguide-test" / "askguide";
  fs::remove_all(askguide.parent_path());
  EXPECT_EQ(LocalHelpPage(askguide.string(), "start"), "");
  fs::create_directories(askguide / "start");
  EXPECT_EQ(LocalHelpPage(askguide.string(), "start"), (askguide / "start" / "index.html").string());
  EXPECT_EQ(LocalHelpPage(askguide.string(), "faq"), (askguide / "index.html").string());
  // A key never leaves the folder.
  EXPECT_EQ(LocalHelpPage(askguide.string(), ".."), (askguide / "index.html").string());
  EXPECT_EQ(LocalHelpPage(askguide.string(), "start/../.."), (askguide / "index.html").string());
  fs::remove_all(askguide.parent_path());
}

TEST(Language, CategoriesByCodeAndTheCache) {
  struct Case {
    const char* code;
    char category;
  };
  for (const Case& c : {Case{"en", 'r'}, Case{"ja", 'j'}, Case{"nl", 'w'}, Case{"de", 'w'}, Case{"zh", 'a'},
                        Case{"ru", 'x'}, Case{"", 'w'}})
    EXPECT_EQ(LanguageCategoryOf(c.code), c.category) << c.code;
  oSetLanguageCategory('j');
  EXPECT_EQ(oGetLanguageCategory(), 'j');
  oSetLanguageCategory(0);
}

}  // namespace
