// What pasted plain text looks like: two-byte text, columns of numbers, mathematics or prose.
#pragma once

#include <string_view>

constexpr int kTextPlain = 0;
constexpr int kTextTwoByte = 106;  // 'j'
constexpr int kTextNumbers = 110;  // 'n'
constexpr int kTextMath = 116;     // 't'

// Classifies text; twoByteMode weighs two-byte lead and trail bytes (a Japanese or Korean system).
int TextResemblance(std::string_view text, bool twoByteMode);
// The same, two-byte mode taken from the interface language.
int TextResemblance(std::string_view text);
