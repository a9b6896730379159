// Reading and printing the integral rule notation (see rule_notation.h).
#include "integrals/rule_notation.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

// Reads rule text by recursive descent into a flat vector of nodes linked by index, and prints
// such a tree back with the parentheses its shape needs. Each parsing level calls the next tighter
// one, and all share one position in the text; the printer mirrors those levels by comparing how
// tightly a node binds with what its place demands. A syntax error is thrown from any depth and
// turned into false and a message at the public entry points. The minus reading must be the same
// for parsing and printing, or a leading minus changes its scope.
struct Name {
  const char* name;
  char letter;
};
// Functions (written with an argument) and constants (alone), by the letter that stands for each.
constexpr Name kFunctions[] = {
    {"log", 'F'},    {"ln", 'G'},     {"sin", 'H'},    {"cos", 'I'},    {"tan", 'J'},    {"csc", 'K'},
    {"sec", 'L'},    {"cot", 'M'},    {"arcsin", 'N'}, {"arccos", 'O'}, {"arctan", 'P'}, {"arccsc", 'Q'},
    {"arcsec", 'R'}, {"arccot", 'S'}, {"sinh", 'T'},   {"cosh", 'U'},   {"tanh", 'V'},   {"csch", 'W'},
    {"sech", 'X'},   {"coth", 'Y'},   {"arsinh", 'Z'}, {"arcosh", '1'}, {"artanh", '2'}, {"arcsch", '3'},
    {"arsech", '4'}, {"arcoth", '5'},
};
// These letters are node letters, not ops: 'C' here is infinity, while the constant of integration
// is a node whose op is 'C'. "infinity" stands before "inf" so that printing, which takes the
// first match, uses the long name.
constexpr Name kConstants[] = {{"pi", 'A'}, {"e", 'B'}, {"infinity", 'C'}, {"inf", 'C'}, {"i", 'D'}, {"diff", 'E'}};

// Compares whole names, so the order of a table does not matter here. The 0 for an unknown name
// lets callers test the result as a condition.
char Lookup(const Name* table, size_t n, std::string_view name) {
  for (size_t k = 0; k < n; ++k)
    if (name == table[k].name) return table[k].letter;
  return 0;
}

// Several spellings can share one op, so "<=" is read like the sign ≤ and is printed back as that
// sign.
struct Relation {
  const char* text;
  char op;
};
// Longest first, so that "<=" is not read as "<".
constexpr Relation kRelations[] = {{"\xE2\x89\xA0", '\\'}, {"\xE2\x89\xA4", '['}, {"\xE2\x89\xA5", ']'}, {"<=", '['},
                                   {">=", ']'},           {"!=", '\\'},          {"<", '<'},            {">", '>'},
                                   {"=", '='}};
constexpr const char* kIntegralSign = "\xE2\x88\xAB";

// Methods that read an expression start at pos_, move it past what they read and return the index
// of the node made. The text is viewed, not copied, so it must outlive the parser. After a failure
// the output keeps the nodes made so far.
class Parser {
 public:
  Parser(std::string_view text, MinusReading reading, RuleExpr* out) : s_(text), reading_(reading), out_(out) {}

  // A level stops quietly at text it cannot use, so this check is what rejects leftovers such as
  // the second relation in "a < b < c".
  int Whole() {
    const int root = RelationLevel();
    Blank();
    if (pos_ < s_.size()) Fail("unexpected '" + std::string(s_.substr(pos_, 8)) + "'");
    return root;
  }
  // ∫ F dx or INT[F dx] at the current position; false when neither starts here.
  bool AtIntegral() {
    Blank();
    return Starts(kIntegralSign) || Starts("INT[");
  }
  // Without the integral sign the text must open with "INT[", and then a closing bracket is
  // required too.
  int Integral() {
    const bool bracket = !Take(kIntegralSign);
    if (bracket) Expect("INT[");
    const int body = Integrand();
    if (bracket) Expect("]");
    return body;
  }
  // An integrand alone (F of "N. F => result"), made into the pattern's integral.
  int BareIntegrand() {
    // Called without leadingMinus, so an integrand given alone cannot begin with a bare minus; it
    // needs parentheses.
    const int f = Product();
    return Chain(f);
  }
  size_t pos() const { return pos_; }

