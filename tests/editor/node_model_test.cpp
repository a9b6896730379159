// Editor nodes: ownership, deep copies (also when aborted), factories, converter builders, assertions.
#include <gtest/gtest.h>

#include "editor/nodes/char.h"
#include "editor/encoding/converter_builders.h"
#include "editor/editor_services.h"
#include "editor/embedded_object_services.h"
#include "editor/editing/font_commands.h"
#include "editor/layout/layout.h"
#include "editor/nodes/ufo.h"
#include "editor_fixture.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"

namespace {

// Embedded objects are counted ints: duplicates and disposals are tallied.
struct FakeObjects {
  // Counts embedded objects that exist now: make and duplicate add one, dispose takes one off. A
  // test that frees its trees must end at 0; a higher count is a leak.
  static inline int live = 0;
  // Allocates a separate int rather than sharing the pointer, so a copy and its source can be
  // deleted in either order and each disposes of its own object.
  static void* duplicate(void* o) {
    ++live;
    return new int(*static_cast<int*>(o));
  }
  static void dispose(void* o) {
    --live;
    delete static_cast<int*>(o);
  }
  static void* make(int v) {
    ++live;
    return new int(v);
  }
};

class NodeModelTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // eUFO nodes reach their objects through this global table, so copying or deleting a node
    // anywhere in a tree shows up in FakeObjects::live.
    gEmbeddedObjectServices.duplicate = FakeObjects::duplicate;
    gEmbeddedObjectServices.dispose = FakeObjects::dispose;
    FakeObjects::live = 0;
  }
  void TearDown() override {
    // The hook goes first so that no test's abort can be raised during the rest of the teardown.
    // Taking the pending abort then keeps it from surfacing in the next test's first copy.
    gShellHooks.takeABreath = nullptr;
    eTakePendingAbort();
    EditorFixture::TearDown();
    // Emptied only after the base teardown, so any node deleted there can still dispose of its
    // object.
    gEmbeddedObjectServices = eUFOServices{};
  }
  // Builds a tree with two embedded objects at different depths, so live rises by 2. The one with
  // value 7 and colour 3 sits inside the numerator, the one with value 9 at the top level. The
  // caller owns the tree.
  static eExpr* sampleTree() {
    return Row({Word("ab"), eNewFraction(Row({Word("x"), eNewUFO(FakeObjects::make(7), nullptr, 3)}),
                                         Row({eNewPseudo('s', nullptr, 0)})),
                eNewUFO(FakeObjects::make(9), nullptr, 0)});
  }
};

TEST_F(NodeModelTest, DeepCopyOutlivesItsSource) {
  eExpr* source = sampleTree();
  eExpr* copy = source->dupExpr();
  // Two objects from make plus two duplicates give 4; deleting the source must then bring the
  // count to exactly 2.
  EXPECT_EQ(FakeObjects::live, 4);
  delete source;
  EXPECT_EQ(FakeObjects::live, 2);
  EXPECT_EQ(Describe(copy), "[ab frac([x T()] [_]) T()]");
  // Child 1 of the row is the fraction, its slot 0 the numerator, and slot 1 of that the object
  // with value 7.
  auto* ufo = static_cast<eUFO*>(copy->get(1)->get(0)->get(1));
  ASSERT_TRUE(ufo->isUFO());
  EXPECT_EQ(*static_cast<int*>(ufo->object), 7);
  EXPECT_EQ(ufo->colour, 3);
  // The links must lead into the copy; a parent still pointing at the source would dangle, since
  // the source is already deleted.
  EXPECT_EQ(ufo->parent, copy->get(1)->get(0));
  EXPECT_EQ(ufo->index, 1);
  EXPECT_EQ(copy->parent, nullptr);
  EXPECT_FALSE(copy->layoutValid());
  delete copy;
  EXPECT_EQ(FakeObjects::live, 0);
}

TEST_F(NodeModelTest, AbortWhileCopyingFreesThePartialCopy) {
  eExpr* source = sampleTree();
  // Static, like limit below, because the hook is a plain function pointer and a lambda that
  // captures locals would not convert to one.
  static int breaths;
  // The abort strikes at several points of the copy, so different amounts of the tree exist when
  // it has to be undone. The tree must give at least 7 breaths, or the last round sees no error.
  for (int abortAt : {1, 3, 5, 7}) {
    breaths = 0;
    static int limit;
    limit = abortAt;
    gShellHooks.takeABreath = [] {
      // Equality makes the abort fire once per round: breaths taken while the partial copy is
      // freed count past limit and raise nothing.
      if (++breaths == limit) oError(kErrUserAbort);
    };
    eExpr* copy = nullptr;
    EXPECT_EQ(oCatchError([&] { copy = source->dupExpr(); }), kErrUserAbort) << abortAt;
    // The error leaves the lambda before the assignment, so the caller never gets a pointer to a
    // half-built tree and has nothing to free.
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(FakeObjects::live, 2) << "copied objects leaked, abort at breath " << abortAt;
  }
  gShellHooks.takeABreath = nullptr;
  delete source;
}

