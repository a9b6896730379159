// The "C" locale scope used around every number formatting and scanning call.
#include "foundation/streams/c_locale.h"

namespace {

locale_t cLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

oCLocaleScope::oCLocaleScope() : previous_(uselocale(cLocale())) {}

oCLocaleScope::~oCLocaleScope() { uselocale(previous_); }
