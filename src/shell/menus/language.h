// The interface language category of the user's locale: 'r' (English and the like), 'w' (other
// Western languages), 'j' (Japanese), 'a' (Chinese, Korean, Thai), 'x' (Greek, Russian,
// Hungarian, Slovenian).
#pragma once

#include <string>

// The category of a two-letter language code; 'w' for a code no table lists.
char LanguageCategoryOf(const std::string& code);
// The two-letter language code of the locale (LC_ALL, else LC_MESSAGES, else LANG; unset, "C"
// and "POSIX" read as "en").
std::string oInterfaceLanguage();
// The category of the locale (LC_ALL, else LC_MESSAGES, else LANG; unset, "C" and "POSIX" read as
// English), computed once.
char oGetLanguageCategory();
// Replaces the cached category (0: computed again from the locale on the next call).
void oSetLanguageCategory(char category);
