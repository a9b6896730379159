// The fonts of a laid-out tree, handed to the document font list of a PostScript job.
#pragma once

class eExpr;

// Every character node of the subtree whose layout is valid adds its font to the document fonts.
void CollectDocFonts(eExpr* root);
