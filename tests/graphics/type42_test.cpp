// The Type 42 converter: header values, names, CharStrings, sfnts strings on table and glyph
// boundaries, damaged fonts, and a real TrueType file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/postscript/type42.h"

namespace {

void put16(std::string& s, size_t at, int v) {
  s[at] = char((v >> 8) & 0xFF);
  s[at + 1] = char(v & 0xFF);
}
void put32(std::string& s, size_t at, uint32_t v) {
  put16(s, at, int(v >> 16));
  put16(s, at + 2, int(v & 0xFFFF));
}

// A TrueType file of the given tables, each at a 4-byte aligned offset.
std::string makeFont(const std::map<std::string, std::string>& tables) {
  std::string f(12 + 16 * tables.size(), '\0');
  put16(f, 4, int(tables.size()));
  size_t entry = 12;
  for (const auto& [tag, body] : tables) {
    while (f.size() % 4) f += '\0';
    f.replace(entry, 4, tag);
    put32(f, entry + 8, uint32_t(f.size()));
    put32(f, entry + 12, uint32_t(body.size()));
    f += body;
    entry += 16;
  }
  return f;
}

std::string head(int upem, int xMin, int yMin, int xMax, int yMax, bool longLoca = false) {
  std::string h(54, '\0');
  put16(h, 4, 2);
  put16(h, 6, 5);
  put16(h, 18, upem);
  put16(h, 36, xMin);
  put16(h, 38, yMin);
  put16(h, 40, xMax);
  put16(h, 42, yMax);
  put16(h, 50, longLoca ? 1 : 0);
  return h;
}

std::string maxp(int glyphs) {
  std::string m(6, '\0');
  put16(m, 4, glyphs);
  return m;
}

std::string post(int format, int fixed = 0) {
  std::string p(32, '\0');
  put16(p, 0, format);
  put16(p, 8, -2048 / 8);
  put16(p, 10, 100);
  put32(p, 12, uint32_t(fixed));
  return p;
}

// Windows English records of (id, UTF-16 text).
std::string name(const std::vector<std::pair<int, std::u16string>>& records) {
  std::string n(6 + 12 * records.size(), '\0');
  put16(n, 2, int(records.size()));
  put16(n, 4, int(n.size()));
  std::string storage;
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t r = 6 + 12 * i;
    put16(n, r, 3);
    put16(n, r + 2, 1);
    put16(n, r + 4, 1033);
    put16(n, r + 6, records[i].first);
    put16(n, r + 8, int(records[i].second.size() * 2));
    put16(n, r + 10, int(storage.size()));
    for (char16_t c : records[i].second) {
      storage += char(c >> 8);
      storage += char(c & 0xFF);
    }
  }
  return n + storage;
}

std::string between(const std::string& s, const std::string& a, const std::string& b) {
  const size_t i = s.find(a);
  if (i == std::string::npos) return "";
  const size_t j = s.find(b, i + a.size());
  return s.substr(i + a.size(), j - i - a.size());
}

// The sfnts strings decoded, each without its closing zero byte.
std::vector<std::string> sfnts(const std::string& program) {
  std::vector<std::string> out;
  const std::string body = between(program, "/sfnts [", "] def");
  for (size_t p = body.find('<'); p != std::string::npos; p = body.find('<', p + 1)) {
    const size_t e = body.find('>', p);
    std::string bytes;
    std::string hex;
    for (size_t i = p + 1; i < e; ++i)
      if (body[i] != '\n') hex += body[i];
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    EXPECT_EQ(bytes.back(), '\0');
    bytes.pop_back();
    out.push_back(bytes);
  }
  return out;
}

TEST(Type42, HeaderScalesToThousandUnitsAndEscapesNames) {
  const std::string font = makeFont(
      {{"head", head(2048, -1000, -500, 2048, 1900)},
       {"maxp", maxp(3)},
       {"post", post(3, 1)},
       {"name", name({{0, u"\u00A9 A(b)"}, {1, u"Fam\u0416ily"}, {4, u"Full"}, {6, u"Fam-PS"}})}});
  const oType42Result r = oConvertTTBytes(font, "", false);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.psName, "Fam-PS");
  const std::string& p = r.program;
  EXPECT_EQ(p.rfind("%!PS-TrueTypeFont\n11 dict begin\n/FontName /Fam-PS def\n", 0), 0u) << p;
  EXPECT_NE(p.find("/FontBBox [-488 -244 1000 927] def\n"), std::string::npos);
  EXPECT_NE(p.find("/version (2.5) def\n"), std::string::npos);
  EXPECT_NE(p.find("/Notice (\\251 A\\050b\\051) def\n"), std::string::npos);
  EXPECT_NE(p.find("/FullName (Full) def\n/FamilyName (Family) def\n"), std::string::npos);
  EXPECT_NE(p.find("/isFixedPitch true def\n/UnderlinePosition -125 def\n"
                   "/UnderlineThickness 48 def\nend readonly def\n"),
            std::string::npos);
  EXPECT_NE(p.find("/CharStrings 3 dict dup begin\n/.notdef 0 def /.NULL 1 def /CR 2 def end"),
            std::string::npos);
  EXPECT_EQ(p.substr(p.size() - 57), "end readonly def\nFontName currentdict end definefont pop\n");
  const oType42Result named = oConvertTTBytes(font, "Other", false);
  EXPECT_NE(named.program.find("/FontName /Other def\n"), std::string::npos);
}

