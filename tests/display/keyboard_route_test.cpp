// Templates and operators typed through the whole keyboard path: Qt key events (Unicode text, or
// Alt as the Option key) to key codes, the keystroke table and the typing of the notebook.
#include <QKeyEvent>
#include <random>
#include <regex>

#include "display/input/char_maps.h"
#include "display/input/keys.h"
#include "display/commands/undo_steps.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/obj.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "platform/qt_keys.h"
#include "shell/menus/key_codes.h"
#include "shell/menus/menus.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

class KeyboardRoute : public TypingTest {
 protected:
  // Types text as key presses: each character as the Qt key event a keyboard or input method
  // sends for it; "{Alt+c}" is the key c with Alt, "{Alt+Shift+c}" with Alt and Shift.
  void press(const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const int key = text.size() == 1 && text.at(0).isLetter() && text.at(0).unicode() < 0x80
                        ? text.at(0).toUpper().unicode()
                        : text.at(0).unicode();
    const QKeyEvent e(QEvent::KeyPress, key, m, m & Qt::AltModifier ? QString() : text);
    mEvent typed[2];
    const int n = mTypedKeyEventsFromQt(&e, typed);
    for (int i = 0; i < n; ++i)
      if (const int code = mGetOverKeyCode(typed[i])) tUserCommand(TranslateChar(code), 1);
  }
  // A key that types no text (an arrow, Delete), as Qt sends it.
  void pressKey(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const QKeyEvent e(QEvent::KeyPress, key, m);
    mEvent typed[2];
    if (mTypedKeyEventsFromQt(&e, typed)) tUserCommand(TranslateChar(mGetOverKeyCode(typed[0])), 1);
  }
  void typeKeys(const QString& script) {
    for (qsizetype i = 0; i < script.size(); ++i) {
      if (script.at(i) != '{') {
        press(script.mid(i, 1));
        continue;
      }
      const qsizetype close = script.indexOf('}', i);
      const QString chord = script.mid(i + 1, close - i - 1);
      i = close;
      if (chord == "esc") {
        const QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
        mEvent typed[2];
        if (mTypedKeyEventsFromQt(&e, typed)) tUserCommand(TranslateChar(mGetOverKeyCode(typed[0])), 1);
        continue;
      }
      Qt::KeyboardModifiers m = Qt::AltModifier;
      if (chord.startsWith("Alt+Shift+")) m |= Qt::ShiftModifier;
      press(chord.right(1), m);
    }
  }
};

struct Typed {
  bool linear;       // the notebook's linear notation
  const char* keys;  // UTF-8; {Alt+c} a key with Alt
  const char* tree;  // the typed statement's expression
};

// Every template of the palette, by the sign a Linux keyboard or input method sends, by its key
// with Alt as the Option key, or by its name.
constexpr Typed kTemplates[] = {
    // Integrals, indefinite and definite: each comes with d and the placeholder of its variable,
    // which Tab (or the arrow sign) reaches after the integrand.
    {false, "\u222Bx", "j[*[x,d,?]]"},
    {false, "\u222Bx^2\tx", "j[*[^[x,2],d,x]]"},
    {true, "$x^2\u2192x", "j[*[^[x,2],d,x]]"},
    {false, "{Alt+4}x^2\tx\t0\t1", "j[*[^[x,2],d,x],0,1]"},
    {true, "Integral(x^2,x)", "j[*[^[x,2],d,x]]"},
    {true, "Integral(sin(x),x,0,1)", "j[*[;[sin,(x)],d,x],0,1]"},
    {true, "Integral(a,b,c)", "j[(m1x3[a,b,c])]"},  // no integral takes three arguments
    // Derivatives and partial derivatives.
    // After the one letter of its variable the caret is on the operand.
    {false, "\u2202x", "*[p[x],?]"},
    {false, "{Alt+6}xx^3", "*[p[x],^[x,3]]"},
    {true, "\u2202tsin(t)", "*[p[t],;[sin,(t)]]"},
    {true, "Derivative(x^2,x)", "*[p[x],^[x,2]]"},
    {true, "Partial(f,y)", "*[p[y],f]"},
    // Roots, sums, products, limits, absolute values, matrices.
    {false, "\u221Ax", "%[x]"},
    {false, "root(x", "$[(x),?]"},
    {false, "\u2211n", "s[n,?,?]"},
    {false, "\u220Fn", "x[n,?,?,?]"},
    {false, "Limit(x\u21920\u2192f", "l[(x),0,f]"},
    {false, "|x", "|[x]"},
    {false, "1,2;3,4", "m2x2[1,2,3,4]"},
    // Relations and the other operators.
    {false, "a\u2264b", "[[a,b]"},
    {false, "a{Alt+,}b", "[[a,b]"},
    {false, "a\u2265b", "][a,b]"},
    {false, "a{Alt+.}b", "][a,b]"},
    {false, "a\u2260b", "\\[a,b]"},
    {false, "a{Alt+=}b", "\\[a,b]"},
    {false, "a{Alt+8}b", "d[a,b]"},
    {false, "a{Alt+7}b", "c[a,b]"},
    {false, "a{Alt+3}", "a[a]"},
    {false, "{Alt+[}x", ")[x,?,?]"},
    {false, "{Alt+Shift+[}x", "{[x]"},
    {true, "x\u2212y", "+[x,-[y]]"},
    {true, "2\u00D7x\u00B7y", "*[2,x,y]"},
    {true, "6\u00F7x", "/[6,x]"},
    // Constants and Greek letters, by their characters and with Alt as the Option key.
    {false, "\u03C0\u221E", "\xB9\xB0"},
    {false, "\u03B1\u03B2\u0394\u03A9", "\x8C\xBA\xEB\xE3"},
    {false, "{Alt+a}{Alt+b}", "\x8C\xBA"},
    {true, "sin(x)", ";[sin,(x)]"},
};

