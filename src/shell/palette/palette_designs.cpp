// The compiled-in palette designs, pop-up palettes and the command and composite tables.
#include "shell/palette/palette_designs.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// A run of design rows: rows first..last hold the same codes, written as hexadecimal codes with
// "xN" repeating a code N times.
struct DesignRows {
  // Both ends are inclusive, and a row that no run names keeps code 0. Runs are written in array
  // order, so where two overlap the codes of the later one stay.
  int32_t first, last;
  const char* codes;
};

// The columns fall into groups of 9, 7 and 5, which a title row such as 6900x9 6901x7 6902x5
// spans. Each list has to come to 21 columns, the width BuiltInPaletteDesign passes: row 6 has 16
// single codes and then 6904x5. A button taller than one row is made by repeating its code in the
// same column, as 7400 is in rows 1 to 3.
constexpr DesignRows kDesign1[] = {
    {0, 0, "6900x9 6901x7 6902x5"},
    {1, 3, "7400 7402 740B 7408 740A 740D 7410 7403 7449 4202 4203 680F 4001 480C 4004 6804 6806 6800 6801 6803 6802"},
    {4, 5, "7401 7407 7406 7409 740E 740F 7447 7448 7461 6810 6811 6812 4608 700C 4801 7520 6808 6809 680A 680B 680C"},
    {6, 6, "7401 7407 7406 7409 740E 740F 7447 7448 7461 6810 6811 6812 4608 700C 4801 7520 6904x5"},
    {7, 7, "6903x9 680D 680E 4806 4805 4808 4810 6807 6303 6300 6301 6304 6306"},
    {8, 9, "7004 7001 7002 7006 7007 7009 700D 7003 7005 680D 680E 4806 4805 4808 4810 6807 6303 6300 6301 6304 6306"},
    {10, 10, "7004 7001 7002 7006 7007 7009 700D 7003 7005 6643 6645 7505 6644 750E 7507 6805 6905x5"},
    {11, 12, "6208 6209 7502 750D 700E 7010 700A 700B 700F 6643 6645 7505 6644 750E 7507 6805 6111 6113 6114 6115 6116"},
    {13, 13, "6208 6209 7502 750D 700E 7010 700A 700B 700F 4900 4902 4904 4906 4908 490A 5330 6111 6113 6114 6115 6116"},
};

// The same 9, 7 and 5 grouping, with title rows at 0 and 4 above two bands of buttons three rows
// high. In the upper band every code but 7400 and 7401 is a pop-up code, so its index must have a
// design in kPopups.
constexpr DesignRows kDesign2[] = {
    {0, 0, "6900x9 6901x7 6902x5"},
    {1, 3, "7400 7401 6824 6825 6826 6827 6828 6829 682A 6817 682F 682B 682C 6820 682E 682D 6819 6813 6814 6816 6815"},
    {4, 4, "6903x9 6906x7 6905x5"},
    {5, 7, "7004 7001 7002 7006 7007 7009 700D 700E 6830 7502 750D 6208 6209 750E 7507 6832 6833 6111 6114 6115 6831"},
};

// Fills a grid of empty cells run by run. Only the codes are set, so each icon stays 0 until
// someone assigns it. The rows argument must be greater than the highest last row of the runs,
// because at() does no range check.
std::unique_ptr<paldes> BuildDesign(int32_t rows, int32_t cols, const DesignRows* runs, size_t count) {
  auto d = std::make_unique<paldes>();
  d->rows = rows;
  d->cols = cols;
  d->cells.resize(static_cast<size_t>(rows * cols));
  for (size_t r = 0; r < count; ++r)
    for (int32_t row = runs[r].first; row <= runs[r].last; ++row) {
      // The list is parsed again for every row of the run, since p has been used up once a row is
      // filled.
      const char* p = runs[r].codes;
      int32_t col = 0;
      // The column test cuts off a list that is too long; one that is too short leaves the rest of
      // the row at code 0.
      while (*p && col < cols) {
        char* end = nullptr;
        // Base 16 stops at the x, which is no hexadecimal digit, so 6900x9 gives 0x6900 with end
        // on the x. A leading 0x is different, as strtol takes it for a prefix: five empty cells
        // cannot be written 0x5, which reads as the code 5.
        const long code = std::strtol(p, &end, 16);
        long repeat = 1;
        // The count is decimal, unlike the code. The call also moves end past the count, so that
        // parsing resumes at the following space.
        if (*end == 'x') repeat = std::strtol(end + 1, &end, 10);
        for (long i = 0; i < repeat && col < cols; ++i) d->at(row, col++).code = static_cast<int32_t>(code);
        p = end;
        while (*p == ' ') ++p;
      }
    }
  return d;
}

