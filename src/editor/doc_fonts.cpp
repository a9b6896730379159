// CollectDocFonts: the fonts of the laid-out character nodes of a tree.
#include "editor/doc_fonts.h"

#include "editor/char.h"

void (*IncludeDocFontHook)(int font) = nullptr;

void CollectDocFonts(eExpr* root) {
  if (!root || !IncludeDocFontHook) return;
  root->traverseExpr(0, 1, nullptr, [](eChar* leaf) {
    if (leaf->layoutValid() && leaf->font != kNoFont) IncludeDocFontHook(leaf->font);
  });
}