TEST_F(KeyboardRoute, EveryTemplateTypesItsTree) {
  for (const Typed& t : kTemplates) {
    HiliteSelection(false);
    ZeroTheSel();
    nb->prefs.textTyping = t.linear ? 1 : 0;
    typeKeys(QString::fromUtf8(t.keys));
    std::string expected;
    for (const char* p = t.tree; *p; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      expected += c >= 0x80 ? std::string(hex) : std::string(1, static_cast<char>(c));
    }
    EXPECT_EQ(tree(), expected) << t.keys;
  }
}

// Each character of the table types something the typing takes: a name, a digit, an operator,
// or the Tab key; none is listed twice.
TEST(UnicodeKeys, EveryCharacterTypesSomething) {
  int found = 0;
  for (char32_t u = 0x80; u < 0x2300; ++u) {
    const int code = mKeyCodeOfUnicode(u);
    if (!code) continue;
    ++found;
    EXPECT_TRUE(code == '\t' || CharClass(code) != 0) << std::hex << static_cast<int>(u);
  }
  EXPECT_EQ(found, mUnicodeKeyCount());
}

// ---- Undo and redo of typing ----

// Every undoable command is named in a user's words, as its menu item reads: never an identifier
// such as "NewMath" or "Int/Parts". The Edit menu shows the name after a new statement.
// The Delete key, and the keypad's Delete, delete the character after the caret.
TEST_F(KeyboardRoute, TheDeleteKeyDeletesForward) {
  for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
    keys("{ret}");
    typeKeys("123");
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Delete, m);
    EXPECT_EQ(tree(), "13") << static_cast<int>(m);
  }
}

// Select All with nothing selected selects every statement of the notebook, each whole; with a
// selection, the relation around it.
TEST_F(KeyboardRoute, SelectAllWithNothingSelectedSelectsEveryStatement) {
  keys("{ret}x=1{ret}y=2");
  ZeroTheSel();
  tUserCommand(0x6306, 1);
  const int statements = (*main)->count - FirstProp(main);
  ASSERT_GE(statements, 2);
  ASSERT_EQ(SelCount(TheSelection), statements);
  for (int i = 0; i < statements; ++i) {
    EXPECT_EQ(TheSelection[i].object, SubObj(main, FirstProp(main) + i));
    EXPECT_EQ(TheSelection[i].position, kSelWhole);
  }
  ZeroTheSel();
  Obj** relation = SubObj(lastStatement(), 0);
  Select(SubObj(relation, 1), kSelWhole);
  tUserCommand(0x6306, 1);
  ASSERT_EQ(SelCount(TheSelection), 1);
  EXPECT_EQ(TheSelection[0].object, relation);
}

TEST_F(KeyboardRoute, UndoStepsAreNamedInWords) {
  const struct {
    int code;
    const char* words;
  } named[] = {
      {'a', "Typing"},          {0x4202, "Typing"},       {0x6641, "New Statement"},
      {0x6642, "New Comment"},  {0x6645, "New Declaration"}, {0x700A, "Move Over"},
      {0x7005, "Expand Once"},  {0x700F, "Integrate by Parts"}, {0x750D, "Define"},
      {0x7410, "New Polar Scatter Plot"}, {0x740E, "New 3-D Scatter Plot"}, {0x7447, "Add Axis"},
      {0x6115, "Paste"},        {0x7520, ""},
  };
  for (const auto& n : named) EXPECT_EQ(UndoNameOfCode(n.code), n.words) << std::hex << n.code;
  const std::regex words("[A-Z0-9][A-Za-z0-9-]*( [A-Za-z0-9-]+)*");
  const std::regex identifier("[a-z][A-Z]|[A-Z]{2}[a-z]");
  for (int code = 0; code <= 0xFFFF; ++code) {
    const std::string name = UndoNameOfCode(code);
    if (name.empty() || name == "UnCalculate") continue;  // that one is the menu item's own spelling
    EXPECT_TRUE(std::regex_match(name, words) && !std::regex_search(name, identifier)) << std::hex << code << ": " << name;
  }
  tUserCommand(0x6641, 1);
  EXPECT_EQ(EditItemText(1), "Undo New Statement");
}

