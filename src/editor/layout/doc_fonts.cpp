// CollectDocFonts: the fonts of the laid-out character nodes of a tree.
#include "editor/layout/doc_fonts.h"

#include "editor/nodes/char.h"
#include "editor/editor_services.h"

void CollectDocFonts(eExpr* root) {
  if (!root || !gEditorServices.includeDocFont) return;
  root->traverseExpr(0, 1, nullptr, [](eChar* leaf) {
    if (leaf->layoutValid() && leaf->font != kNoFont) gEditorServices.includeDocFont(leaf->font);
  });
}
