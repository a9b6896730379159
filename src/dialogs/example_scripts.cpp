// The scripts of the 25 guided examples (the words are explained in dialogs/guided_examples.h).
#include "dialogs/guided_examples.h"

namespace {

// The default of -1 fails the autoSimplify >= 0 test in ExampleModes, so the example runs under
// whatever modes the user has. Both mode bytes are still saved, and the rows using this have no
// restore word, so they are written back when the Player is destroyed.
constexpr ExampleSwitches kNone{};
// The values are positional: autoSimplify, casingOff, computing. Here 0 means switched off, not
// left alone, which would be -1. C3 and D1 run DoSimplify as steps of their own, on what the
// earlier steps left unsimplified.
constexpr ExampleSwitches kSimplifyOff{0, false, false};
// This forces simplification on even when the user has it off, where kNone would let the result of
// D2 depend on the user's setting. The old value comes back at the restore word or, if a step is
// stopped first, with the Player.
constexpr ExampleSwitches kSimplifyOn{1, false, false};
// The second value sets AutoCasingMode to 0 while D3 isolates twice, and the third leaves the
// notebook's preferences untouched, so restore has only the two global modes to write back.
constexpr ExampleSwitches kSimplifyOnCasingOff{1, true, false};
// This turns the notebook's automatic computing on and simplification off. NotebookPrefsChanged
// copies the notebook's own simplify byte into the mode, so the 0 holds only because the
// constructor assigns it afterwards. The preference part needs ThePrefs to be set, and RunExample
// makes sure of a notebook before it builds the Player.
constexpr ExampleSwitches kComputing{0, false, true};

}  // namespace

