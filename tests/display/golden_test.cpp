// One sheet of every operator kind drawn with the real fonts, compared with its golden image
// (ORVANTA_UPDATE_GOLDEN=1 rewrites it).
#include <QImage>

#include "display/math/infix.h"
#include "display_fixture.h"
#include "platform/image_compare.h"
#include "platform/pixel_map.h"

namespace {

// Draws five rows of expression trees on one white 720 by 420 canvas and compares the picture with
// a stored image. Node, Matrix and Derivative build trees slot by slot, while the fixture's row
// hands each tree to put, which sizes, moves and draws it and keeps it for disposal. SetUp has to
// install the display, the preferences and the draw port before any tree is sized.
Obj** Node(unsigned char type, std::initializer_list<Obj**> operands, intptr_t raw = 0) {
  const int n = static_cast<int>(operands.size());
  Obj** h = NewObj(type, (n + 1) * kObjSlotSize);
  (*h)->count = n;
  int i = 0;
  for (Obj** o : operands) {
    Slot(h, i).ptr = nullptr;
    SetObj(h, i++, o);
  }
  SlotWord(h, n) = raw;
  return h;
}

Obj** Matrix(int rows, int cols, Obj** (*cell)(int)) {
  Obj** m = NewMatrix(rows, cols);
  for (int i = 0; i < rows * cols; ++i) SetObj(m, i, cell(i));
  return m;
}

// Unlike Node, the object has three slots whatever the operand count, so the style word is at
// index 2 even when a single operand leaves slot 1 null.
Obj** Derivative(char style, std::initializer_list<Obj**> operands) {
  Obj** p = NewObj('p', 3 * kObjSlotSize);
  (*p)->count = static_cast<int>(operands.size());
  Slot(p, 0).ptr = Slot(p, 1).ptr = nullptr;
  int i = 0;
  for (Obj** o : operands) SetObj(p, i++, o);
  SlotWord(p, 2) = style;
  return p;
}

class GoldenSheetTest : public ::testing::Test {
 protected:
  // Declared first, so it is constructed before the canvas and destroyed after it.
  QtStarted qt;
  oDisplayPrefs prefs;
  std::unique_ptr<oPixMap> canvas;
  std::vector<Obj**> trees;

  void SetUp() override {
    InstallDisplay();
    SetUpdatePrefs(&prefs);
    const oZone zone{0, 0, 720, 420, 0, 0};
    canvas.reset(oNewPixMap(&zone, 16, kPixMap32));
    static_cast<mGWorld*>(canvas.get())->image.fill(Qt::white);
    SetDrawPort(canvas.get());
    VisDrawArea = zone;
  }
  void TearDown() override {
    for (Obj** t : trees) DisposeObjSilently(t);
    // The canvas and prefs die with the fixture after this, so the globals must stop pointing at
    // them here.
    SetDrawPort(nullptr);
    SetUpdatePrefs(DefaultDisplayPrefs());
  }
  // Lays e out and draws it with its top-left at (x, y); returns its right edge.
  int32_t put(Obj** e, int32_t x, int32_t y) {
    // From here the fixture owns the tree; callers must not dispose of it or pass it twice.
    trees.push_back(e);
    SizeTree(e, 0);
    OffsetObj(e, x, y);
    DrawTree(e);
    return (*e)->zone.right;
  }
  void row(int32_t y, std::initializer_list<Obj**> items) {
    int32_t x = 10;
    // put returns an absolute right edge, so a tree ending at x = 50 puts the next one at 74.
    for (Obj** e : items) x = put(e, x, y) + 24;
  }
};

TEST_F(GoldenSheetTest, EveryOperatorKind) {
  row(10, {nTimes(nPlus(Sym("a"), Sym("b")), Sym("c")),
           nPower(nTimes(nPlus(Sym("a"), Sym("b")), Sym("c")), Int(2)),
           nPlus(nPower(Sym("x"), Int(2)), nIndex(Sym("y"), Sym("i"))), nDiv(Int(1), Int(2)),
           nDiv(nPlus(Sym("x"), Int(1)), nMinus(Sym("x"), Int(1))), NewBin('+', Sym("a"), NewUn('-', Sym("b")))});
  row(80, {nSqrt(nPlus(Sym("x"), Int(1))), nRoot(Sym("y"), Int(3)), nAbs(Sym("x")), NewUn('!', Sym("n")),
           NewUn('a', Sym("M")), NewUn('{', Sym("x")), nFFcall(Sym("f"), Sym("x")),
           nTimes(Int(2), Int(3)), nTimes(Int(2), Sym("x"))});
  row(150, {Node('s', {Sym("i"), Int(1), Sym("n")}), Node('x', {Sym("f"), Sym("k"), Int(1), Sym("m")}),
            Node('j', {Sym("f"), Int(0), Int(1)}), Node(')', {Sym("F"), Int(0), Int(1)}),
            Node('l', {Sym("x"), Int(0), Sym("g")}, '+'), Derivative('u', {Sym("x"), Sym("y")}),
            Derivative('d', {Sym("x")})});
  row(250, {Matrix(2, 2, [](int i) { return Int(i + 1); }), nList(Sym("a"), Sym("b"), Sym("c")),
            Matrix(3, 3, [](int i) { return nDiv(Sym("x"), Int(i + 2)); }),
            NewBin('[', Sym("a"), Sym("b")), NewBin('\\', Sym("a"), Sym("b")), NewWild('p'), NewUnk()});
  // The level of a collapsed sum selects the term shown, here index 1, the "b".
  Obj** collapsed = nPlus(Sym("a"), Sym("b"), Sym("c"), Sym("d"));
  (*collapsed)->flags |= kObjCollapsed;
  (*collapsed)->level = 1;
  // The literal is split after \x90 because a hex escape would otherwise take in the following 3
  // as another digit.
  row(370, {NewNum("1.5\x90" "3"), Sym("xDOT"), Sym("vVEC"), Sym("zHAT"), Sym("f''"), Sym("sin"), collapsed,
            NewBin('=', Sym("y"), nMinus(Sym("x"), Int(1)))});

  const QImage image = static_cast<mGWorld*>(canvas.get())->image.convertToFormat(QImage::Format_RGB32);
  ExpectMatchesGolden(image, std::string(ORVANTA_DISPLAY_GOLDEN_DIR) + "/operator_sheet.png", "operator_sheet");
}

}  // namespace