// A pop-up design: its size, face cell and buttons filled row by row, three cells high and one
// wide (the font box 0x6400 six wide); 0 leaves a button empty.
struct PopupSpec {
  // All four are in cells, not buttons: 12 rows by 6 columns hold four rows of six buttons. A face
  // in a lower row of buttons therefore has a faceRow such as 3 or 9.
  int32_t rows, cols, faceRow, faceCol;
  // The list does not own its codes. For the constants below the array behind it lives as long as
  // the constant, but a PopupSpec copied out of a function's local one would be left pointing at a
  // dead array.
  std::initializer_list<int32_t> buttons;
};

// The face cell 0, 2 is the third button, a second copy of 0x1261. The face is inert in the open
// pop-up, so the first copy at 0, 0 is the one that can be chosen.
const PopupSpec kLowerGreeks{12, 6, 0, 2, {0x1261, 0x1262, 0x1261, 0x1263, 0x1264, 0x1265, 0x1266, 0x1267,
                                           0x1268, 0x126A, 0x126B, 0x126C, 0x126D, 0x126E, 0x1270, 0x1271,
                                           0x1272, 0x1273, 0x1274, 0x1275, 0x1277, 0x1278, 0x1279, 0x127A}};
const PopupSpec kUpperGreeks{9, 4, 0, 1, {0x1247, 0x1244, 0x1244, 0x1251, 0x124C, 0x1258, 0x1250, 0x1253,
                                          0x12A1, 0x1246, 0x1259, 0x1257}};
// The eighth button, 0x12A5 at 0, 7, is the face; its other copy comes next in the list and so
// opens the second row of buttons at cell 3, 0.
const PopupSpec kSymbols{9, 8, 0, 7, {0x5325, 0x5322, 0x12A6, 0x1225, 0x12E1, 0x12F1, 0x12D1, 0x12A5,
                                      0x12A5, 0x5323, 0x12C3, 0x12D8, 0x5321, 0x12B0, 0x12A2, 0x12B2,
                                      0x12B1, 0x5324, 0x12C6, 0x12CE, 0x12C7, 0x12C8, 0x12CC, 0x12C9}};
// The 27 codes leave the last of the 28 button places empty. 0x5578 is listed as the face at 0, 6
// and again in its place in the sequence.
const PopupSpec kWildcards{12, 7, 0, 6, {0x5561, 0x5562, 0x5563, 0x5564, 0x5565, 0x5566, 0x5578, 0x5567,
                                         0x5568, 0x5569, 0x556A, 0x556B, 0x556C, 0x556D, 0x556E, 0x556F,
                                         0x5570, 0x5571, 0x5572, 0x5573, 0x5574, 0x5575, 0x5576, 0x5577,
                                         0x5578, 0x5579, 0x557A}};
// The face 0x6A03 is only a picture, for which PopupFaceCommand gives 0, so no second copy of it
// is listed.
const PopupSpec kOps{9, 4, 0, 1, {0x4721, 0x6A03, 0x473D, 0x4803, 0x472B, 0x480D, 0x472A, 0x472F, 0x473C,
                                  0x473E, 0x4804, 0x4802}};
