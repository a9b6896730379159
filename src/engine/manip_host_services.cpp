// The engine's hooks into the layers above, with the fallbacks used when a layer is absent.
#include "engine/manip_host_services.h"

#include "engine/conclusions/modes.h"
#include "foundation/display_services.h"
#include "foundation/knowledge/knowledge_compile.h"

// Passes the engine's requests to the notebook and display layers through hooks that are tested at
// every call, so the engine can run with a layer absent. A missing hook leads to no action, a
// lesser action or a default answer, depending on the wrapper.
oManipHostServices gManipHostServices;

void MoveSelection(SelectionMove move) {
  if (gManipHostServices.MoveSelection) gManipHostServices.MoveSelection(move);
}

void SetUpNewton() {
  if (gManipHostServices.SetUpNewton) gManipHostServices.SetUpNewton();
}

void MakeSelectionDefinitions() {
  if (gManipHostServices.MakeDefinition) gManipHostServices.MakeDefinition();
}

bool AutoQueueingOn() {
  // A missing hook counts as on, so with neither installed the result is true; one installed hook
  // that returns false is enough to stop queueing.
  const bool remanipulate = !gManipHostServices.AutoReManipulate || gManipHostServices.AutoReManipulate();
  const bool live = !gManipHostServices.LiveUpdating || gManipHostServices.LiveUpdating();
  return remanipulate && live;
}

void DeSizeObj(Obj** h) {
  if (gManipHostServices.DeSizeObj) gManipHostServices.DeSizeObj(h);
}

void DeSizeNDraw(Obj** h) {
  if (gManipHostServices.DeSizeNDraw) {
    gManipHostServices.DeSizeNDraw(h);
  } else {
    DeSizeObj(h);
  }
}

void DeDrawObj(Obj** h) {
  if (gDisplayServices.DeDrawObj) gDisplayServices.DeDrawObj(h);
}

void DeDrawNotebook() {
  if (gManipHostServices.DeDrawNotebook) gManipHostServices.DeDrawNotebook();
}

void ScrollToObj(Obj** h) {
  if (gManipHostServices.ScrollToObj) gManipHostServices.ScrollToObj(h);
}

void ClarifyAfterDeclaring() {
  // Reached without a DoClarify hook, and also with one while ReManipulating is nonzero.
  if (gManipHostServices.DoClarify && !ReManipulating) gManipHostServices.DoClarify();
  else ForceReCompile();
}
