// The dialog hook record, with the slots the foundation owns filled from the start.
#include "foundation/interaction/alert_dialogs.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/predefined.h"

namespace {

constexpr oDialogHooks foundationHooks() {
  oDialogHooks h;
  h.mErrorDialogInit = mErrorDialogInit;
  h.mErrorDialogAuxDraw = mErrorDialogAuxDraw;
  h.InitDeclareSpecial = InitDeclareSpecial;
  h.InitDeclareSpecial2 = InitDeclareSpecial2;
  h.InitDeclareSpecial3 = InitDeclareSpecial3;
  h.InitConfirmPredefNameDialog = InitConfirmPredefNameDialog;
  h.ConfirmNameDrawShortName = [](void* widget, short, int) { ConfirmNameDrawShortName(widget); };
  h.InitChoosePredefNameDialog = InitChoosePredefNameDialog;
  return h;
}

}  // namespace

constinit oDialogHooks gDialogHooks = foundationHooks();