// The two hexadecimal digits of the low byte are the rows and columns of the matrix: 0x5243 is
// 4x3. The face 0x6A02 is the sixteenth button, at cell 9, 3, in the corner where a 1x1 matrix
// would fall.
const PopupSpec kMatrices{12, 4, 9, 3, {0x5244, 0x5243, 0x5242, 0x5241, 0x5234, 0x5233, 0x5232, 0x5231,
                                        0x5224, 0x5223, 0x5222, 0x5221, 0x5214, 0x5213, 0x5212, 0x6A02}};
const PopupSpec kLowerRomans{12, 7, 0, 4, {0x0F61, 0x0F62, 0x0F63, 0x0F64, 0x0F78, 0x0F65, 0x0F66, 0x0F67,
                                           0x0F68, 0x0F69, 0x0F6A, 0x0F6B, 0x0F6C, 0x0F6D, 0x0F6E, 0x0F6F,
                                           0x0F70, 0x0F71, 0x0F72, 0x0F73, 0x0F74, 0x0F75, 0x0F76, 0x0F77,
                                           0x0F78, 0x0F79, 0x0F7A}};
// The font box takes columns 0 to 5, so the next four codes fill columns 6 to 9. The second row of
// buttons starts at cell row 3, and its fifth button, 0x6A01, is the face at 3, 4.
const PopupSpec kComments{9, 10, 3, 4, {0x6400, 0x6000, 0x600B, 0x6001, 0x6007,
                                        0x6003, 0x6004, 0x6005, 0x6006, 0x6A01, 0x6203, 0x6700, 0x67FF, 0x67E0, 0x671C,
                                        0x6703, 0x67E3, 0x67FC, 0x671F, 0x67EC, 0x6764, 0x6783, 0x67B6, 0x6749, 0x67F5}};
// The face row 2 lies outside a design of two rows, so holds() rejects it and DrawPopupButton
// draws nothing for the codes 0x6808 to 0x680C that share this spec.
const PopupSpec kFakeVarRef{2, 2, 2, 1, {}};
// Here and in the next five specs the second button is a 0x6Ann face. PopupFaceCommand maps it to
// a command that the same list offers, here 0x480A, so the two have to be changed together.
const PopupSpec kSummation{3, 3, 0, 1, {0x480B, 0x6A04, 0x480A}};
const PopupSpec kLimit{3, 4, 0, 1, {0x480E, 0x6A05, 0x4812, 0x4811}};
const PopupSpec kGeneralRoot{3, 3, 0, 1, {0x4304, 0x6A06, 0x4303}};
const PopupSpec kPartial{3, 3, 0, 1, {0x4814, 0x6A07, 0x4809}};
const PopupSpec kIntegral{3, 3, 0, 1, {0x4600, 0x6A1C, 0x4816}};
const PopupSpec kIntegralIndef{3, 3, 0, 1, {0x4800, 0x6A1D, 0x4815}};
// Reordering or inserting codes moves the face, since it is found by position alone: column 9 is
// the tenth code, 0x127A.
const PopupSpec kLowerGreeks2{6, 12, 0, 9, {0x1261, 0x1262, 0x1263, 0x1264, 0x1265, 0x1266, 0x1267, 0x1268,
                                            0x126A, 0x127A, 0x126B, 0x126C, 0x126D, 0x126E, 0x1270, 0x1271,
                                            0x1272, 0x1273, 0x1274, 0x1275, 0x1277, 0x1278, 0x1279}};
const PopupSpec kUpperGreeks2{6, 6, 0, 4, {0x1247, 0x1244, 0x124C, 0x1250, 0x1257, 0x124A, 0x1251, 0x1253,
                                           0x12A1, 0x1258, 0x1259}};
const PopupSpec kSymbols2{6, 12, 0, 10, {0x5325, 0x5322, 0x12A6, 0x1225, 0x12E1, 0x12F1, 0x12D1, 0x5323,
                                         0x12C3, 0x12D8, 0x12A5, 0x5321, 0x12B0, 0x12A2}};
