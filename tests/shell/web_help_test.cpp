// Help page addresses, file addresses, the local help folder and the language category.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "foundation/objects/errors.h"
#include "shell/file_dialog_services.h"
#include "shell/menus/language.h"
#include "shell/files/web_help.h"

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

namespace {

// Help by key with the browser's slots caught: the local folder first, else the web host.
class SurfOrvanta : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("orvanta-surf-" + std::to_string(::getpid()));
    fs::remove_all(root);
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    unsetenv("ORVANTA_WEB_HOST");
    opened.clear();
    saved = gFileDialogServices;
    gFileDialogServices.openUrl = [](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    gFileDialogServices.openWithDefault = [](const std::string& path) {
      opened.push_back(path);
      return true;
    };
  }
  void TearDown() override {
    gFileDialogServices = saved;
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("ORVANTA_WEB_HOST");
    fs::remove_all(root);
  }
  short surf(const char* key) {
    return oCatchError([&] { oSurfOrvanta(key); });
  }
  fs::path root;
  oFileDialogServices saved;
  static inline std::vector<std::string> opened;
};

TEST_F(SurfOrvanta, TheLocalFolderFirstThenTheHostElseAMessage) {
  EXPECT_EQ(surf("support"), 13440);
  // The message says where help comes from and how to set either source.
  const std::string message = oErrorString(13440);
  for (const char* named : {"~/.config/Orvanta_Prefs/askguide", "ORVANTA_WEB_HOST="})
    EXPECT_NE(message.find(named), std::string::npos) << named << " in: " << message;
  setenv("ORVANTA_WEB_HOST", "help.example.org", 1);
  ASSERT_EQ(surf("support"), 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://help.example.org/", 0), 0u) << opened[0];
  EXPECT_NE(opened[0].find("?type=support&lang="), std::string::npos) << opened[0];
  // A local folder serves every key, the web host no more; a page it lacks is a message.
  const fs::path askguide = root / "Orvanta_Prefs" / "askguide";
  fs::create_directories(askguide / "start");
  EXPECT_EQ(surf("start"), 13440);
  std::ofstream(askguide / "start" / "index.html") << "<p>start</p>";
  std::ofstream(askguide / "index.html") << "<p>all</p>";
  ASSERT_EQ(surf("start"), 0);
  ASSERT_EQ(surf("faq"), 0);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[1], (askguide / "start" / "index.html").string());
  EXPECT_EQ(opened[2], (askguide / "index.html").string());
}

}  // namespace
