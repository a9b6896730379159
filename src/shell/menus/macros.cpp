// The list of palette macros, their insertion copies and their buttons.
#include "shell/menus/macros.h"

#include <algorithm>
#include <cstring>

#include "editor/encoding/encoding_reader.h"
#include "editor/layout/layout.h"
#include "editor/nodes/type_style.h"
#include "foundation/shell_services.h"
#include "graphics/ports/ports.h"
#include "shell/palette/palette.h"

// Keeps a linked list of macros, each pairing a command code with an expression tree and a small
// picture. Built-in records are decoded into trees and put at the front, and lookups walk from
// there, so the newest macro of a code wins. Insertion gets a duplicate of the tree, while the
// button shows either the tree itself, drawn large and shrunk, or the one-bit picture in the
// palette's colour.
oMacro* TheMacros = nullptr;
oMacro* TheMacro = nullptr;

namespace {

// The tree is laid out and drawn at four times the scale of the small map (64 against 16), then
// reduced to it.
constexpr int32_t kMacroSide = 20, kLayoutScale = 64, kScreenScale = 16;

void DrawFromExpression(oGraphPort* port, oMacro* m, const oZone& zone) {
  eLayOutAtScale(m->expression.get(), kLayoutScale, false);
  oZone size = m->expression->zone;
  // An empty zone counts as 1 wide and 1 high, because the target size below divides by both.
  const int32_t w = std::max<int32_t>(1, size.right - size.left), h = std::max<int32_t>(1, size.bottom - size.top);
  std::unique_ptr<oPixMap> large(oNewPixMap(&size, kLayoutScale, kPixMap32));
  large->setColors(&oBlack, &oWhite);
  large->eraseZone(&size);
  DrawExpr(m->expression.get(), large.get(), 0, 0, 0, size.left, size.top);
  // The shorter side becomes the cell width less four bevels, the longer keeps the proportion.
  const int32_t side = ButtonXSpacing - 4 * ButtonBeveling;
  const oZone target = w < h ? oZone{0, 0, side, side * (h / w), 0, 0} : oZone{0, 0, side * (w / h), side, 0, 0};
  std::unique_ptr<oPixMap> small(oNewPixMap(&target, kScreenScale, kPixMap32));
  small->restoreStretch(&target, large.get());
  const oZone square{zone.left + 2 * ButtonBeveling, zone.top + 2 * ButtonBeveling,
                     zone.left + 2 * ButtonBeveling + kMacroSide, zone.top + 2 * ButtonBeveling + kMacroSide, 0, 0};
  // The longer side of the small map can pass the square, so the copy is clipped to it; the clip
  // must widen again before the bevel, which lies outside the square.
  port->clipToZone(&square);
  port->restorePix(square.left, square.top, small.get());
  port->clipToZone(&port->zone);
  DrawButtonBeveling(port, zone);
}

void DrawFromPicture(oGraphPort* port, oMacro* m, const oZone& zone) {
  port->stretchImage(12992, &zone);
  const int32_t offset = 2 * ButtonBeveling + (ButtonXSpacing - 24) / 2;
  port->restoreColorize(zone.left + offset, zone.top + offset, m->picture.get(), &gPaletteColors.foreMacro, nullptr);
}

}  // namespace

oMacro* NewMacro(int32_t code, eExpr* tree, bool fromExpression) {
  auto* m = new oMacro;
  m->code = code;
  m->expression.reset(tree);
  const oZone side{0, 0, kMacroSide, kMacroSide, 0, 0};
  m->picture.reset(oNewPixMap(&side, kScreenScale, kPixMapOneBit));
  if (tree) InvalUnder(tree);
  m->fromExpression = fromExpression ? 1 : 0;
  m->next = TheMacros;
  TheMacros = TheMacro = m;
  return m;
}

oMacro* FindMacro(int32_t code) {
  for (oMacro* m = TheMacros; m; m = m->next)
    if (m->code == code) return m;
  return nullptr;
}

eExpr* FindMacroEquiv(int32_t code) {
  oMacro* m = FindMacro(code);
  if (!m || !m->expression) {
    oBeep();
    return nullptr;
  }
  // The macro keeps its own tree, so the same code can be inserted again.
  return m->expression->dupExpr();
}

void NewBuiltInMacro(long code, const unsigned char* picture, const char* expression) {
  eExpr* tree = EncodingToTree(expression, static_cast<long>(std::strlen(expression)));
  oMacro* m = NewMacro(static_cast<int32_t>(code), tree, picture == nullptr);
  if (picture) m->picture->restoreData(reinterpret_cast<const char*>(picture));
}

void DisposeMacros() {
  while (TheMacros) {
    // The link is read before the delete, since it goes with the macro.
    oMacro* next = TheMacros->next;
    delete TheMacros;
    TheMacros = next;
  }
  TheMacro = nullptr;
}

void DrawMacroButton(oGraphPort* port, int32_t code, const oZone& zone) {
  for (int i = 0; i <= 4; ++i) TheTypeStyles[i].setInkBox(1);
  oMacro* m = FindMacro(code);
  if (!m) return;
  // A macro without a tree falls back to its picture, which NewMacro makes for every macro.
  if (m->fromExpression && m->expression) DrawFromExpression(port, m, zone);
  else DrawFromPicture(port, m, zone);
}
