// Notebooks of every outline shape are written and read back the same: statements, levels and the
// premises of every conclusion. Empty cases and sections stand anywhere, nested or not, and
// conclusions rest on premises before them, after them or inside other cases.
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "foundation/knowledge/theories.h"
#include "foundation/objects/constructors.h"
#include "fuzz/notebook_round_trip.h"
#include "notebook_fixture.h"

namespace nbtest {
namespace {

using OutlineShapes = NotebookTest;

// The tree, then each conclusion's premises by their numbers in outline order ("?": none of them).
std::string Shape(Obj** main) {
  std::string out;
  roundtrip::Dump(main, &out);
  const std::vector<Obj**> all = StatementsWithin(main);
  std::map<Obj**, size_t> number;
  for (size_t k = 0; k < all.size(); ++k) number[all[k]] = k;
  for (size_t k = 0; k < all.size(); ++k) {
    if ((*all[k])->type != 'C') continue;
    out += " " + std::to_string(k) + "<";
    for (int p = 0; p < ContingCount(all[k]); ++p) {
      const auto at = number.find(ContingAt(all[k], p));
      out += (p ? "," : "") + (at == number.end() ? std::string("?") : std::to_string(at->second));
    }
    out += ">";
  }
  return out;
}

// Builds a notebook from words: "A<level>" an assumption, "T<level>" opens a case, ")" closes it,
// "C<level>:<p>,<p>" a conclusion resting on the statements numbered p (outline order).
void Build(Obj** main, const std::string& words) {
  std::vector<Obj**> open{main}, all;
  std::istringstream in(words);
  for (std::string word; in >> word;) {
    if (word == ")") {
      open.pop_back();
      continue;
    }
    const size_t colon = word.find(':');
    const int level = std::stoi(word.substr(1, colon));
    Obj** s = word[0] == 'T' ? NewTheory() : NewAssum(NewBin('=', NewSym(("s" + std::to_string(all.size())).c_str()), NewInt(1)));
    AppendProp(s, open.back());
    (*s)->level = static_cast<uint8_t>(level);
    all.push_back(s);
    if (word[0] == 'T') open.push_back(s);
    if (word[0] != 'C') continue;
    TxConclusion(s, nullptr);
    std::istringstream premises(word.substr(colon + 1));
    for (std::string p; std::getline(premises, p, ',');) AppendConting(s, all.at(std::stoul(p)));
  }
}

TEST_F(OutlineShapes, EveryShapeReadsBackWithItsLevelsAndPremises) {
  struct Row {
    const char* name;
    const char* words;
  } rows[] = {
      {"an empty case between a statement and a conclusion below it", "A0 T1 ) A0 C1:2"},
      {"an empty case first", "T0 ) A0 C1:1"},
      {"an empty case last", "A0 C1:0 T0 )"},
      {"empty cases nested", "A0 T0 T0 ) ) A0 C1:0,3"},
      {"an empty case inline", "A0 T255 ) A0 C1:0,2"},
      {"an empty case under a premise, its conclusion after", "A0 T1 ) C1:0"},
      {"a premise inside a case, an empty case beside it", "T0 A0 T0 ) C0:1 ) A0 C1:1,4"},
      {"a conclusion inside a case on a premise before it", "A0 T0 ) T0 C0:0 T0 ) )"},
      {"an empty case last in a case, a premise after", "T0 A0 T1 ) ) A0 C1:4"},
      {"an empty case between premise and conclusion in a case", "T0 A0 T1 ) C1:1 )"},
      {"a case in an empty case's place with conclusions after", "T0 T0 ) ) T0 ) A0 C0:4 C0:4"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Notebook* nb = new Notebook;
    SetActiveNotebook(nb);
    Build(nb->mainTheory, row.words);
    const std::string before = Shape(nb->mainTheory), text = write(nb);
    Notebook* copy = nullptr;
    EXPECT_EQ(readFile(text, &copy), 0) << text;
    EXPECT_EQ(Shape(copy->mainTheory), before) << text;
    EXPECT_EQ(write(copy), text);
    SetActiveNotebook(notebook);
    delete copy;
    delete nb;
  }
  EXPECT_TRUE(messages().empty());
}

// Random outlines: cases (many of them empty) nested a few deep, levels as the outline allows,
// and conclusions on any earlier equation.
class ShapeGenerator {
 public:
  explicit ShapeGenerator(uint32_t seed) : random_(seed) {}

  std::string words() {
    std::string out;
    fill(0, &out);
    return out;
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

  // A level the reader keeps: 0 first in a container, else up to one deeper than the last row
  // start, or inline.
  int level(bool first, int* rowLevel) {
    if (first) return *rowLevel = 0;
    if (pick(8) == 0) return kInlineLevel;
    return *rowLevel = pick(*rowLevel + 2);
  }

  void fill(int depth, std::string* out) {
    int rowLevel = 0;
    for (int i = 0, n = pick(5); i < n; ++i) {
      const int kind = pick(depth < 3 ? 4 : 3);
      const std::string at = std::to_string(level(i == 0, &rowLevel));
      const int number = count_++;
      if (kind == 3) {
        *out += "T" + at + " ";
        fill(depth + 1, out);
        *out += ") ";
      } else if (kind == 2 && !equations_.empty()) {
        *out += "C" + at + ":";
        for (int p = 0, m = 1 + pick(3); p < m; ++p)
          *out += (p ? "," : "") + std::to_string(equations_[pick(static_cast<int>(equations_.size()))]);
        *out += " ";
        equations_.push_back(number);
      } else {
        *out += "A" + at + " ";
        equations_.push_back(number);
      }
    }
  }

  std::mt19937 random_;
  int count_ = 0;
  std::vector<int> equations_;
};

TEST_F(OutlineShapes, GeneratedShapesReadBackWithTheirLevelsAndPremises) {
  int empties = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    std::string words = ShapeGenerator(seed).words();
    if (std::regex_search(words, std::regex("T[0-9]+ \\)"))) ++empties;
    Notebook* nb = new Notebook;
    SetActiveNotebook(nb);
    Build(nb->mainTheory, words);
    const std::string before = Shape(nb->mainTheory), text = write(nb);
    Notebook* copy = nullptr;
    EXPECT_EQ(readFile(text, &copy), 0) << "seed " << seed << ": " << words;
    EXPECT_EQ(Shape(copy->mainTheory), before) << "seed " << seed << ": " << words;
    SetActiveNotebook(notebook);
    delete copy;
    delete nb;
  }
  EXPECT_GE(empties, 50) << "empty cases are common";
  EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace nbtest
