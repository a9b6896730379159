// The interface language category from the two-letter language code of the locale.
#include "shell/menus/language.h"

#include <cstdlib>
#include <string_view>

namespace {

// Takes the locale's two-letter code from the environment and maps it to a category letter. The
// letter is cached here; zero means not computed, so the next query reads the locale again.
char gCategory = 0;

struct LanguageTable {
  char category;
  // Read two characters at a time, so each string needs an even length: "cnengbidms" holds cn, en,
  // gb, id and ms.
  std::string_view codes;  // two-letter codes one after another
};

constexpr LanguageTable kTables[] = {
    {'r', "cnengbidms"}, {'w', "ptesfritdedagagdnotlbzqb"}, {'j', "ja"}, {'a', "chkozhth"}, {'x', "elruhusl"},
};

}  // namespace

std::string oInterfaceLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    const std::string_view v(value);
    // The two-character test catches forms such as C.UTF-8.
    if (v == "C" || v == "POSIX" || v.substr(0, 2) == "C.") return "en";
    return std::string(v.substr(0, 2));
  }
  return "en";
}

char LanguageCategoryOf(const std::string& code) {
  if (code.size() >= 2)
    for (const LanguageTable& t : kTables)
      for (size_t i = 0; i + 1 < t.codes.size(); i += 2)
        if (t.codes[i] == code[0] && t.codes[i + 1] == code[1]) return t.category;
  return 'w';
}

char oGetLanguageCategory() {
  if (!gCategory) gCategory = LanguageCategoryOf(oInterfaceLanguage());
  return gCategory;
}

void oSetLanguageCategory(char category) { gCategory = category; }
