// The object an error dialog is to show, kept alive when its owner disposes of it first.
#pragma once

// Disposal calls this as it reaches ErrorObj: ErrorObj becomes a copy of it, so an error dialog
// still to come draws a live object. The copies live until oDropError frees them.
void KeepErrorObjBeforeDisposal();