// Typing a new statement is one step: Undo takes the statement out, a second Undo does not put it
// back, and Ctrl+Shift+Z does; the Edit menu names the step.
TEST_F(KeyboardRoute, UndoTakesBackTheTypedStatementAndCtrlShiftZRedoesIt) {
  nb->prefs.textTyping = 1;
  const int before = (*main)->count;
  typeKeys("x+1");
  keys("{L}2");  // moving and typing on stays the same step
  ASSERT_EQ((*main)->count, before + 1);
  EXPECT_EQ(tree(), "+[x,21]");
  EXPECT_EQ(EditItemText(1), "Undo Typing");
  EXPECT_EQ(EditItemText(2), "Redo Typing (off)");
  tUserCommand(0x6111, 1);
  EXPECT_EQ((*main)->count, before);
  EXPECT_EQ(EditItemText(1), "Undo Typing (off)");
  EXPECT_EQ(EditItemText(2), "Redo Typing");
  tUserCommand(0x6111, 1);  // nothing left to undo: no redo either
  EXPECT_EQ((*main)->count, before);
  const QKeyEvent redo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Z");
  mEvent typed[2];
  ASSERT_EQ(mTypedKeyEventsFromQt(&redo, typed), 1);
  tUserCommand(TranslateChar(mGetOverKeyCode(typed[0])), 1);
  ASSERT_EQ((*main)->count, before + 1);
  EXPECT_EQ(tree(), "+[x,21]");
}

// A new statement starts a new step; an edit of an earlier statement is a step of its own.
TEST_F(KeyboardRoute, EachStatementTypedIsItsOwnStep) {
  nb->prefs.textTyping = 1;
  const int before = (*main)->count;
  keys("a=1{ret}b");
  ASSERT_EQ((*main)->count, before + 2);
  tUserCommand(0x6111, 1);
  ASSERT_EQ((*main)->count, before + 1);
  EXPECT_EQ(tree(), "=[a,1]");
  Obj** one = SubObj(SubObj(lastStatement(), 0), 1);
  ZeroTheSel();
  Select(one, 1 << 16 | 1);
  keys("5");
  EXPECT_EQ(tree(), "=[a,15]");
  tUserCommand(0x6111, 1);
  EXPECT_EQ((*main)->count, before + 1);
  EXPECT_EQ(tree(), "=[a,1]");
}

// Undo compiles the notebook, but asks nothing about a name of another statement.
TEST_F(KeyboardRoute, UndoAsksNothingAboutNamesOfOtherStatements) {
  nb->prefs.textTyping = 1;
  keys("qq+1{ret}ww*2");
  tUserCommand(0x6111, 1);
  EXPECT_EQ(tree(), "+[qq,1]");
  EXPECT_TRUE(host.shown.empty());
}

// Whatever is typed into a new statement, with moves and deletions between, Undo takes it all
// back and Redo brings back the same tree.
TEST_F(KeyboardRoute, AnyTypingIsUndoneAndRedoneWhole) {
  nb->prefs.textTyping = 1;
  // As in the program, Undo and Redo start from an empty selection.
  gNotebookServices.SelectOnly = [](Obj** h) {
    ZeroTheSel();
    if (h) Select(h, kSelWhole);
  };
  std::mt19937 random(48);
  const std::string pieces[] = {"x", "y", "2", "+", "-", "*", "/", "{L}", "{R}", "{bs}", "\u222B", "\u2202"};
  for (int round = 0; round < 40; ++round) {
    ZeroTheSel();
    const int before = (*main)->count;
    std::string script = "x";
    typeKeys("x");
    for (int n = 0; n < 8; ++n) {
      const std::string& piece = pieces[random() % std::size(pieces)];
      script += piece;
      if (piece[0] == '{') keys(piece);  // the moves and Backspace
      else typeKeys(QString::fromUtf8(piece.c_str()));
    }
    ASSERT_EQ((*main)->count, before + 1) << script;
    const std::string typed = tree();
    tUserCommand(0x6111, 1);
    ASSERT_EQ((*main)->count, before) << script;
    tUserCommand(kRedoCode, 1);
    ASSERT_EQ((*main)->count, before + 1) << script;
    EXPECT_EQ(tree(), typed) << script;
  }
}

// A key on a selected object of a kind with no key handler (a picture statement is type 0xB9)
// selects it again instead of stopping the program.
TEST_F(KeyboardRoute, AKeyOnAnObjectWithoutAKeyHandlerSelectsItAgain) {
  for (unsigned char type : {static_cast<unsigned char>(0xB9), static_cast<unsigned char>('E')}) {
    Obj** odd = NewObj('?', 0);
    (*odd)->type = type;  // a node of that kind, disposed of as the placeholder it was made as
    const int before = SelCount(TheSelection);
    Sel entry{odd, kSelWhole};
    KeyEntry(&entry);
    ASSERT_EQ(SelCount(TheSelection), before + 1);
    EXPECT_EQ(TheSelection[before].object, odd);
    Select(odd, kSelWhole);  // selecting it again takes it out
    Sel none{nullptr, kSelWhole};
    KeyEntry(&none);
    EXPECT_EQ(SelCount(TheSelection), before);
    (*odd)->type = '?';
    DisposeObj(odd);
  }
}

}  // namespace
}  // namespace typingtest