TEST_F(NodeModelTest, DeletionYieldsButNeverRaises) {
  eExpr* tree = sampleTree();
  // Every breath asks for an abort here, yet the deletion must run to its end, as a half-deleted
  // tree could be neither used nor freed.
  gShellHooks.takeABreath = [] { oError(kErrUserAbort); };
  EXPECT_EQ(oCatchError([&] { delete tree; }), 0);
  EXPECT_EQ(FakeObjects::live, 0);
  // The abort asked for during the deletion reaches the next copy.
  gShellHooks.takeABreath = nullptr;
  eExpr* other = Row({Word("a")});
  // No hook is set now, so the error can only be the one kept from the deletion. It is raised
  // inside dupExpr, before the inner delete has anything to free.
  EXPECT_EQ(oCatchError([&] { delete other->dupExpr(); }), kErrUserAbort);
  delete other;
}

TEST_F(NodeModelTest, SetDeletesTheOldChildAndTakeDetaches) {
  eString* r = Row({Word("a"), Word("b")});
  // The slot stays in place but holds null, and the test owns b until it is set back. The row goes
  // from [a b] to [a null], then [a c], then [b c], where setting slot 0 deletes "a".
  eExpr* b = r->take(1);
  EXPECT_EQ(b->parent, nullptr);
  EXPECT_EQ(r->get(1), nullptr);
  r->set(1, Word("c"));
  r->set(0, b);
  EXPECT_EQ(Describe(r), "[b c]");
  EXPECT_EQ(b->index, 0);
  EXPECT_EQ(b->parent, r);
  delete r;
}

TEST_F(NodeModelTest, NewCharMakesPseudoCharactersForTabAndSpace) {
  struct Case { char ch; const char* text; } cases[] = {{'\t', "T"}, {' ', "_"}, {'x', "x"}, {'7', "7"}};
  for (const auto& c : cases) {
    eChar* leaf = eNewChar(c.ch, &TheZeroTypeStyle, 5);
    EXPECT_EQ(Describe(leaf), c.text);
    EXPECT_EQ(leaf->colour, 5);
    // A new leaf carries its colour at once but no font yet.
    EXPECT_EQ(leaf->font, kNoFont);
    delete leaf;
  }
}

// The abstract style at a selection: bold when the selection is in the row's first slot.
void BoldAtSlotZero(esel* sel, tsts* style) {
  ZeroTypeStyle(style);
  if (sel->a == 0) style->bold = kFlagOn;
}

// The selection's style is used only if the hook is set and the argument asks for it; with either
// one missing, bold stays unspecified.
TEST_F(NodeModelTest, PlaceholdersTakeTheStyleAtTheSelectionOnlyWhenAsked) {
  build({Word("a")});
  eSelect(row(), 0, 1);
  struct Case { bool hook; unsigned char useSelectionStyle; unsigned char bold; } cases[] = {
      {false, 1, kFlagUnspec}, {true, 0, kFlagUnspec}, {true, 1, kFlagOn}};
  for (const auto& c : cases) {
    gEditorServices.abstractFont = c.hook ? BoldAtSlotZero : nullptr;
    eString* quest = eNewQuest(2, c.useSelectionStyle);
    EXPECT_EQ(Describe(quest), "[?]");
    EXPECT_EQ(quest->get(0)->colour, 2);
    tsts style;
    // Words keep their style packed, so it has to be unpacked before single flags can be compared.
    UnpackTypeStyle(&style, &static_cast<eWord*>(quest->get(0))->style);
    EXPECT_EQ(style.bold, c.bold) << c.hook << int(c.useSelectionStyle);
    delete quest;
  }
  // While a command runs the live list is empty; the first selection it works on counts.
  esel* saved = eSaveSel();
  eString* quest = eNewQuest(0, 1);
  tsts style;
  UnpackTypeStyle(&style, &static_cast<eWord*>(quest->get(0))->style);
  EXPECT_EQ(style.bold, kFlagOn);
  delete quest;
  eDisposeSel(saved);
  gEditorServices.abstractFont = GetAbstractFont;
}

// An object that takes every click, reports a change and remembers where it was drawn.
struct ClickedObject {
  static inline oPoint at{};
  static bool take(void*, oGraphPort*, int32_t left, int32_t top, oPoint*, void (*changed)(eExpr*),
                   eExpr* node) {
    at = oPoint{left, top};
    // Posts the change through the callback, which is what makes the layout of the node and its
    // ancestors invalid.
    changed(node);
    return true;
  }
};

TEST_F(NodeModelTest, AClickTakenByAnEmbeddedObjectLeavesNoSelection) {
  eUFO* ufo = eNewUFO(FakeObjects::make(1), nullptr, 0);
  build({Word("a"), ufo});
  eSetWhere(ufo);
  // Copied because eWhere is a global that later drawing or click code may set again.
  const oZone where = eWhere;
  ASSERT_TRUE(ufo->layoutValid());
  oPoint press{where.left + 1, where.top + 1};
  esel sel{row(), 2, 2, 0, 0};
  ufo->click(&press, &press, &sel);  // no click service: the object does not take it
  EXPECT_EQ(sel.expr, row());
  gEmbeddedObjectServices.click = ClickedObject::take;
  ufo->click(&press, &press, &sel);
  // A null expr tells the caller that the object took the click and no caret is to be placed.
  EXPECT_EQ(sel.expr, nullptr);
  EXPECT_EQ(ClickedObject::at.x, where.left);
  EXPECT_EQ(ClickedObject::at.y, where.top);
  EXPECT_FALSE(ufo->layoutValid());  // the change was posted
  EXPECT_FALSE(root->layoutValid());
}