  [[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

 private:
  void Blank() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool Starts(const char* t) const { return s_.substr(pos_, std::strlen(t)) == t; }
  // Skips blanks even when it returns false, which is why callers may follow a failed Take with
  // Starts.
  bool Take(const char* t) {
    Blank();
    if (!Starts(t)) return false;
    pos_ += std::strlen(t);
    return true;
  }
  void Expect(const char* t) {
    if (!Take(t)) Fail(std::string("expected '") + t + "'");
  }
  // Takes the longest run of letters, so "x dx" needs its blank: "xdx" would be one unknown name.
  // The result is empty when no letter follows.
  std::string_view Word() {
    Blank();
    const size_t start = pos_;
    while (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  // Operands are linked by index because push_back may move the nodes. They are made before their
  // parent, so a node's kids have smaller indexes than the node itself.
  int Node(char op, std::vector<int> kids = {}, char letter = 0, int32_t value = 0) {
    RuleNode n;
    n.op = op;
    n.letter = letter;
    n.value = value;
    n.kids = std::move(kids);
    out_->nodes.push_back(std::move(n));
    return static_cast<int>(out_->nodes.size()) - 1;
  }
  bool MinusNext() {
    Blank();
    return pos_ < s_.size() && s_[pos_] == '-';
  }

  int RelationLevel() {
    const int left = Sum();
    Blank();
    for (const Relation& r : kRelations)
      if (Take(r.text)) return Node(r.op, {left, Sum()});
    return left;
  }
  // t1 + t2 - t3 ...: nested to the right; a term after a minus is negated whole.
  int Sum() {
    std::vector<int> terms{FirstTerm()};
    // A minus that starts "->" ends the sum instead of being taken as a subtraction.
    for (;;) {
      if (Take("+")) {
        if (MinusNext()) Fail("a term that begins with a minus is written in parentheses");
        terms.push_back(Product());
      } else if (MinusNext() && !Starts("->")) {
        ++pos_;
        if (MinusNext()) Fail("a term that begins with a minus is written in parentheses");
        terms.push_back(Node('-', {Product()}));
      } else {
        break;
      }
    }
    int t = terms.back();
    // Folds from the right: for a + b + c, t starts as c, becomes b + c, then a + (b + c). A
    // single term skips the loop.
    for (size_t k = terms.size() - 1; k-- > 0;) t = Node('+', {terms[k], t});
    return t;
  }
  // For -a*b the two readings give the same value but different trees: WholeProduct negates the
  // finished product, FirstFactor passes the minus down to the first factor.
  int FirstTerm() {
    if (reading_ == MinusReading::WholeProduct && MinusNext()) {
      ++pos_;
      return Node('-', {Product()});
    }
    return Product(true);
  }
  // f1*f2*...: nested to the right; only the first factor may begin with a minus.
  int Product(bool leadingMinus = false) {
    std::vector<int> factors;
    if (leadingMinus && MinusNext()) {
      ++pos_;
      // The minus covers a whole quotient, powers included: -x^2/a*b is read as (-(x^2/a))*b.
      factors.push_back(Node('-', {Quotient()}));
    } else {
      factors.push_back(Quotient());
    }
    while (Take("*")) factors.push_back(Quotient());
    int t = factors.back();
    for (size_t k = factors.size() - 1; k-- > 0;) t = Node('*', {factors[k], t});
    return t;
  }
  int Quotient() {
    if (MinusNext()) Fail("a negated factor is written in parentheses");
    const int top = Power();
    if (!Take("/")) return top;
    const int bottom = Power();
    Blank();
    if (Starts("/")) Fail("a quotient of a quotient is written with parentheses");
    return Node('/', {top, bottom});
  }
  // Base and exponent are each an atom with an optional factorial, so x^n! is x^(n!). Chained
  // powers are refused rather than given a grouping.
  int Power() {
    const int base = Postfix();
    if (!Take("^")) return base;
    if (MinusNext()) Fail("a negative exponent is written in parentheses");
    const int exponent = Postfix();
    Blank();
    if (Starts("^")) Fail("a power of a power is written with parentheses");
    return Node('^', {base, exponent});
  }
  int Postfix() {
    int a = Atom();
    Blank();
    // "n!=2" is therefore the relation n ≠ 2; the factorial needs a blank, as in "n! = 2".
    if (Starts("!") && !Starts("!=")) {
      ++pos_;
      a = Node('!', {a});
    }
    return a;
  }
  int Grouped(const char* close) {
    const int inner = RelationLevel();
    Expect(close);
    // Parentheses leave no node, so this flag is the one trace that lets Chain tell x*(a*b) from
    // x*a*b, whose trees are otherwise alike.
    out_->nodes[inner].grouped = true;
    return inner;
  }
  int Atom() {
    Blank();
    if (pos_ >= s_.size()) Fail("the line ends too early");
    const char c = s_[pos_];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      int64_t v = 0;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
        v = v * 10 + (s_[pos_++] - '0');
        // Tested after each digit, so v stays far below the 64-bit limit however long the number
        // is. The largest value accepted is 2147483647.
        if (v > 2147483647) Fail("number too large");
      }
      return Node('i', {}, 0, static_cast<int32_t>(v));
    }
    if (Take("...") || Take("?")) return Node('?');
    if (Take("(")) return Grouped(")");
    // A bar opens a group only where an atom is expected; after a complete operand it is left for
    // the Expect below to close.
    if (Take("|")) {
      const int inner = Sum();
      Expect("|");
      return Node('|', {inner});
    }
    if (Take("{")) return Conditional();
    // Both INT forms are tried before Word, which would otherwise read "INT" as an unknown name.
    if (AtIntegral()) return Integral();
    if (Take("INT{")) {
      const int inner = RelationLevel();
      Expect("}");
      return Node('j', {inner});
    }
    const std::string_view w = Word();
    if (w.empty()) Fail("unexpected '" + std::string(1, c) + "'");
    return Named(w);
  }
  // Constants are looked up before single letters, so e and i do not become wildcards. A function
  // name without its parenthesis falls through to the error at the end.
  int Named(std::string_view w) {
    Blank();
    const bool call = pos_ < s_.size() && s_[pos_] == '(';
    if (call) {
      if (w == "sqrt" || w == "abs" || w == "integral") {
        ++pos_;
        const int inner = RelationLevel();
        Expect(")");
        return Node(w == "sqrt" ? '%' : w == "abs" ? '|' : 'j', {inner});
      }
      if (w == "root") {
        ++pos_;
        const int radicand = Sum();
        Expect(",");
        const int index = Sum();
        Expect(")");
        return Node('$', {radicand, index});
      }
      if (const char f = Lookup(kFunctions, std::size(kFunctions), w)) {
        ++pos_;
        const int arg = RelationLevel();
        Expect(")");
        return Node(';', {arg}, f);
      }
    }
    if (const char k = Lookup(kConstants, std::size(kConstants), w)) {
      // The differential enters a tree through Chain alone, which places it next to x.
      if (k == 'E') Fail("diff stands only inside an integral");
      return Node('w', {}, k);
    }
    if (w == "C") return Node('C');
    if (w.size() == 1 && std::islower(static_cast<unsigned char>(w[0]))) return Node('w', {}, w[0]);
    Fail("unknown name '" + std::string(w) + "'");
  }
  // Collects value, condition, value, condition, the order in which Build hands them to
  // nConditional. Exactly two rows are accepted: the first must end in ";" and the second in "}".
  int Conditional() {
    std::vector<int> parts;
    for (int row = 0; row < 2; ++row) {
      parts.push_back(Sum());
      if (Word() != "if") Fail("expected 'if'");
      parts.push_back(RelationLevel());
      Expect(row == 0 ? ";" : "}");
    }
    return Node('{', parts);
  }
  // F dx: the factors of F, then diff and x, as one right-nested product under an integral.
  int Integrand() {
    // Goes to Product directly, not through FirstTerm, so a leading minus belongs to the first
    // factor here even under WholeProduct.
    const int f = Product(true);
    if (Word() != "dx") Fail("expected 'dx'");
    return Chain(f);
  }
  // Rebuilds the product with the differential innermost: x*sin(x) is split into x and sin(x),
  // then wrapped from the right as x*(sin(x)*(diff*x)). A product written in parentheses stays one
  // factor.
  int Chain(int f) {
    std::vector<int> factors;
    while (out_->nodes[f].op == '*' && !out_->nodes[f].grouped) {
      factors.push_back(out_->nodes[f].kids[0]);
      f = out_->nodes[f].kids[1];
    }
    factors.push_back(f);
    int t = Node('*', {Node('w', {}, 'E'), Node('w', {}, 'x')});
    for (size_t k = factors.size(); k-- > 0;) {
      out_->nodes[factors[k]].grouped = false;
      t = Node('*', {factors[k], t});
    }
    return Node('j', {t});
  }

  std::string_view s_;
  size_t pos_ = 0;
  MinusReading reading_;
  RuleExpr* out_;
};

// ---- Printing ----

enum Level { kRel, kSum, kProd, kNeg, kQuot, kPow, kAtom };

// Relies on the order of Level, loosest to tightest: a node whose level is below what its place
// accepts is put in parentheses. It keeps a reference to the expression, which must outlive it.
class Printer {
 public:
  Printer(const RuleExpr& e, MinusReading reading) : e_(e), reading_(reading) {}

  std::string Expr(int k) {
    const RuleNode& n = e_.nodes[k];
    if (IsRelation(n.op)) return SumText(n.kids[0]) + " " + RelationText(n.op) + " " + SumText(n.kids[1]);
    return SumText(k);
  }

 private:
  // The test of op comes first because strchr would find a zero character at the string's
  // terminator.
  static bool IsRelation(char op) { return op && std::strchr("<=>[\\]", op); }
  static std::string RelationText(char op) {
    switch (op) {
      case '[': return "\xE2\x89\xA4";
      case ']': return "\xE2\x89\xA5";
      case '\\': return "\xE2\x89\xA0";
      default: return std::string(1, op);
    }
  }
  const RuleNode& N(int k) const { return e_.nodes[k]; }
  Level LevelOf(int k) const {
    switch (N(k).op) {
      case '+': return kSum;
      case '*': return kProd;
      case '-': return kNeg;
      case '/': return kQuot;
      case '^': return kPow;
      default: return IsRelation(N(k).op) ? kRel : kAtom;
    }
  }
  static std::string Paren(const std::string& s) { return "(" + s + ")"; }

  // A sum at the start of an expression or a group.
  std::string SumText(int k) {
    // Only the right operand is flattened; a sum on the left keeps its parentheses, so (a + b) + c
    // is not printed as a + b + c, which reads back as a + (b + c).
    if (N(k).op == '+') return FirstTermText(N(k).kids[0]) + Rest(N(k).kids[1]);
    return FirstTermText(k);
  }
  std::string FirstTermText(int k) {
    if (LevelOf(k) <= kSum) return Paren(Expr(k));
    // The negation of a*b prints as -a*b in this reading, but as -(a*b) under FirstFactor, where
    // the bare form would negate a alone.
    if (N(k).op == '-' && reading_ == MinusReading::WholeProduct) return "-" + ProductText(N(k).kids[0], false);
    return ProductText(k, true);
  }
  // The terms after the first of a right-nested sum.
  std::string Rest(int k) {
    if (N(k).op == '+') return Term(N(k).kids[0]) + Rest(N(k).kids[1]);
    return Term(k);
  }
  std::string Term(int k) {
    if (N(k).op == '-') {
      const int t = N(k).kids[0];
      // Parentheses keep a negated sum together and avoid two minus signs in a row, which Sum
      // refuses: a - (-b).
      if (LevelOf(t) <= kSum || StartsWithMinus(t)) return " - " + Paren(Expr(t));
      return " - " + ProductText(t, false);
    }
    if (StartsWithMinus(k) || LevelOf(k) <= kSum) return " + " + Paren(Expr(k));
    return " + " + ProductText(k, false);
  }
  // Whether the product text of k would begin with a minus.
  bool StartsWithMinus(int k) const {
    if (N(k).op == '-') return true;
    // One level is enough: a first factor that is itself a product is printed in parentheses and
    // so cannot begin with a minus.
    if (N(k).op == '*') return N(N(k).kids[0]).op == '-';
    return false;
  }
  std::string ProductText(int k, bool leadingMinus) {
    if (N(k).op != '*') return FactorText(k, leadingMinus);
    std::string s = FactorText(N(k).kids[0], leadingMinus);
    int rest = N(k).kids[1];
    while (N(rest).op == '*') {
      s += "*" + FactorText(N(rest).kids[0], false);
      rest = N(rest).kids[1];
    }
    return s + "*" + FactorText(rest, false);
  }
  std::string FactorText(int k, bool leadingMinus) {
    if (N(k).op == '-') {
      // A minus is written bare only on a leading factor under FirstFactor; under WholeProduct it
      // would spread over the factors that follow.
      if (!leadingMinus || reading_ == MinusReading::WholeProduct) return Paren(Expr(k));
      const int u = N(k).kids[0];
      return "-" + (LevelOf(u) >= kQuot ? QuotientText(u) : Paren(Expr(u)));
    }
    if (LevelOf(k) < kQuot) return Paren(Expr(k));
    return QuotientText(k);
  }
  std::string QuotientText(int k) {
    if (N(k).op != '/') return PowerText(k);
    // Both sides must bind at least as tightly as a power, so a nested quotient prints as (a/b)/c,
    // the form Quotient accepts.
    return Side(N(k).kids[0], kPow, true) + "/" + Side(N(k).kids[1], kPow, true);
  }
  std::string PowerText(int k) {
    if (N(k).op != '^') return AtomText(k);
    return Side(N(k).kids[0], kAtom, false) + "^" + Side(N(k).kids[1], kAtom, false);
  }
  std::string Side(int k, Level least, bool power) {
    if (LevelOf(k) < least) return Paren(Expr(k));
    return power ? PowerText(k) : AtomText(k);
  }
  std::string AtomText(int k) {
    const RuleNode& n = N(k);
    switch (n.op) {
      case 'i': return std::to_string(n.value);
      case '?': return "?";
      case 'C': return "C";
      case 'w': {
        const char* name = RuleLetterName(n.letter);
        // Upper-case letters and digits stand for names in the tables; a lower-case wildcard has
        // no entry and prints as itself.
        return name ? name : std::string(1, n.letter);
      }
      case '%': return "sqrt(" + Expr(n.kids[0]) + ")";
      case '|': return "abs(" + Expr(n.kids[0]) + ")";
      case '$': return "root(" + Expr(n.kids[0]) + ", " + Expr(n.kids[1]) + ")";
      case ';': return std::string(RuleLetterName(n.letter)) + "(" + Expr(n.kids[0]) + ")";
      case '!': return (LevelOf(n.kids[0]) == kAtom ? AtomText(n.kids[0]) : Paren(Expr(n.kids[0]))) + "!";
      case '{':
        return "{ " + Expr(n.kids[0]) + " if " + Expr(n.kids[1]) + "; " + Expr(n.kids[2]) + " if " + Expr(n.kids[3]) + " }";
      case 'j': return IntegralText(n.kids[0]);
      default: return Paren(Expr(k));
    }
  }
  bool IsLetter(int k, char letter) const { return N(k).op == 'w' && N(k).letter == letter; }
  // ∫ f1*...*fk dx for the pattern's shape, else integral(T).
  std::string IntegralText(int t) {
    std::vector<int> factors;
    int k = t;
    // Walks down the right operands until it meets diff*x, gathering the factors on the way. If
    // the chain ends elsewhere, or nothing precedes diff*x, the short form would lose the tree's
    // shape and integral(...) is used.
    while (N(k).op == '*' && !(IsLetter(N(k).kids[0], 'E') && IsLetter(N(k).kids[1], 'x'))) {
      factors.push_back(N(k).kids[0]);
      k = N(k).kids[1];
    }
    if (N(k).op != '*' || factors.empty()) return "integral(" + Expr(t) + ")";
    std::string s = std::string(kIntegralSign) + " ";
    for (size_t f = 0; f < factors.size(); ++f) {
      const int u = factors[f];
      // A factor that is itself a product needs parentheses to stay one factor when read back, and
      // a negated one needs them anywhere but first.
      const bool plain = N(u).op != '*' && LevelOf(u) > kSum && (f == 0 || N(u).op != '-');
      s += (f ? "*" : "") + (plain ? FactorText(u, f == 0) : Paren(Expr(u)));
    }
    return s + " dx";
  }

  const RuleExpr& e_;
  MinusReading reading_;
};

// Catches runtime_error, the type Fail throws; other exceptions, such as a failed allocation, pass
// through. A null error drops the message.
bool Run(const std::function<void()>& body, std::string* error) {
  try {
    body();
    return true;
  } catch (const std::runtime_error& e) {
    if (error) *error = e.what();
    return false;
  }
}
}  // namespace

const char* RuleLetterName(char letter) {
  for (const Name& n : kFunctions)
    if (n.letter == letter) return n.name;
  for (const Name& n : kConstants)
    if (n.letter == letter) return n.name;
  return nullptr;
}

bool ParseRuleExpr(std::string_view text, MinusReading reading, RuleExpr* out, std::string* error) {
  *out = {};
  // The root is assigned after the whole text is read, so on failure it stays -1 even though nodes
  // may be present.
  return Run([&] { out->root = Parser(text, reading, out).Whole(); }, error);
}

bool ParseRuleLine(std::string_view line, MinusReading reading, RuleLine* out, std::string* error) {
  *out = {};
  return Run(
      [&] {
        size_t p = 0;
        while (p < line.size() && line[p] == ' ') ++p;
        if (line.substr(p, 2) == "- ") p += 2;
        const size_t digits = p;
        while (p < line.size() && std::isdigit(static_cast<unsigned char>(line[p]))) ++p;
        // The limit of five digits keeps stoi below within range, at most 99999.
        if (p == digits || p - digits > 5 || p >= line.size() || (line[p] != ':' && line[p] != '.'))
          throw std::runtime_error("a rule line starts with its number and ':' or '.'");
        out->number = std::stoi(std::string(line.substr(digits, p - digits)));
        // The mark after the number decides the rest: ':' goes with a written integral and "->",
        // '.' with a bare integrand and "=>".
        const bool bare = line[p] == '.';
        const std::string_view arrow = bare ? "=>" : "->";
        // Splits at the first arrow after the number. In "7: ∫ x dx -> x^2/2 + C" the pattern's
        // text is what lies between ':' and "->".
        const size_t split = line.find(arrow, p);
        if (split == std::string_view::npos) throw std::runtime_error("expected '" + std::string(arrow) + "'");
        const std::string_view left = line.substr(p + 1, split - p - 1);
        Parser pattern(left, reading, &out->pattern);
        if (bare) {
          out->pattern.root = pattern.BareIntegrand();
        } else {
          if (!pattern.AtIntegral()) throw std::runtime_error("the pattern is an integral ∫ F dx");
          out->pattern.root = pattern.Integral();
        }
        // The pattern's parser does not check for leftovers as Whole does, so it is done here;
        // trailing blanks are allowed.
        if (left.find_first_not_of(' ', pattern.pos()) != std::string_view::npos)
          throw std::runtime_error("unexpected text after the pattern");
        // Both arrows are two bytes long, so one offset serves both forms.
        out->result.root = Parser(line.substr(split + 2), reading, &out->result).Whole();
      },
      error);
}

std::string PrintRuleExpr(const RuleExpr& e, MinusReading reading) { return Printer(e, reading).Expr(e.root); }

// Removes spaces alone, the same character the parser skips; tabs remain.
std::string WithoutBlanks(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  return s;
}
