// eUFO: embedded objects inside expressions.
#include "editor/ufo.h"

#include "editor/edit_hooks.h"
#include "editor/layout.h"
#include "editor/selection.h"
#include "graphics/ports.h"

// Passes the work on an embedded object to the function pointers in gUFOServices and keeps only
// the object pointer in the node. Each service is tested before its call, so a node without an
// object, or a service that is not installed, leaves an empty box, draws nothing and ignores
// clicks.
eUFOServices gUFOServices;

oObject* eUFO::dupBytes() const { return oDupBytes(*this); }

eUFO::~eUFO() {
  if (object && gUFOServices.dispose) gUFOServices.dispose(object);
}

eExpr* eUFO::dupExpr() const {
  eCopyBreath();
  auto* copy = static_cast<eUFO*>(dupBytes());
  copy->object = nullptr;  // never shared with the source, even if duplicating fails
  eOwned owned(copy);
  copy->init(0);
  if (object && gUFOServices.duplicate) copy->object = gUFOServices.duplicate(object);
  return owned.release();
}

void eUFO::size() {
  eChar::size();
  eUFOInfo info{0, 0, 0};
  if (object && gUFOServices.info) info = gUFOServices.info(object);
  // Rounds the port scale to the nearest whole multiple of 16: 16 gives 1, and 40 gives (40 + 8) /
  // 16 = 3, which triples the object's measurements.
  const int32_t unit = (SizePort->scale + 8) / 16;
  if (unit != 1) {
    info.width *= unit;
    info.height *= unit;
    info.baseline *= unit;
  }
  zone = oZone{0, 0, info.width, info.height, info.baseline - fontSize / 4, info.baseline};
}

void eUFO::draw() {
  if (object && gUFOServices.draw) gUFOServices.draw(object, DrawPort, eWhere.left, eWhere.top);
}

void eUFO::click(oPoint* press, oPoint*, esel* sel) {
  if (!object || !gUFOServices.click) return;
  eSetWhere(this);
  auto changed = [](eExpr* node) { PostModify(node); };
  // When the object takes the click, the selection is emptied; otherwise sel keeps what the caller
  // put there.
  if (gUFOServices.click(object, TheExprWidget, eWhere.left, eWhere.top, press, changed, this))
    *sel = esel{};
}

bool eUFO::isUFO() const { return true; }
int32_t eUFO::whereChar(char) { return -7777; }

eUFO* eNewUFO(void* object, const tsts* style, unsigned char colour) {
  auto* node = new eUFO;
  node->object = object;
  node->colour = colour;
  PackTypeStyle(style ? style : &TheZeroTypeStyle, &node->style);
  return node;
}
