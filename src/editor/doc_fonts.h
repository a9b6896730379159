// The fonts of a laid-out tree, handed to the document font list of a PostScript job.
#pragma once

class eExpr;

// Adds one font index to the current job's document font list. Installed by the PostScript
// output; while it is null the fonts go nowhere.
extern void (*IncludeDocFontHook)(int font);

// Every character node of the subtree whose layout is valid adds its font to the document fonts.
void CollectDocFonts(eExpr* root);
