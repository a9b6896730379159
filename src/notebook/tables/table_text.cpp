// Table values written as lines of text and read back, with or without a column of abscissas.
#include "notebook/tables/table_text.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "foundation/objects/tree.h"
#include "notebook/file/file_format.h"
#include "notebook/tables/tables.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Writes the forms that TokenValue reads back: "?", the infinity glyph, the glyph after a minus
// sign, or a number.
void PutNumber(oOStream* out, double x) {
  if (std::isnan(x)) return out->putChar('?');
  if (std::isinf(x)) {
    if (x < 0) out->putChar('-');
    return out->putChar(static_cast<char>(kInfinityChar));
  }
  char text[40];
  FormatReal(x, text, true, 1);
  out->putString(text);
}

bool IsTokenChar(int c, const std::string& token) {
  if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == '?' || c == kInfinityChar) return true;
  // An exponent letter counts only inside a token already begun, so "1e5" is one number while the
  // e of a word starts none. Any character refused here separates numbers: "1,5" reads as 1 and 5.
  return (c == 'e' || c == 'E') && !token.empty();
}

// A token's value; a token that holds no number (signs or points alone) is undefined.
double TokenValue(const std::string& token) {
  const auto first = static_cast<unsigned char>(token[0]);
  if (first == '?') return kNaN;
  if (first == kInfinityChar) return kInfinity;
  if (token.size() > 1 && static_cast<unsigned char>(token[1]) == kInfinityChar) return -kInfinity;
  char* end = nullptr;
  const double v = std::strtod(token.c_str(), &end);
  return end == token.c_str() ? kNaN : v;
}

// Reads numbers character by character and lets the first line that holds any fix the layout. That
// line is buffered until it ends, because its column count decides whether the first column is
// abscissas; later lines are stored as they are read and must have the same number of columns.
class TableReader {
 public:
  TableReader(Obj** table, int32_t wanted) : table_(table), wanted_(wanted), complex_(IsComplexTable(table)) {}

  void read(oIStream* in) {
    // The field is deselected before the table is emptied, so selected does not point at a value
    // that is gone.
    TableOf(table_).selected = kTableNoField;
    ResizeTable(table_, 0, false);
    // With no values wanted, nothing is taken from the stream.
    if (wanted_ == 0) return;
    std::string token;
    for (;;) {
      const int c = in->getChar();
      if (c != oEndOfStream && IsTokenChar(c, token)) {
        token += static_cast<char>(c);
        continue;
      }
      // The character that ends a token is handled after the number, so a newline finds column_
      // already counting the last number of its line.
      if (!token.empty()) {
        number(token);
        last_ = token;
        token.clear();
        // With a wanted count, reading stops one character past the last number, normally its
        // newline, which leaves the stream at what follows the values.
        if (done()) break;
      }
      oTakeABreath();
      if (c == '\n' || c == oEndOfStream) {
        // The end of the text ends its last line too.
        if (c == oEndOfStream && column_ == 0) break;
        lineEnd();
        if (done() || c == oEndOfStream) break;
      }
    }
    finishAbscissas();
  }

 private:
  bool done() const { return wanted_ >= 0 && TableOf(table_).count >= wanted_; }
  bool firstLine() const { return expected_ == 0; }

  void number(const std::string& token) {
    const double v = TokenValue(token);
    if (firstLine()) {
      // column_ counts the numbers already on the line, so 2 means this is the third.
      // TableFromText answers this error by trying a complex table.
      if (column_ == 2 && !complex_) oError(kErrTableThreeColumns);
      if (column_ >= 3) oError(kErrTableTooManyColumns);
      firstNumbers_.push_back(v);
    } else if (abscissas_ && column_ == 0) {
      const double stepNow = v - lastAbscissa_;
      minStep_ = std::min(minStep_, stepNow);
      maxStep_ = std::max(maxStep_, stepNow);
      lastAbscissa_ = v;
    } else if (column_ < expected_) {
      store(v);
    } else {
      inconsistent(token);
    }
    ++column_;
  }

  // Appends one number: a real value, a half of a complex pair, or (one column into a complex
  // table) a real value with no imaginary part.
  void store(double v) {
    if (!complex_) return AppendR1Table(table_, v);
    // Takes the abscissa column out of the count: a single value column in a complex table fills
    // real parts only.
    if (expected_ - (abscissas_ ? 1 : 0) == 1) return AppendC1Table(table_, {v, 0});
    if (!halfFilled_) {
      pending_ = v;
      halfFilled_ = true;
      return;
    }
    halfFilled_ = false;
    AppendC1Table(table_, {pending_, v});
  }

