// Font, size and style commands: the style at a selection, applying a style, the font, size and
// style dialog, and the palette's font box.
#pragma once

#include <string>

#include "editor/nodes/type_style.h"
#include "foundation/objects/zone.h"
#include "graphics/fonts/fonts.h"

struct esel;
class oGraphPort;
struct oColor;

// The style the current command applies; with RemoveAbstractStyle characters are reset instead.
extern tsts SelectedTypeStyle;
extern unsigned char RemoveAbstractStyle;
// The common style of the current selections (the palette's font box).
extern tsts fsstypestyle;
// Set by a typed character's style: the command loop then resets the typing style.
extern unsigned char PleaseSquelch;

// Intersects the styles of the selection's characters into out (fresh: out starts empty);
// with slippery, slippery standard styles are taken back out.
void SectFont(esel* sel, tsts* out, unsigned char fresh, unsigned char slippery);
// The style new material at the selection takes.
void GetAbstractFont(esel* sel, tsts* out);
// Style and colour of a typed character at TheSel (the command's standard style imposed).
void GetTheCommandFont(tsts* style, unsigned char* colour);
void PrepChangeFont(const tsts* style);
// Applies SelectedTypeStyle to every character of the selection, in bulk mode.
void SetFont(esel* sel);
// The dialog command: 33 when a style was chosen, 0 when cancelled.
int FSSPrep();
// Runs dialog 809 (and 810 for "More...") over SelectedTypeStyle: 33 on OK, 0 when cancelled.
int FSSDialog(unsigned char relative, const char* legend);
// Set-up of dialog 809: the whole size text selected, the legend in item 3.
void SetupFSS();
// The family the family list of dialog 809 preselects (set by FSSDialog).
extern char FamilySelection[kFamilyNameMax + 1];
void SetFSSTypeStyle();
// The keyboard follows fsstypestyle's family (only when it changed, with onlyIfChanged).
void SetExprPaneFont(void* palette, unsigned char onlyIfChanged);
// The family as shown: empty for "*" and "?", long names shortened.
std::string FormatFontName(const tsts* style);
// The text of the palette's font box: family, size and style letters.
std::string FSSBoxText();
// The font the box draws its text in: the common style's family (the palette's own family when
// it is unknown or a symbol font), its size (14 points when it has none) and its style flags.
constexpr const char* kFSSBoxFamily = "Helvetica";
constexpr int32_t kFSSBoxSize = 14;
oFontSpec FSSBoxFontSpec();
void DrawFSSBox(oGraphPort* port, const oZone* zone, const oColor* colour);
