// The plain typing stand-in: reads the typed operands of statement records ("(x+1):(y)") into
// the selected placeholders until the display's typing interpreter takes over.
//
// It knows names, numbers, placeholders, parentheses, function calls and the infix operators
// + - * / ^ _ = < > <= >= <> , with the precedences of the text writer, which is all a notebook
// built from those needs to read back to the same tree.
#include "notebook/comments/plain_typing.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "foundation/objects/constructors.h"
#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/precedence.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"
#include "notebook/file/text_writer.h"

namespace {

int gDepth = 0;
std::string gText;

// Nested operands deeper than this are refused rather than risk the stack.
constexpr int kMaxNesting = 500;

// Parses in two passes: the first only checks the text (and allocates nothing, so a failure
// leaves nothing behind), the second builds the tree.
class Parser {
 public:
  Parser(const std::string& text, bool build) : s_(text), build_(build) {}

  Obj** parse() {
    Obj** e = expr(0);
    if (pos_ != s_.size()) oError(kErrBadInput);
    return e;
  }

 private:
  struct Op {
    const char* text;
    unsigned char type;
    int prec;
  };

  const Op* peekOp() const {
    static const Op kOps[] = {{"<=", '[', 30}, {">=", ']', 30}, {"<>", '\\', 30}, {"=", '=', 30},
                              {"<", '<', 30},  {">", '>', 30},  {",", ',', 5},    {"+", '+', 50},
                              {"-", '-', 52},  {"*", '*', 55},  {"/", '/', 65},   {"^", '^', 80},
                              {"_", '_', 90}};
    for (const Op& op : kOps)
      if (s_.compare(pos_, std::strlen(op.text), op.text) == 0) return &op;
    return nullptr;
  }

  // What the checking pass returns in place of a tree.
  Obj** dummy() { return reinterpret_cast<Obj**>(&dummy_); }
  Obj** un(unsigned char type, Obj** a) { return build_ ? NewUn(type, a) : dummy(); }
  Obj** bin(unsigned char type, Obj** a, Obj** b) { return build_ ? NewBin(type, a, b) : dummy(); }

  bool flat(Obj** h, unsigned char type) const { return (*h)->type == type && !grouped_.count(h); }

  Obj** combine(unsigned char type, Obj** lhs, Obj** rhs) {
    if (!build_) return dummy();
    if (type == '+' || type == '*' || type == ',') {
      Obj** node = flat(lhs, type) ? lhs : NewNary(type, 0);
      if (node != lhs) InsertObj(node, 0, lhs);
      InsertObj(node, (*node)->count, rhs);
      return node;
    }
    return NewBin(type, lhs, rhs);
  }

  Obj** expr(int minPrec) {
    if (++depth_ > kMaxNesting) oError(kErrBadInput);
    Obj** lhs = unary();
    for (const Op* op = peekOp(); op && op->prec >= minPrec; op = peekOp()) {
      pos_ += std::strlen(op->text);
      if (op->type == '-') {
        Obj** rhs = un('-', expr(op->prec + 1));
        lhs = combine('+', lhs, rhs);
      } else {
        lhs = combine(op->type, lhs, expr(op->prec + 1));
      }
    }
    --depth_;
    return lhs;
  }

  Obj** unary() {
    if (pos_ < s_.size() && s_[pos_] == '-') {
      ++pos_;
      return un('-', expr(GetPreced('-') + 1));
    }
    Obj** e = primary();
    while (pos_ < s_.size() && s_[pos_] == '!') {
      ++pos_;
      e = un('!', e);
    }
    return e;
  }

