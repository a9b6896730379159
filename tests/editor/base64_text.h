// Base64 text for the encoding tests: standard digits, with the digit for 63 chosen by the test,
// '=' padding, and optionally wrapped into lines of 76 characters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

inline std::string Base64Of(const std::string& in, char sixtyThree = '@', bool wrapped = false) {
  const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    uint32_t v = 0;
    const size_t n = std::min<size_t>(3, in.size() - i);
    for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(in[i + k]) : 0);
    for (size_t k = 0; k < 4; ++k) {
      const uint32_t d = (v >> (18 - 6 * k)) & 63;
      out += k <= n ? (d == 63 ? sixtyThree : digits[d]) : '=';
    }
    if (wrapped && i % 57 == 54) out += "\r\n";
  }
  return out;
}
