// The picture of a whole statement: copies of it and its outline block in a temporary theory at
// the end of its own theory, compiled there, drawn off-screen and recorded as a picture.
#include "display/statements/statement_picture.h"

#include <algorithm>
#include <memory>

#include "display/math/display_state.h"
#include "display/math/size_draw.h"
#include "editor/editor_services.h"
#include "editor/layout/layout.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/obj.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/pictures/pict_port.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/ports.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/file/prefs.h"

namespace {

constexpr short kErrNoStatementPicture = 13136;

// The temporary theory and everything switched while it stands in the notebook: removed and
// restored on the way out, whatever happens.
struct TemporaryTheory {
  Obj** theory = NewTheory();
  bool validity = CheckTheoryValidity;
  unsigned char printDrawing = ePrintDrawing;
  ~TemporaryTheory() {
    CheckTheoryValidity = validity;
    ePrintDrawing = printDrawing;
    if (Obj** container = (*theory)->parent) {
      const int at = (*theory)->index;
      TakeMe(theory);
      DeleteObj(container, at, at + 1);
    }
    DisposeObjSilently(theory);
  }
};

}  // namespace

void* StatementPicture(Obj** statement) {
  Obj** container = statement ? (*statement)->parent : nullptr;
  if (!container) oError(kErrNoStatementPicture);
  const int first = (*statement)->index, end = PropAndKids(container, first);
  const int base = (*statement)->level == kInlineLevel ? 0 : (*statement)->level;
  TemporaryTheory temp;
  for (int k = first; k < end; ++k) {
    Obj** copy = DupObj(SubObj(container, k));
    if ((*copy)->level != kInlineLevel) (*copy)->level = static_cast<uint8_t>(std::max(0, (*copy)->level - base));
    InsertObj(temp.theory, (*temp.theory)->count, copy);
  }
  AppendProp(temp.theory, container);
  CheckTheoryValidity = false;
  CheckReCompile();
  Compile(temp.theory);

  // Laid out and drawn at the screen's resolution, as print draws: no cached pictures.
  ePrintDrawing = 1;
  const int32_t scale = oScreenSixteenPoints;
  std::unique_ptr<oMeasurePort> measure(oNewMeasurePort(scale, 0));
  oDisplayStateGuard guard;
  SetSizePort(measure.get());
  SizeTree(temp.theory, kMainLevel);
  OffsetObj(temp.theory, -(*temp.theory)->zone.left, -(*temp.theory)->zone.top);
  const oZone zone = (*temp.theory)->zone;
  if (zone.right <= 0 || zone.bottom <= 0) oError(kErrNoStatementPicture);
  std::unique_ptr<oPixMap> map(oNewPixMap(&zone, scale, kPixMap32));
  map->eraseZone(&zone);
  SetDrawPort(map.get());
  VisDrawArea = zone;
  DrawTree(temp.theory);
  std::unique_ptr<oPictPort> picture(oNewPictPort(&zone, 1, false, 0, 0));
  picture->restorePix(zone.left, zone.top, map.get());
  return picture.release()->finishUFO();  // finishing deletes the port
}

bool CopyDigitsPref() { return ThePrefs && ThePrefs->switch8 != 0; }

int StyleChoicePref() { return ThePrefs ? static_cast<int>(ThePrefs->styleChoice) : 0; }