const PopupSpec kWildcards2{6, 14, 0, 13, {0x5561, 0x5562, 0x5563, 0x5564, 0x5565, 0x5566, 0x5567, 0x5568,
                                           0x5569, 0x556A, 0x556B, 0x556C, 0x556D, 0x5578, 0x556E, 0x556F,
                                           0x5570, 0x5571, 0x5572, 0x5573, 0x5574, 0x5575, 0x5576, 0x5577,
                                           0x5579, 0x557A}};
const PopupSpec kOps2{6, 6, 0, 2, {0x472B, 0x480D, 0x6A03, 0x472A, 0x472F, 0x4721, 0x473D, 0x4803, 0x473C,
                                   0x473E, 0x4804, 0x4802}};
const PopupSpec kLowerRomans2{6, 14, 0, 10, {0x0F61, 0x0F62, 0x0F63, 0x0F64, 0x0F65, 0x0F66, 0x0F67, 0x0F68,
                                             0x0F69, 0x0F6A, 0x0F78, 0x0F6B, 0x0F6C, 0x0F6D, 0x0F6E, 0x0F6F,
                                             0x0F70, 0x0F71, 0x0F72, 0x0F73, 0x0F74, 0x0F75, 0x0F76, 0x0F77,
                                             0x0F79, 0x0F7A}};
const PopupSpec k2DStuff2{6, 3, 0, 1, {0x740A, 0x6A16, 0x7402, 0x7403, 0x7408}};
const PopupSpec kScatterStuff2{6, 3, 0, 1, {0x7402, 0x6A17, 0x7410, 0x740E, 0x740B, 0x740F}};
const PopupSpec kPolarStuff2{6, 3, 0, 1, {0x740D, 0x6A19, 0x7410, 0x7407, 0x7406}};
// The face at 0, 1 is an ordinary command, 0x7406, so the palette button shows that command's
// picture instead of a 0x6Ann one.
const PopupSpec k3DStuff2{6, 3, 0, 1, {0x7407, 0x7406, 0x7409, 0x740E, 0x740F, 0x7401}};
const PopupSpec kAddStuff2{6, 3, 0, 1, {0x7448, 0x7447, 0x7449, 0x7461}};
const PopupSpec kAddPlot2{6, 4, 0, 1, {0x7442, 0x7441, 0x7443, 0x7444, 0x7445, 0x7446}};
const PopupSpec kScripts2{6, 4, 0, 1, {0x4203, 0x4202, 0x4001, 0x4304, 0x4303, 0x480C, 0x4004}};
const PopupSpec kLimit2{6, 3, 0, 1, {0x7520, 0x6A05, 0x4801, 0x4812, 0x480E, 0x4811}};
const PopupSpec kDerivative2{6, 4, 0, 1, {0x4814, 0x4809, 0x700C, 0x480E, 0x4812, 0x4811}};
const PopupSpec kMatrices2{6, 8, 0, 7, {0x5224, 0x5223, 0x5222, 0x5221, 0x5214, 0x5213, 0x5212, 0x6A02,
                                       0x5244, 0x5243, 0x5242, 0x5241, 0x5234, 0x5233, 0x5232, 0x5231}};
const PopupSpec kIntegral2{6, 5, 0, 2, {0x4600, 0x4816, 0x6A1C, 0x4800, 0x4815, 0x4809, 0x4814, 0x700C,
                                       0x4801, 0x4608}};
const PopupSpec kVector2{6, 3, 0, 1, {0x4806, 0x4805, 0x4808, 0x4004}};
// Four codes fill the first row of buttons and 0x700A takes cell 3, 0, which puts the face 0x6A1E
// at 3, 1.
const PopupSpec kMiscCompute2{6, 4, 3, 1, {0x7003, 0x7005, 0x7010, 0x700F, 0x700A, 0x6A1E, 0x700B}};
const PopupSpec kSelect2{6, 4, 3, 3, {0x6303, 0x6300, 0x6301, 0x6304, 0x6306, 0x6113, 0x6116, 0x6A20}};
const PopupSpec kAddRule2{6, 3, 3, 1, {0x6643, 0x6645, 0x7505, 0x6644, 0x6A21}};
// The font box and nine single buttons make up the 15 columns of the first row. In the second,
// 0x6A01 comes after ten codes and so lands on the face cell 3, 10.
const PopupSpec kComments2{6, 15, 3, 10, {0x6400, 0x6764, 0x6783, 0x67E3, 0x67FC, 0x671C, 0x671F, 0x6703,
                                          0x67E0, 0x67EC, 0x6000, 0x600B, 0x6001, 0x6003, 0x6004, 0x6005,
                                          0x6006, 0x6007, 0x6203, 0x67F5, 0x6A01, 0x67FF, 0x67B6, 0x6749, 0x6700}};

