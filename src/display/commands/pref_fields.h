// The preference names the menus and preference dialogs use, each mapped once onto its field of
// the notebook's preference record (which keeps the names of the file's record).
#pragma once

#include <cstdint>

#include "notebook/file/prefs.h"

namespace pref {

inline uint8_t& autoSave(Prefs& p) { return p.autoSave; }
inline uint8_t& linearNotation(Prefs& p) { return p.textTyping; }
inline uint8_t& autoCompute(Prefs& p) { return p.quietClick; }  // live updating, quiet clicks
inline uint8_t& prefMenu135Item4(Prefs& p) { return p.switch8; }  // copies with the displayed digits
inline uint8_t& symbolFontInUse(Prefs& p) { return p.symbolFont; }
inline uint8_t& prefMenu154Item3(Prefs& p) { return p.switch7; }  // automatic definitions
inline uint8_t& showSteps(Prefs& p) { return p.switch4; }
inline uint8_t& rulerMode(Prefs& p) { return p.graphSwitches[3]; }
inline int32_t& paletteNumber(Prefs& p) { return p.palette; }
inline int32_t& iconMode(Prefs& p) { return p.notation; }
inline uint8_t& autoSimplify(Prefs& p) { return p.autoSimplify; }
inline uint8_t& autoCasing(Prefs& p) { return p.autoCasing; }
inline uint8_t& collapseLarge(Prefs& p) { return p.switch2; }
inline uint8_t& autoReManipulate(Prefs& p) { return p.replay; }
inline uint8_t& graphsManual(Prefs& p) { return p.noRedraw; }
inline uint8_t& implicitOff(Prefs& p) { return p.switch6; }  // not kept by a save
inline int32_t& precision(Prefs& p) { return p.digits; }
inline uint8_t& postScriptInPict(Prefs& p) { return p.postScriptInPict; }
// Return, Enter, Shift-Return and Shift-Enter.
inline int32_t& keyCommand(Prefs& p, int i) { return p.keyBindings[i]; }
inline uint8_t& keyOptions(Prefs& p) { return p.keyOptions; }
// The expression font sizes: main, small and tiny.
inline int32_t& mainFontSize(Prefs& p) { return p.largeSize; }
inline int32_t& smallFontSize(Prefs& p) { return p.normalSize; }
inline int32_t& tinyFontSize(Prefs& p) { return p.smallSize; }
inline uint8_t& fontOption(Prefs& p) { return p.fontOption; }
inline uint32_t& defaultGraphColor(Prefs& p) { return p.plotColor; }  // packed 0x00RRGGBB
inline uint8_t& newGraphOption(Prefs& p) { return p.newGraphOption; }
inline uint8_t& graphSaving(Prefs& p) { return p.cacheSwitch; }
// Graph dialog checks 4, 5 and 6 (animation frames: black frame, frame number, parameter value).
inline uint8_t& graphCheck(Prefs& p, int i) { return p.graphSwitches[i - 4]; }
inline uint8_t& graphCheck9(Prefs& p) { return p.graphCheck9; }
inline uint8_t& graphCheck10(Prefs& p) { return p.graphCheck10; }
inline int32_t& rulerUnit(Prefs& p) { return p.rulerUnit; }
inline int32_t& commentWidth(Prefs& p) { return p.pageWidth; }  // points
inline uint8_t& commentFlags(Prefs& p) { return p.commentFlags; }
inline char* realConstantName(Prefs& p) { return p.constants.realPrefix; }
inline char* integerConstantName(Prefs& p) { return p.constants.integerPrefix; }
inline char* otherConstantName(Prefs& p) { return p.constants.otherPrefix; }
inline auto& arbConstantCounter(Prefs& p) { return p.constants.counter; }
// Numeric integration: tolerances 1 to 3, minimum and maximum subdivision depth.
inline double& numIntTolerance(Prefs& p, int i) { return i == 1 ? p.numeric3 : i == 2 ? p.numeric4 : p.numeric5; }
inline int32_t& numIntMinChoice(Prefs& p) { return p.numeric2; }
inline int32_t& numIntMaxChoice(Prefs& p) { return p.numeric1; }
inline char* pageHeader(Prefs& p) { return p.pageHeader; }
inline int32_t& printFontNaming(Prefs& p) { return p.printSettings[0]; }
inline int32_t& printFontEmbedding(Prefs& p) { return p.printSettings[1]; }
inline uint8_t& printOption(Prefs& p) { return p.printSwitches[0]; }

}  // namespace pref
