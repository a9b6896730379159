// eUFO: embedded objects inside expressions.
#include "editor/nodes/ufo.h"

#include "editor/editing/edit_hooks.h"
#include "editor/embedded_object_services.h"
#include "editor/layout/layout.h"
#include "editor/editing/selection.h"
#include "graphics/ports/ports.h"

// Measures, draws, copies and disposes of an embedded object by passing it to a table of service
// functions. Each call is guarded, so a node lacking an object or a service gets a null copy, a
// box without width or height, no drawing, or plain character clicks.
eUFOServices gEmbeddedObjectServices;

oObject* eUFO::dupBytes() const { return oDupBytes(*this); }

eUFO::~eUFO() {
  if (object && gEmbeddedObjectServices.dispose) gEmbeddedObjectServices.dispose(object);
}

eExpr* eUFO::dupExpr() const {
  eCopyBreath();
  auto* copy = static_cast<eUFO*>(dupBytes());
  copy->object = nullptr;  // never shared with the source, even if duplicating fails
  // From here the copy is freed if a later step fails; its destructor skips a null object.
  eOwned owned(copy);
  copy->init(0);
  if (object && gEmbeddedObjectServices.duplicate) copy->object = gEmbeddedObjectServices.duplicate(object);
  return owned.release();
}

void eUFO::size() {
  eChar::size();
  eUFOInfo info{0, 0, 0};
  if (object && gEmbeddedObjectServices.info) info = gEmbeddedObjectServices.info(object);
  // Rounds scale / 16 to a whole factor: scale 16 leaves the sizes alone, 64 multiplies them by 4.
  const int32_t unit = (SizePort->scale + 8) / 16;
  if (unit != 1) {
    info.width *= unit;
    info.height *= unit;
    info.baseline *= unit;
  }
  zone = oZone{0, 0, info.width, info.height, info.baseline - fontSize / 4, info.baseline};
}

void eUFO::draw() {
  if (object && gEmbeddedObjectServices.draw) gEmbeddedObjectServices.draw(object, DrawPort, eWhere.left, eWhere.top);
}

void eUFO::click(oPoint* press, oPoint* release, esel* sel) {
  if (!object || !gEmbeddedObjectServices.click) return eChar::click(press, release, sel);
  const oZone where = eWhere;
  auto changed = [](eExpr* node) { PostModify(node); };
  // True means the object took the click, so the selection is emptied. Otherwise the saved eWhere
  // goes back before ordinary character handling.
  if (gEmbeddedObjectServices.click(object, TheExprWidget, where.left, where.top, press, changed, this)) {
    *sel = esel{};
    return;
  }
  eWhere = where;
  eChar::click(press, release, sel);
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