// PalettePopups by the low byte of the pop-up code; null where there is none. Several codes
// share one design.
const PopupSpec* const kPopups[kPopupListLength] = {
    &kLowerGreeks, &kUpperGreeks, &kSymbols, &kWildcards, &kOps, &kMatrices, &kLowerRomans, &kComments,
    &kFakeVarRef, &kFakeVarRef, &kFakeVarRef, &kFakeVarRef, &kFakeVarRef,
    &kSummation, &kLimit, &kGeneralRoot, &kPartial, &kIntegral, &kIntegralIndef,
    &kLowerGreeks2, &kUpperGreeks2, &kSymbols2, &kWildcards2, &kOps2, &kMatrices, &kLowerRomans2, &kComments,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    &kSummation, &kLimit, &kGeneralRoot, &kPartial,
    &k2DStuff2, &kScatterStuff2, &kPolarStuff2, &k3DStuff2, &kAddStuff2, &kAddPlot2, &kScripts2, &kLimit2,
    &kDerivative2, &kMatrices2, &kIntegral2, &kVector2, &kMiscCompute2, &kSelect2, &kAddRule2, &kComments2,
    &kSelect2,
};

// A pop-up that lists 0x6400 needs at least this many columns: wrapping to a new row does not
// narrow the box, and BuildPopup would write past the end of the row.
constexpr int32_t kFontBoxWidth = 6;

// Places the codes from left to right, each as a block of cells that all carry the code. Every
// call makes a new grid, so pop-up codes that share a spec get separate designs. Icons stay 0 here
// too.
std::unique_ptr<paldes> BuildPopup(const PopupSpec& spec) {
  auto d = std::make_unique<paldes>();
  d->rows = spec.rows;
  d->cols = spec.cols;
  d->faceRow = spec.faceRow;
  d->faceCol = spec.faceCol;
  d->cells.resize(static_cast<size_t>(spec.rows * spec.cols));
  int32_t top = 0, col = 0;
  for (int32_t code : spec.buttons) {
    const int32_t width = code == 0x6400 ? kFontBoxWidth : 1;
    // The wrap is tested before the button is placed: with four columns, the fifth button finds
    // col at 4 and goes to cell row 3, column 0.
    if (col + width > spec.cols) {
      top += 3;
      col = 0;
    }
    // A button that would reach below the last row ends the fill, and the codes after it are
    // dropped. This keeps at() within the cells.
    if (top + 3 > spec.rows) break;
    for (int32_t r = top; r < top + 3; ++r)
      for (int32_t c = col; c < col + width; ++c) d->at(r, c).code = code;
    col += width;
  }
  return d;
}

