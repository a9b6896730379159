// Locale-independent number text: a scope that runs the C library in the "C" locale.
//
// Number text in files, on the clipboard and on screen always uses "." as the decimal point,
// whatever locale the process was started in (Qt sets it from the environment). Formatting and
// scanning calls run inside an `oCLocaleScope`, which switches only the calling thread.
#pragma once

#include <locale.h>

class oCLocaleScope {
 public:
  oCLocaleScope();
  ~oCLocaleScope();
  oCLocaleScope(const oCLocaleScope&) = delete;
  oCLocaleScope& operator=(const oCLocaleScope&) = delete;

 private:
  locale_t previous_;
};