  void lineEnd() {
    if (firstLine()) {
      // An empty first line is skipped: the layout comes from the first line with numbers.
      if (column_ == 0) return;
      // The layout must be set before the buffered numbers are stored, since store() depends on
      // expected_ and abscissas_.
      expected_ = column_;
      // "1 5" is abscissa 1 and value 5 in a real table, but the pair 1 + 5i in a complex one,
      // where abscissas need three columns.
      abscissas_ = complex_ ? column_ == 3 : column_ == 2;
      size_t k = 0;
      if (abscissas_) firstAbscissa_ = lastAbscissa_ = firstNumbers_[k++];
      for (; k < firstNumbers_.size() && !done(); ++k) store(firstNumbers_[k]);
    } else if (column_ != expected_) {
      // After the first line an empty line is an error too, reported with an empty token.
      inconsistent(column_ == 0 ? std::string() : last_);
    }
    column_ = 0;
    halfFilled_ = false;
  }

  void inconsistent(const std::string& token) {
    if (wanted_ >= 0) oError(kErrBadInput);
    oErrorAuxString(InconsistentDetail(token).c_str());
    oError(kErrTableInconsistentLine);
  }

  void finishAbscissas() {
    if (!abscissas_) return;
    TableData& d = TableOf(table_);
    // One abscissa gives the start; the step stays.
    if (d.count < 2) {
      d.x0 = firstAbscissa_;
      return;
    }
    // Steps may differ by less than 0.1% of the smallest: 1 and 1.0005 pass, 1 and 1.002 do not. A
    // smallest step of zero is refused before the division. Uneven abscissas keep the values and
    // fall back to start 1, step 1.
    if (minStep_ == 0 || std::fabs((maxStep_ - minStep_) / minStep_) >= 0.001) {
      d.x0 = 1;
      d.step = 1;
      ShowNotebookMessage(kErrTableUnevenAbscissas, nullptr);
      return;
    }
    d.x0 = firstAbscissa_;
    // The step is averaged over the whole span: abscissas 0, 1, 2.0005 give 1.00025. Falling
    // abscissas give a negative step.
    d.step = (lastAbscissa_ - firstAbscissa_) / (d.count - 1);
  }

  Obj** table_;
  int32_t wanted_;
  bool complex_;
  int column_ = 0;
  int expected_ = 0;
  bool abscissas_ = false;
  std::vector<double> firstNumbers_;
  double firstAbscissa_ = 0, lastAbscissa_ = 0;
  // Opposite infinities let the first difference replace both.
  double minStep_ = kInfinity, maxStep_ = -kInfinity;
  double pending_ = 0;
  bool halfFilled_ = false;
  std::string last_;
};

}  // namespace

void WriteOutTable(Obj** table, oOStream* out) {
  const int32_t count = TableOf(table).count;
  for (int32_t i = 0; i < count; ++i) {
    const cx v = TableComplex(table, i);
    PutNumber(out, v.re);
    if (IsComplexTable(table)) {
      out->putChar('\t');
      PutNumber(out, v.im);
    }
    out->putChar('\n');
    oTakeABreath();
  }
}

std::string TableAsText(Obj** table) {
  auto out = oNewOMemoryStream(1000);
  WriteOutTable(table, out.get());
  std::string text = out->finish();
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

void ReadInTable(Obj** table, oIStream* in, int32_t wanted) { TableReader(table, wanted).read(in); }

Obj** TableFromText(const std::string& text) {
  // Real is tried first, so two columns become abscissas and values, not complex pairs. Each try
  // needs a new table and stream, since a failed one has used up part of the text. A user abort
  // ends the attempts at once. Text without any number gives an empty real table.
  for (const bool isComplex : {false, true}) {
    Obj** table = NewTable(1, isComplex, 0);
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    const short code = oCatchError([&] { ReadInTable(table, in.get(), -1); });
    if (code == 0) return table;
    DisposeObj(table);
    if (isComplex || code == kErrUserAbort) oError(code);
  }
  return nullptr;
}

std::string InconsistentDetail(const std::string& token) {
  // 13 characters and two quotes make 15; a longer token keeps 11, and the opening quote and three
  // dots bring it to 15 without a closing quote.
  if (token.size() <= 13) return "\"" + token + "\"";
  return "\"" + token.substr(0, 11) + "...";
}