// The lookup takes the first match, so the rows need no sorting. The 0x6Ann faces have no name or
// help, but they need their rows because their icons are listed nowhere else.
const oPaletteCommandInfo kCommandInfo[] = {
    {0x6641, 15744, 700, "NewMath"},
    {0x6642, 14240, 701, "NewText"},
    {0x6203, 13136, 702, "Ruler Mode"},
    {0x6300, 14256, 118, "Select In"},
    {0x6301, 14272, 703, "Select Out"},
    {0x6303, 14288, 704, "Select First"},
    {0x6304, 14304, 705, "Select Next"},
    {0x6306, 14320, 706, "Select All"},
    {0x6111, 14336, 707, "Undo"},
    {0x6113, 14352, 708, "Cut"},
    {0x6114, 14368, 709, "Copy"},
    {0x6115, 14384, 710, "Paste"},
    {0x6116, 14400, 711, "Clear"},
    {0x7001, 16128, 453, "Simplify"},
    {0x7005, 14416, 712, "MiniExpand"},
    {0x7002, 14432, 713, "Expand"},
    {0x7006, 14448, 714, "Collect"},
    {0x7007, 14464, 715, "Factor"},
    {0x7004, 14480, 716, "Calculate"},
    {0x700E, 14496, 717, "UnCalculate"},
    {0x7009, 14512, 718, "Isolate"},
    {0x700A, 14528, 719, "MoveOver"},
    {0x7010, 14544, 720, "Substitute"},
    {0x7003, 14560, 721, "Transform"},
    {0x700D, 14576, 722, "Apply"},
    {0x700F, 14592, 723, "Int/Parts"},
    {0x700B, 14608, 724, "Commute"},
    {0x700C, 12496, 725, "Taylor"},
    {0x6208, 15040, 726, "AutoSimplify"},
    {0x6209, 15072, 727, "AutoCasing"},
    {0x7520, 14640, 728, "Tabulate"},
    {0x7400, 14656, 729, "Curve"},
    {0x7401, 14672, 730, "Surface"},
    {0x7402, 12512, 731, "Scatter"},
    {0x7403, 14704, 732, "Contour"},
    {0x740B, 14720, 733, "Vector"},
    {0x7408, 14736, 734, "Parametric"},
    {0x740A, 12528, 735, "Implicit"},
    {0x740D, 14768, 736, "Polar"},
    {0x7410, 12544, 737, "ScatterPolar"},
    {0x740E, 14800, 738, "Scatter3D"},
    {0x740F, 12560, 739, "Vector3D"},
    {0x7407, 14832, 740, "Cylindrical"},
    {0x7406, 12576, 741, "Spherical"},
    {0x7409, 14864, 742, "SpaceCurve"},
    {0x7447, 14880, 743, "AddAxis"},
    {0x7448, 14896, 744, "AddGrid"},
    {0x7449, 14912, 745, "AddTitle"},
    {0x7461, 14928, 746, "Animate"},
    {0x7507, 14944, 747, "GetInfo"},
    {0x6643, 14960, 748, "Independent!"},
    {0x6645, 14976, 749, "NewVariable"},
    {0x7505, 14992, 750, "CaseTheory"},
    {0x6644, 15008, 751, "NewRule"},
    {0x750D, 15088, 752, "HotDot"},
    {0x750E, 15104, 753, "Lock"},
    {0x7502, 15120, 754, "Clarify"},
    {0x6A01, 15136, 0, ""},
    {0x6A02, 15152, 0, ""},
    {0x6A03, 15168, 0, ""},
    {0x4721, 15184, 755, "Factorial"},
    {0x473D, 15200, 756, "Equal"},
    {0x4803, 15216, 757, "Not Equal"},
    {0x472B, 15232, 758, "Add"},
    {0x480D, 15248, 759, "Subtract"},
    {0x472A, 15264, 760, "Multiply"},
    {0x472F, 15280, 761, "Divide"},
    {0x473C, 15296, 762, "Less Than"},
    {0x473E, 15312, 763, "Greater Than"},
    {0x4804, 15328, 764, "Less/Equals"},
    {0x4802, 15344, 765, "Greater/Equals"},
    {0x480C, 15360, 766, "Negate"},
    {0x4801, 15376, 767, "Piecewise"},
    {0x6A04, 15392, 0, ""},
    {0x480A, 15408, 768, "Sum"},
    {0x480B, 15424, 769, "Product"},
    {0x6A06, 15440, 0, ""},
    {0x4304, 15456, 770, "Square Root"},
    {0x4303, 15472, 771, "Root"},
    {0x6A05, 15488, 0, ""},
    {0x480E, 15504, 772, "Limit"},
    {0x4812, 15520, 773, "Limit -"},
    {0x4811, 15536, 774, "Limit +"},
    {0x6A07, 15552, 0, ""},
    {0x4809, 15568, 775, "Partial"},
    {0x4814, 15584, 776, "Derivative"},
    {0x6A1D, 15600, 0, ""},
    {0x4800, 15616, 777, "Integral"},
    {0x4815, 15632, 778, "Integral"},
    {0x6A1C, 15648, 0, ""},
    {0x4600, 15664, 779, "Integral"},
    {0x4816, 15680, 780, "Integral"},
    {0x4806, 15696, 781, "Dot Product"},
    {0x4805, 15712, 782, "Cross Product"},
    {0x4808, 15728, 783, "Transpose"},
    {0x4001, 15760, 784, "Parentheses"},
    {0x4004, 12368, 785, "Absolute Value"},
    {0x4202, 12400, 786, "Power"},
    {0x4203, 15776, 787, "Subscript"},
    {0x6A16, 15792, 0, ""},
    {0x6A17, 15808, 0, ""},
    {0x6A19, 15824, 0, ""},
    {0x6A1A, 15840, 0, ""},
    {0x6A1B, 15856, 0, ""},
    {0x7441, 15872, 788, "Add Curve"},
    {0x7442, 15888, 789, "Add Surface"},
    {0x7443, 15904, 790, "Add Contour"},
    {0x7444, 15920, 791, "Add Implicit"},
    {0x7445, 15936, 792, "Add Scatter"},
    {0x7446, 15952, 793, "Add Field"},
    {0x6A1E, 15968, 0, ""},
    {0x6A20, 15984, 0, ""},
    {0x6A21, 16000, 0, ""},
};

