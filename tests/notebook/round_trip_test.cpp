// A notebook that reads saves to one that reads the same: the fixtures, the reader's fuzz seeds
// and generated notebooks are read, saved, read again and saved again.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

#include "foundation/objects/constructors.h"
#include "fuzz/notebook_round_trip.h"
#include "editor/layout/paragraph.h"
#include "engine/conclusions/conclusions.h"
#include "notebook/comments/comments.h"
#include "notebook/file/enciphered.h"
#include "notebook/file/lenient_keep.h"
#include "notebook/file/prefs.h"
#include "notebook/file/statements.h"
#include "notebook/install.h"
#include "notebook_fixture.h"

namespace nbtest {
namespace {

using RoundTrip = NotebookTest;

std::vector<std::filesystem::path> FilesIn(const char* folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(RoundTrip, EveryFixtureAndFuzzSeedReadsBackAsItWasSaved) {
  int fixtures = 0;
  for (const auto& file : FilesIn(ORVANTA_NOTEBOOK_FIXTURES)) {
    const std::string data = Contents(file);
    // Every fixture reads, strictly or (the one with values out of range) leniently.
    const bool strict = roundtrip::ReadText(data, false).code == 0;
    EXPECT_TRUE(strict || roundtrip::ReadText(data, true).code == 0) << file;
    ++fixtures;
  }
  EXPECT_GE(fixtures, 4);
  for (const char* folder : {ORVANTA_NOTEBOOK_FIXTURES, ORVANTA_NOTEBOOK_SEEDS}) {
    for (const auto& file : FilesIn(folder)) {
      const std::string data = Contents(file);
      for (bool lenient : {false, true}) EXPECT_EQ(roundtrip::Problem(data, lenient), "") << file << " lenient " << lenient;
    }
  }
}

TEST_F(RoundTrip, ALenientReadDropsFromTheEndWhatDoesNotSaveReadably) {
  // A comment whose paragraph has no width saves a width the reader takes as 1: it cannot be
  // kept. The conclusion before it rests on it, and must not keep a link to a freed statement.
  InstallCommentServices();
  AppendProp(NewAssum(NewSym("a")), MainTheory);
  Obj** conclusion = NewAssum(NewSym("b"));
  AppendProp(conclusion, MainTheory);
  TxConclusion(conclusion, nullptr);
  eDxString* row = eNewDxString(nullptr, 0);
  row->columnWidth = 0;
  Obj** comment = NewCommentFromExpr(row, 'c');
  AppendProp(comment, MainTheory);
  AppendConting(conclusion, comment);
  EXPECT_TRUE(DropWhatDoesNotSaveReadably(notebook));
  ASSERT_EQ(statements(), 2);
  EXPECT_EQ((*statement(1))->type, 'A');
  EXPECT_FALSE(DropWhatDoesNotSaveReadably(notebook));
  EXPECT_EQ(roundtrip::Problem(write(), false), "");
}

// Random notebooks: names of any bytes, numbers, operators, nested theories, outline levels.
class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  Obj** expression(int depth) {
    const int kind = depth > 3 ? pick(3) : pick(9);
    switch (kind) {
      case 0: return name();
      case 1: return NewInt(static_cast<int32_t>(pick(100000)));
      case 2: return NewUnk();
      case 3: return NewBin('^', expression(depth + 1), expression(depth + 1));
      case 4: return NewUn('-', expression(depth + 1));
      case 5: return NewBin('/', expression(depth + 1), expression(depth + 1));
      case 6: return NewBin('=', expression(depth + 1), expression(depth + 1));
      default: {
        Obj** node = NewNary(kind == 7 ? '+' : '*', 0);
        for (int i = 0, n = 2 + pick(3); i < n; ++i) InsertObj(node, (*node)->count, expression(depth + 1));
        return node;
      }
    }
  }

  void fill(Obj** container, int depth) {
    for (int i = 0, n = 1 + pick(4); i < n; ++i) {
      Obj** s = depth < 2 && pick(4) == 0 ? NewTheory() : pick(5) == 0 ? rule() : NewAssum(expression(0));
      AppendProp(s, container);
      if (IsTheory(s)) fill(s, depth + 1);
      else if (i > 0) (*s)->level = static_cast<uint8_t>(pick(2));
    }
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

  Obj** name() {
    char text[12] = {};
    const int length = 1 + pick(10);
    for (int i = 0; i < length; ++i) text[i] = static_cast<char>(pick(3) ? 'a' + pick(26) : 1 + pick(255));
    return NewSym(text);
  }

  // A rule of any of the four kinds with two operands.
  Obj** rule() {
    Obj** r = NewRule(1 + pick(4));
    for (int k = 0; k < 2; ++k) SetObj(r, k, expression(1));
    return r;
  }

  std::mt19937 random_;
};

// Text of any bytes but NUL, up to size - 1 of them.
void ArbitraryText(std::mt19937& random, char* text, size_t size) {
  const size_t length = random() % size;
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(1 + random() % 255);
  text[length] = 0;
}

// Arbitrary bytes in every text field of the preference record.
void ArbitraryPrefTexts(uint32_t seed, Prefs* p) {
  std::mt19937 random(seed);
  ArbitraryText(random, p->fontName, 40);
  ArbitraryText(random, p->pageHeader, sizeof p->pageHeader);
  ArbitraryText(random, p->constants.realPrefix, 12);
  ArbitraryText(random, p->constants.integerPrefix, 12);
  ArbitraryText(random, p->constants.otherPrefix, 12);
}

TEST_F(RoundTrip, GeneratedNotebooksReadBackAsTheyWereSaved) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Notebook* nb = new Notebook;
    SetActiveNotebook(nb);
    Generator(seed).fill(nb->mainTheory, 0);
    // Some of them with a password (each key derivation takes a while) and arbitrary bytes in
    // every text field of the preference record.
    if (seed % 30 == 0) {
      ArbitraryPrefTexts(seed, &nb->prefs);
      SetNotebookPassword(nb, "pw");
    }
    const std::string text = write(nb);
    EXPECT_EQ(roundtrip::Problem(text, false), "") << "seed " << seed << "\n" << text;
    EXPECT_EQ(roundtrip::ReadText(text, false).code, 0) << "seed " << seed << "\n" << text;
    // A damaged locked file read leniently keeps what it read, and that saves readably.
    if (nb->key) {
      std::mt19937 random(seed);
      for (int k = 0; k < 8; ++k) {
        std::string damaged = text;
        const size_t at = random() % damaged.size();
        if (k % 2) damaged.resize(at);
        else damaged[at] = static_cast<char>(random() % 256);
        EXPECT_EQ(roundtrip::Problem(damaged, true), "") << "seed " << seed << " damaged at " << at;
      }
    }
    SetActiveNotebook(notebook);
    delete nb;
  }
}


// Old styled comments: raw text and a scrap of style runs (start, line height, ascent, font
// number, face, size, colour), with fonts named by an old font map or left unnamed.
std::string OldStyledComment(uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  std::string text;
  for (int i = 0, n = 1 + pick(30); i < n; ++i) {
    const int c = pick(15);
    text += c == 0 ? '\r' : c == 1 ? '\n' : c < 4 ? ' ' : c == 4 ? static_cast<char>(pick(32))
          : c == 5 ? static_cast<char>(128 + pick(128)) : static_cast<char>('a' + pick(26));
  }
  auto put = [](std::string* out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) *out += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  const int runs = pick(5);
  std::string scrap;
  put(&scrap, static_cast<uint32_t>(runs), 2);
  const int fonts[] = {0, 2, 3, 4, 20, 21, 22, 1000};
  for (int r = 0; r < runs; ++r) {
    put(&scrap, static_cast<uint32_t>(r == 0 ? pick(2) : pick(static_cast<int>(text.size()) + 2)), 4);
    put(&scrap, 12, 2);
    put(&scrap, 9, 2);
    put(&scrap, static_cast<uint32_t>(fonts[pick(8)]), 2);
    put(&scrap, static_cast<uint32_t>(pick(128)), 1);
    put(&scrap, 0, 1);
    put(&scrap, static_cast<uint32_t>(pick(4) == 0 ? pick(100) : 9 + pick(16)), 2);
    for (int k = 0; k < 3; ++k) put(&scrap, static_cast<uint32_t>(pick(3) ? 0 : pick(65536)), 2);
  }
  // Some scraps are cut short, or state more runs than they hold.
  if (pick(4) == 0) scrap.resize(static_cast<size_t>(pick(static_cast<int>(scrap.size()) + 1)));
  if (pick(4) == 0 && scrap.size() >= 2) scrap[1] = static_cast<char>(scrap[1] + 1 + pick(3));
  std::string file = "~v320 200\n~w143 5 289 549 0 0 0 0 ";
  if (pick(2)) file += "~m20 Helvetica\n21 Courier\n22 Symbol\n-1\n";
  file += "~Q0 " + std::to_string(20 + pick(400)) + " " + std::to_string(text.size()) + " " +
          std::to_string(scrap.size()) + " " + text + scrap + "~p0\n0 ~e\n";
  return file;
}

TEST_F(RoundTrip, OldStyledCommentsSaveTheSameStylesEveryTime) {
  InstallCommentServices();
  int read = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    const std::string file = OldStyledComment(seed);
    if (roundtrip::ReadText(file, false).code == 0) ++read;
    // Read and saved beside another notebook (whose preferences name another font) and alone.
    std::strcpy(ThePrefs->fontName, seed % 2 ? "Helvetica" : "Times");
    EXPECT_EQ(roundtrip::Problem(file, false), "") << "seed " << seed << " beside another notebook";
    ResetActiveNotebook();
    EXPECT_EQ(roundtrip::Problem(file, false), "") << "seed " << seed << " alone";
    SetActiveNotebook(notebook);
  }
  // Most of them are read: the test is not vacuous.
  EXPECT_GE(read, 300);
}

}  // namespace
}  // namespace nbtest