// The builders append to the global ecCurrentString and read the colour and parenthesis type from
// globals too, so these are set before the first call.
TEST_F(NodeModelTest, ConverterBuilders) {
  ecCurrentString = eNewBlank();
  ecColorByte = 4;
  ecParenType = 0;
  ecString("sin");
  ecSpace();
  ecSymbol("p");
  int kinds[4];
  for (int& kind : kinds) {
    ec_Parens(Row({Word("x")}));
    // Each call appends its fence at the end, so the last child is the one just made.
    kind = static_cast<eFence*>(ecCurrentString->get(ecCurrentString->count - 1))->openingKind();
  }
  EXPECT_EQ(kinds[0], 2);
  EXPECT_EQ(kinds[1], 7);
  EXPECT_EQ(kinds[2], 1);
  // The fourth call gives the first kind again: the kinds go round 2, 7, 1 as parentheses follow
  // one another.
  EXPECT_EQ(kinds[3], 2);
  EXPECT_EQ(Describe(ecCurrentString), "[sin _ p T([x]) T([x]) T([x]) T([x])]");
  EXPECT_EQ(ecCurrentString->get(0)->colour, 4);
  EXPECT_STREQ(eFamilyName(static_cast<eWord*>(ecCurrentString->get(2))->style.family), "Symbol");
  delete ecCurrentString;
  // Cleared so that no later builder call appends to the deleted row.
  ecCurrentString = nullptr;
}

TEST_F(NodeModelTest, LongConverterTextIsSplitIntoWords) {
  ecCurrentString = eNewBlank();
  const std::string text(600, 'a');
  ecString(text.c_str());
  // A word holds at most kMaxWordLength characters, so 600 need three words. The exact split is
  // left open; only the limit and the total are checked.
  ASSERT_EQ(ecCurrentString->count, 3);
  size_t total = 0;
  for (int i = 0; i < 3; ++i) {
    auto* w = static_cast<eWord*>(ecCurrentString->get(i));
    EXPECT_LE(w->length, kMaxWordLength);
    EXPECT_LT(w->length, w->capacity);
    total += w->length;
  }
  EXPECT_EQ(total, text.size());
  delete ecCurrentString;
  ecCurrentString = nullptr;
}

TEST_F(NodeModelTest, TranslateForeignChar) {
  struct Case { unsigned char in, out; } cases[] = {
      {0xE9, 0x8E}, {0xF1, 0x96}, {0x80, '#'}, {0x91, 0xD4}, {0x92, 0xD5}, {0xA4, 0xDB},
      {0xAD, 0xD0}, {0xAF, 0xD1}, {0xD0, 0xD0}, {0xB7, '#'}, {0xC4, 0x80}, {'a', 'a'},
  };
  // The codes pass through char, which may be signed, so the result is cast back to unsigned char;
  // otherwise 0x8E could compare as a negative number.
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<unsigned char>(TranslateForeignChar(static_cast<char>(c.in))), c.out)
        << std::hex << int(c.in);
}

TEST_F(NodeModelTest, DefaultsThatMustBeOverriddenAreFatal) {
  // The statements run in a child process that dies, so the nodes they create never exist in the
  // test itself.
  EXPECT_DEATH(Word("a")->take(0), "Orvanta assertion: ExT");
  EXPECT_DEATH(Word("a")->set(0, nullptr), "Orvanta assertion: ExS");
  EXPECT_DEATH(eNewPseudo('s', nullptr, 0)->keystroke(), "Orvanta assertion: CharK");
  EXPECT_DEATH(eNewPseudo('s', nullptr, 0)->backspace(-1), "Orvanta assertion: CharBS");
  EXPECT_DEATH(eNewPseudo('s', nullptr, 0)->asianKeystroke(1), "Orvanta assertion: eExprAK");
  EXPECT_DEATH(root->change(), "Orvanta assertion: HedCh");
  EXPECT_DEATH(
      {
        esel s;
        eNewTemplateOf<eHeader>(0, 0)->getEndSel(&s);
      },
      "Orvanta assertion: ExgES");
}

TEST_F(NodeModelTest, TemplateCodes) {
  eFraction* f = eNewFraction(eNewBlank(), eNewBlank());
  eFence* fence = eNewFence(eNewBlank(), 0x22);
  int code = 0;
  f->getTCode(&code);
  EXPECT_EQ(code, 0x12);
  // code still holds 0x12 here, so getTCode must overwrite the variable, not add to it.
  fence->getTCode(&code);
  EXPECT_EQ(code, 0x1221);
  delete f;
  delete fence;
}

}  // namespace