// Many codes stand in the command table as well, with the same icon there, so an icon has to be
// changed in both. The names may differ: 0x472B is Add there and Plus here. 0x4800 has two
// identical rows, and a lookup returns the first.
const oPaletteCompositeInfo kCompositeInfo[] = {
    {0x4004, 12368, "Absolute Value"},
    {0x4202, 12400, "Power"},
    {0x4203, 15776, "Subscript"},
    {0x4304, 15456, "Square Root"},
    {0x4303, 15472, "Root"},
    {0x4608, 16016, "Evaluate At"},
    {0x472B, 15232, "Plus"},
    {0x480D, 15248, "Minus"},
    {0x472A, 15264, "Times"},
    {0x472F, 15280, "Divide"},
    {0x480C, 15360, "Negate"},
    {0x4801, 15376, "Piecewise"},
    {0x4721, 15184, "Factorial"},
    {0x473D, 15200, "Equal"},
    {0x4803, 15216, "Not Equal"},
    {0x473C, 15296, "Less Than"},
    {0x473E, 15312, "Greater Than"},
    {0x4804, 15328, "Less/Equals"},
    {0x4802, 15344, "Greater/Equals"},
    {0x4806, 15696, "Dot Product"},
    {0x4805, 15712, "Cross Product"},
    {0x4808, 15728, "Transpose"},
    {0x4800, 15616, "Integral"},
    {0x4809, 15568, "Partial"},
    {0x4814, 15584, "Derivative"},
    {0x480A, 15408, "Sum"},
    {0x480B, 15424, "Product"},
    {0x480E, 15504, "Limit"},
    {0x4812, 15520, "Limit -"},
    {0x4811, 15536, "Limit +"},
    {0x4600, 15664, "Integral"},
    {0x4816, 15680, "Integral"},
    {0x4800, 15616, "Integral"},
    {0x4815, 15632, "Integral"},
    {0x5212, 16032, "1x2 Matrix"},
    {0x5213, 16048, "1x3 Matrix"},
    {0x5214, 16064, "1x4 Matrix"},
    {0x5221, 16080, "2x1 Matrix"},
    {0x5222, 16096, "2x2 Matrix"},
    {0x5223, 16112, "2x3 Matrix"},
    {0x5224, 16144, "2x4 Matrix"},
    {0x5231, 16160, "3x1 Matrix"},
    {0x5232, 16176, "3x2 Matrix"},
    {0x5233, 16192, "3x3 Matrix"},
    {0x5234, 16208, "3x4 Matrix"},
    {0x5241, 16224, "4x1 Matrix"},
    {0x5242, 16240, "4x2 Matrix"},
    {0x5243, 16256, "4x3 Matrix"},
    {0x5244, 16272, "4x4 Matrix"},
    {0x4810, 16288, "Range"},
    {0x4001, 15760, "Parentheses"},
    {0x5321, 16304, ""},
    {0x5322, 16320, ""},
    {0x5323, 16336, ""},
    {0x5324, 16352, ""},
    {0x5326, 13168, ""},
    {0x5325, 12320, ""},
    {0x5327, 12336, ""},
    {0x4900, 12352, ""},
    {0x4902, 12384, ""},
    {0x4904, 12416, ""},
    {0x4906, 12432, ""},
    {0x4908, 12448, ""},
    {0x490A, 12464, ""},
    {0x5330, 12480, ""},
    {0x6808, 0, ""},
    {0x6809, 0, ""},
    {0x680A, 0, ""},
    {0x680B, 0, ""},
    {0x680C, 0, ""},
};

}  // namespace