TEST(Type42, CharStringsFollowThePostTable) {
  // Format 3 with 300 glyphs: the standard names of glyphs 0..257 only.
  const auto r3 = oConvertTTBytes(
      makeFont({{"head", head(1000, 0, 0, 1, 1)}, {"maxp", maxp(300)}, {"post", post(3)}}), "",
      false);
  EXPECT_NE(r3.program.find("/dmacron 257 def"), std::string::npos);
  EXPECT_EQ(r3.program.find(" 258 def"), std::string::npos);
  EXPECT_NE(r3.program.find("/FontName /Unknown def"), std::string::npos);
  // Format 2: standard indexes, own names, and index 0 left out past glyph 0.
  std::string p2 = post(2);
  const int indexes[] = {0, 36, 258, 0, 259};
  p2 += std::string(2, '\0');
  put16(p2, 32, 5);
  for (int i : indexes) {
    p2 += std::string(2, '\0');
    put16(p2, p2.size() - 2, i);
  }
  p2 += std::string("\x05" "alpha" "\x04" "b(c)", 11);
  const auto r2 = oConvertTTBytes(
      makeFont({{"head", head(1000, 0, 0, 1, 1)}, {"maxp", maxp(5)}, {"post", p2}}), "", false);
  EXPECT_NE(r2.program.find("/.notdef 0 def /A 1 def /alpha 2 def /bc 4 def \nend"),
            std::string::npos)
      << r2.program;
}

TEST(Type42, SfntsStringsEndOnTableAndGlyphBoundaries) {
  // 40 glyphs of 2,500 bytes in 'glyf' (100,000 bytes), with short 'loca' offsets.
  std::string loca, glyf;
  for (int g = 0; g <= 40; ++g) {
    loca += std::string(2, '\0');
    put16(loca, loca.size() - 2, g * 1250);
  }
  for (int g = 0; g < 40; ++g) glyf += std::string(2500, char('a' + g % 26));
  const std::string font = makeFont({{"glyf", glyf},
                                     {"head", head(1000, 0, 0, 1, 1)},
                                     {"loca", loca},
                                     {"maxp", maxp(40)}});
  const auto strings = sfnts(oConvertTTBytes(font, "", false).program);
  ASSERT_GE(strings.size(), 2u);
  std::string joined;
  for (const auto& s : strings) {
    EXPECT_LE(s.size(), 65534u);
    EXPECT_EQ(s.size() % 2, 0u);
    if (!joined.empty()) {
      // Each later string starts at the start of a glyph in 'glyf' or at a table.
      const size_t glyfStart = font.find(glyf.substr(0, 16));
      const size_t at = joined.size();
      const bool glyph = at >= glyfStart && (at - glyfStart) % 2500 == 0;
      EXPECT_TRUE(glyph || at >= glyfStart + glyf.size()) << at;
    }
    joined += s;
  }
  EXPECT_EQ(joined, font);
  // A small font is one string.
  const std::string small = makeFont({{"head", head(1000, 0, 0, 1, 1)}, {"maxp", maxp(1)}});
  EXPECT_EQ(sfnts(oConvertTTBytes(small, "", false).program), std::vector<std::string>{small});
}

TEST(Type42, DamagedFontsGiveNoProgramAndMissingTablesAreSkipped) {
  std::string font = makeFont({{"head", head(1000, 0, 0, 1, 1)}, {"maxp", maxp(1)}});
  std::string beyond = font;
  put32(beyond, 12 + 8, 1u << 30);  // 'head' starts far past the end
  std::string longer = font;
  put32(longer, 12 + 12, uint32_t(font.size()));  // 'head' runs past the end
  const std::string cases[] = {"", font.substr(0, 10), font.substr(0, 20), beyond, longer,
                               makeFont({{"maxp", maxp(1)}})};
  for (const auto& c : cases) {
    const auto r = oConvertTTBytes(c, "", false);
    EXPECT_FALSE(r.ok) << c.size();
    EXPECT_TRUE(r.program.empty());
  }
  // No 'post' and no 'name': still a font, named Unknown, without a PostScript name.
  const auto r = oConvertTTBytes(font, "", false);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.psName.empty());
  EXPECT_NE(r.program.find("/isFixedPitch false def"), std::string::npos);
  // A name record pointing outside its table is ignored.
  std::string n = name({{6, u"Good"}, {1, u"Bad"}});
  put16(n, 6 + 12 + 10, 60000);
  const auto r2 = oConvertTTBytes(
      makeFont({{"head", head(1000, 0, 0, 1, 1)}, {"maxp", maxp(1)}, {"name", n}}), "", true);
  EXPECT_EQ(r2.psName, "Good");
}

TEST(Type42, ConvertsASystemTrueTypeFileAndNamesIt) {
  const char* path = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
  char buffer[256] = {};
  ASSERT_EQ(oConvertTTtoPS(path, nullptr, buffer, true), 1);
  EXPECT_STREQ(buffer, "LiberationSerif");
  const std::string out = ::testing::TempDir() + "serif.pfa";
  std::remove(out.c_str());
  char none[1] = {0};
  EXPECT_EQ(oConvertTTtoPS(path, out.c_str(), none, false), 1);
  std::string text;
  ASSERT_TRUE(oReadWholeFile(out, &text));
  EXPECT_NE(text.find("/FontName /LiberationSerif def"), std::string::npos);
  EXPECT_NE(text.find("/A 36 def"), std::string::npos);
  // A file that is no font writes nothing.
  const std::string junk = ::testing::TempDir() + "junk.ttf", junkOut = junk + ".pfa";
  ASSERT_TRUE(oWriteFileAtomically(junk, "not a font"));
  std::remove(junkOut.c_str());
  EXPECT_EQ(oConvertTTtoPS(junk.c_str(), junkOut.c_str(), none, false), 0);
  EXPECT_FALSE(oReadWholeFile(junkOut, &text));
}

}  // namespace