// Step labels must appear once each, in order, and match the step count: [A23] gives 862 + 3 - 1 =
// 864, the third dialog of A2. Otherwise Parse reports a fault and RunExample fails before playing
// anything. The dialog ranges adjoin (856 + 6 = 862), so an added step moves every later first id.
// Keep one row per kExampleCount, since a missing row would leave a null name for FindExample to
// compare. The S delimiter lets scripts contain a parenthesis followed by a quote, as in
// "sin(2x)". Unquoted words end only at white space, so a script may wrap between words but not
// inside quotes.
const ExampleScript kExampleScripts[kExampleCount] = {
    {"A1", 856, 6, kNone, R"S([A11] . 0x6641 . [A12] . "y" . [A13] . "=" . [A14] . "x" . [A15] . "^" . [A16] . "2" .)S"},
    {"A2", 862, 9, kNone,
     R"S([A21] . 0x6641 . [A22] . "s" . "i" . "n" . "(" . [A23] . "\\" . [A24] . "(" . [A25] . "x" . "-" . "1" .
        [A26] . 0x6302 0x6300 . [A27] . "=" . [A28] . "e" . "^" . "2" . [A29] .)S"},
    {"A3", 871, 9, kNone,
     R"S([A31] . 0x6641 . [A32] . "5" . "-" . "x" . [A33] . 0x6302 0x6300 . [A34] . "/" . [A35] . "(" .
        [A36] . "2" . "+" . "x" . [A37] . 0x6302 0x6300 . [A38] . "=" . [A39] . "l" . "n" . "(" . "3" .)S"},
    {"A4", 880, 6, kNone,
     R"S([A41] . 0x6641 . [A42] . "'" . "p" . [A43] . "-" . "e" . "+" . [A44] . "3" . "0" . [A45] . "'" . "o" .
        [A46] .)S"},
    {"B1", 886, 4, kNone,
     R"S([B11] . 0x6641 . [B12] . "1" . "3" . "^" . "2" . "-" . "5" . "*" . "s" . "i" . "n" . "(" . "3" .
        [B13] . 0x6302 0x6300 . [B14] . DoCalculate .)S"},
    {"B2", 890, 7, kNone,
     R"S([B21] . 0x6641 . [B22] . 0x4600 . [B23] . "(" . "x" . "*" . "sin(" . "x" . [B24] . Tab . "x" .
        [B25] . Tab . "1" . Tab . "3" . [B26] . 0x6302 0x6300 . [B27] . DoCalculate .)S"},
    {"B3", 897, 5, kNone,
     R"S([B31] . 0x6641 . [B32] . "sin(" . [B33] . "30" . "'o" [B34] . 0x6302 0x6300 . [B35] . DoSimplify .)S"},
    {"C1", 902, 4, kSimplifyOff,
     R"S(clarify [C11] . 0x6641 . "z^3-4*z+1" . [C12] . 0x6302 0x6300 . [C13] . DoFactor [C14] . restore clarify .)S"},
    {"C2", 906, 4, kComputing,
     R"S(shows:C2 clarify [C21] . 0x6641 . "x^3-x^2" . [C22] . 0x6302 0x6300 . [C23] . DoCollect [C24] .
        restore clarify .)S"},
    {"C3", 910, 6, kSimplifyOff,
     R"S(clarify [C31] . 0x6641 . "x^2-5=3" . [C32] . 0x6302 0x6300 . [C33] . DoApply . [C34] . "+" . "5" .
        [C35] StopApplying [C36] . 0x6302 0x6300 . DoSimplify restore clarify .)S"},
    {"D1", 916, 6, kSimplifyOff,
     R"S(clarify [D11] . 0x6641 . "3*x+5=9" [D12] . 0x6302 0x6300 0x6303 0x6303 0x6304 DoMoveOver
        [D13] . 0x6302 0x6300 0x6303 0x6304 DoSimplify [D14] . 0x6302 0x6300 0x6303 0x6303 DoMoveOver
        [D15] . 0x6302 0x6300 0x6303 0x6304 DoSimplify [D16] . restore clarify .)S"},
    {"D2", 922, 4, kSimplifyOn,
     R"S(clarify [D21] . 0x6641 . "x^2-5*x+3=0" 0x6306 [D22] . 0x6303 0x6303 0x6303 remember:S
        0x6306 0x6303 0x6303 0x6304 0x6303 0x6303 0x6304 add:S [D23] . DoIsolate [D24] . restore clarify .)S"},
    {"D3", 926, 6, kSimplifyOnCasingOff,
     R"S(clarify [D31] . 0x6641 . "log_x(4)=16" 0x6306 [D32] . 0x6303 0x6303 0x6303 0x6304 [D33] . DoIsolate
        [D34] . 0x6303 0x6304 0x6303 [D35] DoIsolate [D36] restore clarify .)S"},
    {"E1", 932, 4, kNone,
     R"S([E11] . 0x6641 . "y=x^2" [E12] . 0x6306 . [E13] . DoNewGraphStuff(2,0x81) . [E14] . clarify .)S"},
    {"E2", 936, 8, kNone,
     R"S([E21] . 0x6641 . "y=x^2" [E22] . 0x6306 [E23] . DoNewGraphStuff(2,0x81) [E24] . 0x6641 . "y=sin(x)"
        [E25] . 0x6306 0x6303 "_2" [E26] . 0x6306 addgraph [E27] . DoNewGraphStuff(3,0) [E28] .)S"},
    {"E3", 944, 4, kNone,
     R"S([E31] . 0x6641 . "P=(1,2)" [E32] . clarify [E33] 0x6306 [E34] . DoNewGraphStuff(2,0xA1) clarify .)S"},
    {"F1", 948, 4, kNone,
     R"S([F11] . 0x6641 . "z=x^2-y^2" . [F12] . 0x6306 [F13] DoNewGraphStuff(2,0xD9) [F14] . clarify .)S"},
    {"F2", 952, 8, kNone,
     R"S([F21] . 0x6641 . "z=x^2+y^2" [F22] . 0x6306 [F23] . DoNewGraphStuff(2,0xD9) [F24] . 0x6641 . "z=x-y"
        [F25] . 0x6306 0x6303 "_2" [F26] . 0x6306 addgraph . [F27] . DoNewGraphStuff(4,0) . [F28] clarify .)S"},
    {"F3", 960, 4, kNone,
     R"S([F31] . 0x6641 . "P=(1,2,-3)" [F32] . clarify [F33] 0x6306 [F34] . DoNewGraphStuff(2,0xE6) clarify .)S"},
    {"F4", 964, 4, kNone,
     R"S([F41] . 0x6641 . "F=(t,t^2,t^3)" [F42] . clarify [F43] . 0x6306 . [F44] . DoNewGraphStuff(2,0xF2) .
        clarify .)S"},
    {"G1", 968, 5, kComputing,
     R"S(clarify [G11] . 0x6641 . "x=2" clear 0x6641 . "x=3" 0x6302 0x6300 remember:S clear 0x6641 . "x+9"
        [G12] . 0x6302 0x6300 . DoCalculate 0x6302 0x6300 clear [G13] . [G14] . select:S clarify .
        [G15] . 0x750d . restore .)S"},
    {"G2", 973, 5, kComputing,
     R"S(shows:G2 [G21] . 0x6641 . "y=4" 0x6302 0x6300 remember:S1 clear 0x6641 . "y=7" 0x6302 0x6300 clear
        0x6641 . "y+13" 0x6302 0x6300 remember:S3 clear . [G22] . select:S3 . DoCalculate . [G23] . select:S1 .
        0x7505 . clarify . [G24] . select:S3 clarify . DoCalculate [G25] . select:S1 "9" . restore clarify .)S"},
    {"G3", 978, 5, kComputing,
     R"S(shows:G3a [G31] . 0x6644 . 0x6302 0x6303 . "sin(2x)" . 0x6304 . "2*sin(x)*cos(x)" 0x6302 rulepopup
        0x6300 remember:R rulepopup:R clarify clear .
        shows:G3b [G32] 0x6641 . "sin(2x)" 0x6302 0x6300 DoSimplify
        shows:G3c [G33] 0x6641 . "sin(2z)" 0x6302 0x6300 remember:Z DoSimplify clear
        shows:G3d [G34] add:R . "sin(2?x)" . 0x6304 . "2*sin(?x)*cos(?x)" clarify . clear
        [G35] add:Z DoSimplify restore clarify .)S"},
    {"G4", 983, 7, kComputing,
     R"S(shows:G4a [G41] 0x6641 . "Hugo(x)=x+sin(x)" 0x6302 0x6300 remember:D clear
        [G42] . clarify .
        shows:G4b [G43] . 0x6641 . "Hugo(3)" . 0x6301 . remember:V DoCalculate . clear
        shows:G4c [G44] . add:D wildcards:D clarify . clear
        shows:G4b [G45] add:V . DoCalculate .
        shows:G4d [G46] . 0x6641 . "y=Hugo(x)" . 0x6302 0x6300 DoNewGraphStuff(2,0x81)
        [G47] restore clarify .)S"},
    {"G5", 990, 4, kComputing,
     R"S(shows:G5a [G51] 0x6641 "y_1=x^2-3" 0x6302 0x6300 DoNewGraphStuff(2,0x81) 0x6641 "y_2=2*x+1" 0x6302 0x6300
        addgraph DoNewGraphStuff(3,0)
        shows:G5b [G52] clear clarify . addgraph details clarify . clear
        shows:G5c [G53] lastplot:P add:P clarify clarify
        [G54] red:P clarify restore clarify .)S"},
};