// The span looks straight into the static table, so it stays valid for the whole run and holds the
// rows in the order written.
std::span<const oPaletteCommandInfo> PaletteCommandInfo() { return kCommandInfo; }
std::span<const oPaletteCompositeInfo> PaletteCompositeInfo() { return kCompositeInfo; }

namespace {

// The length is deduced from the array, so rows can be added without updating a count. The
// returned pointer refers to the static row and must not be freed.
template <class Row, size_t N>
const Row* FirstRowOf(const Row (&table)[N], int32_t code) {
  for (const Row& row : table)
    if (row.code == code) return &row;
  return nullptr;
}

}  // namespace

// Searches the command table alone: 0x5212 gives null here, though FindPaletteComposite has a row
// for it. For a code in both tables, the caller's choice of function decides which name it gets.
const oPaletteCommandInfo* FindPaletteCommand(int32_t code) { return FirstRowOf(kCommandInfo, code); }
const oPaletteCompositeInfo* FindPaletteComposite(int32_t code) { return FirstRowOf(kCompositeInfo, code); }

// Any number other than 2 gives design 1, so the result is never null.
std::unique_ptr<paldes> BuiltInPaletteDesign(int number) {
  // The 8 is one more than the last row named in kDesign2, and a run added below must raise it.
  if (number == 2) return BuildDesign(8, 21, kDesign2, std::size(kDesign2));
  return BuildDesign(14, 21, kDesign1, std::size(kDesign1));
}

// The caller owns the new design. For example, 0x6814 has index 20 and gives kUpperGreeks2, while
// 0x681B falls on one of the null entries.
std::unique_ptr<paldes> BuiltInPopupDesign(int32_t code) {
  const int32_t index = code & 0xFF;
  // The length is tested before the array is read, so 0x683C, index 60, stops there. The array's
  // last initialiser is for index 52; 53 to 59 are null and are caught by the final test.
  if ((code & 0xFF00) != 0x6800 || index >= kPopupListLength || !kPopups[index]) return nullptr;
  return BuildPopup(*kPopups[index]);
}

// Translates only the faces listed below. Others, such as 0x6A02 or an ordinary command used as a
// face, give 0, and the caller has to handle that.
int32_t PopupFaceCommand(int32_t face) {
  struct Face {
    int32_t face, command;
  };
  static constexpr Face kFaces[] = {{0x6A04, 0x480A}, {0x6A05, 0x480E}, {0x6A06, 0x4303},
                                    {0x6A07, 0x4809}, {0x6A1C, 0x4600}, {0x6A1D, 0x4800}};
  for (const Face& f : kFaces)
    if (f.face == face) return f.command;
  return 0;
}

int32_t PaletteTitleString(int32_t code) {
  // The low byte alone would also match codes of other groups, such as 0x6803, so the high byte is
  // tested too. 0x6907 has index 7 and gives 0.
  const int32_t index = code & 0xFF;
  return (code & 0xFF00) == 0x6900 && index <= 6 ? 446 + index : 0;
}