  Obj** primary() {
    if (pos_ >= s_.size()) oError(kErrBadInput);
    const char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      Obj** e = expr(0);
      expect(')');
      grouped_.insert(e);
      return e;
    }
    if (c == '?') {
      ++pos_;
      if (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_]))) {
        if (!build_) return ++pos_, dummy();
        Obj** w = NewObj('`', 2);
        (*w)->count = 0;
        ObjWild(w) = s_[pos_++];
        (&ObjWild(w))[1] = 0;
        return w;
      }
      return build_ ? NewUnk() : dummy();
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return number();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || static_cast<unsigned char>(c) >= 0x80) {
      const std::string text = symbolName();
      if (text.size() >= static_cast<size_t>(kObjTextSize)) oError(kErrBadInput);
      Obj** name = build_ ? NewSym(text.c_str()) : dummy();
      if (pos_ < s_.size() && s_[pos_] == '(') {
        ++pos_;
        Obj** argument = expr(0);
        expect(')');
        return bin(';', name, argument);
      }
      return name;
    }
    oError(kErrBadInput);
  }

  Obj** number() {
    const size_t start = pos_;
    bool real = false;
    while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.' ||
                                s_[pos_] == 'E' || s_[pos_] == 'e' ||
                                ((s_[pos_] == '-' || s_[pos_] == '+') && (s_[pos_ - 1] == 'E' || s_[pos_ - 1] == 'e')))) {
      real |= !std::isdigit(static_cast<unsigned char>(s_[pos_]));
      ++pos_;
    }
    const std::string text = s_.substr(start, pos_ - start);
    if (!build_) return dummy();
    if (!real && text.size() <= 9) return NewInt(static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)));
    return NewReal(std::strtod(text.c_str(), nullptr));
  }

  std::string symbolName() {
    std::string name;
    while (pos_ < s_.size()) {
      const unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '\'' && pos_ + 1 < s_.size()) {
        name += apostrophe();
      } else if (std::isalnum(c) || c >= 0x80) {
        name += static_cast<char>(c);
        ++pos_;
      } else {
        break;
      }
    }
    return name;
  }

  // An apostrophe escape: an apostrophe, a letter, a hexadecimal escape (two digits, not 00), or a
  // Symbol character taken as it is. Anything else is a damaged name.
  char apostrophe() {
    ++pos_;
    const unsigned char c = static_cast<unsigned char>(s_[pos_++]);
    if (c == kHexNameEscape) {
      if (pos_ + 2 > s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[pos_])) ||
          !std::isxdigit(static_cast<unsigned char>(s_[pos_ + 1])))
        oError(kErrBadInput);
      const char digits[3] = {s_[pos_], s_[pos_ + 1], 0};
      pos_ += 2;
      const long value = std::strtol(digits, nullptr, 16);
      if (value == 0) oError(kErrBadInput);
      return static_cast<char>(value);
    }
    if (c == '\'' || c >= 0x80) return static_cast<char>(c);
    if (gDisplayServices.ApostropheToVand) {
      const unsigned char v = gDisplayServices.ApostropheToVand(static_cast<char>(c));
      if (v) return static_cast<char>(v);
    }
    oError(kErrBadInput);
  }

  void expect(char c) {
    if (pos_ >= s_.size() || s_[pos_] != c) oError(kErrBadInput);
    ++pos_;
  }

  std::string s_;
  bool build_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::set<Obj**> grouped_;
  Obj* dummy_ = nullptr;
};

// Puts the parsed operand in place of each selected placeholder.
void FillSelection(const std::string& text) {
  for (int i = 0; i < SelCount(TheSelection); ++i) {
    Obj** at = TheSelection[i].object;
    if (!at || !(*at)->parent || (*at)->type != '?') continue;
    Parser(text, false).parse();
    Obj** e = Parser(text, true).parse();
    SetMe(at, e);
    TheSelection[i] = {e, kSelWhole};
  }
}

// Selects the next operand of each entry's statement.
void NextOperand() {
  for (int i = 0; i < SelCount(TheSelection); ++i) {
    Obj** at = TheSelection[i].object;
    Obj** parent = at ? (*at)->parent : nullptr;
    if (!parent) continue;
    const int next = (*at)->index + 1;
    if (next < (*parent)->count && SubObj(parent, next)) TheSelection[i] = {SubObj(parent, next), kSelWhole};
  }
}

}  // namespace

void PlainTypingBegin() {
  gDepth = 0;
  gText.clear();
}

void PlainTypingEnd() { PlainTypingBegin(); }

void PlainNotebookChar(int ch) {
  if (gDepth == 0) {
    if (ch == '(') {
      gDepth = 1;
      gText.clear();
    } else if (ch == ':') {
      NextOperand();
    }
    return;
  }
  if (ch == '(') ++gDepth;
  if (ch == ')' && --gDepth == 0) {
    FillSelection(gText);
    gText.clear();
    return;
  }
  if (ch != '\n') gText += static_cast<char>(ch);
}
