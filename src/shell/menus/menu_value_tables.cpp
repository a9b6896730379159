// The value tables of the pop-up and context menus 174-242: item n of a menu stands for value n.
#include "shell/menus/menus.h"

namespace {

// Gives the number behind each item of the pop-up and context menus. Entry 0 of a table is only
// padding, so that entry n belongs to item n; readers start at 1 and stop at E. Separators and
// submenu items take a place too, because they count as items. The array at the end finds the
// table by menu id. mMenuTableValue reads a table forward from item to value, and
// oLookupPopupValue searches it from value to item, where the first match wins. An item added,
// moved or removed in a menu therefore needs the same change in its table.
constexpr int32_t S = kMenuTableSeparator;  // a separator line
constexpr int32_t N = kMenuTableSubmenu;    // an item that opens a submenu
constexpr int32_t E = kMenuTableEnd;

// Items 1 and 2 give 1 and 0, item 3 is the line and item 4 gives 2.
const int32_t _StyleChangeValTable[] = {0, 1, 0, S, 2, E};
const int32_t _ItalicStyleChangeValTable[] = {0, 1, 3, 4, 0, S, 2, E};
// The first 0 is padding and the second is item 1, so each value is its item number less one.
const int32_t _IJDepthValTable[] = {0, 0, 1, 2, E};
const int32_t _ODEAlgorithmValTable[] = {0, 0, 1, E};
const int32_t _ClassValTable[] = {0, 1, 2, 3, 4, 5, E};
// Values follow the order of the menu, not their size: value 4 is item 6 and value 8 is item 12.
const int32_t _ClassBValTable[] = {0, 1, 2, 5, 7, S, 4, S, 3, 9, 6, S, 8, E};
const int32_t _IndependenceValTable[] = {0, 1, 2, E};
const int32_t _RuleValTable[] = {0, 1, 2, 3, E};
const int32_t _PerspectiveValTable[] = {0, 1, 2, 3, 4, 5, 6, 7, E};
const int32_t _CroppingValTable[] = {0, 1, 2, 3, 4, 5, 6, 7, E};
const int32_t _AspectRatioValTable[] = {0, 1, 2, E};
const int32_t _OpticalValTable[] = {0, 1, 2, 3, 4, 5, 6, E};
const int32_t _MeshValTable[] = {0, 1, 2, E};
const int32_t _MeshBValTable[] = {0, 1, 2, S, 3, 4, 5, E};
// The line takes place 4, so items 5 and 6 still give 5 and 6; the values 0 and 4 have no item in
// this table.
const int32_t _ColorMappingValTable[] = {0, 1, 2, 3, S, 5, 6, E};
const int32_t _CustomMappingValTable[] = {0, 1, 2, 3, 4, 5, 6, 7, E};
const int32_t _DirectMappingsValTable[] = {0, 1, 2, 3, 4, 5, E};
const int32_t _SidesValTable[] = {0, 1, 2, E};
const int32_t _SidesBValTable[] = {0, 1, 2, S, 3, 4, 5, 6, 7, 8, E};
const int32_t _TagAlignmentValTable[] = {0, 11, 12, 13, S, 21, 22, 23, S, 31, 32, 33, E};
const int32_t _TagStemValTable[] = {0, 1, 0, E};
const int32_t _TagStemBValTable[] = {0, 1, 0, S, 2, E};
// The padding 0 is not a value of this menu: a search starts at entry 1 and does not find 0 here.
const int32_t _AnimationSpeedValTable[] = {0, 2, 4, 6, 10, 15, 30, 60, 120, E};
const int32_t _AnimationUpToValTable[] = {0, 0, 1, E};
const int32_t _LinestyleValTable[] = {0, 1, 2, 3, 4, 8, 9, E};
const int32_t _ContourSpacingValTable[] = {0, 1, 2, 3, 4, 5, 6, E};
const int32_t _ContourLabelsValTable[] = {0, 1, 2, E};
const int32_t _PlotResValTable[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, E};
const int32_t _ArrowsValTable[] = {0, 1, 2, 3, 4, 5, 6, 0, E};
const int32_t _EndsValTable[] = {0, 1, 2, 3, 4, E};
// Past the line the values jump: item 8 gives 17 and item 9 gives 21.
const int32_t _MarkerTypeValTable[] = {0, 1, 2, 3, 4, 5, 6, S, 17, 21, E};
const int32_t _FieldArmsValTable[] = {0, 1, 2, S, 5, 6, E};
const int32_t _FieldHeadValTable[] = {0, 0, 1, E};
const int32_t _FieldDensityValTable[] = {0, 1, 2, 3, 4, 5, E};
// The values fall as the items go down: item 1 gives 5 and item 6 gives 0. The next table has no
// item for 0.
const int32_t _FieldSizeValTable[] = {0, 5, 4, 3, 2, 1, 0, E};
const int32_t _ArrowSizeValTable[] = {0, 5, 4, 3, 2, 1, E};
// Colours are 0xRRGGBB with leading zeros dropped, so 0xFF is blue and the 0 of item 4 is black.
// Item 19 gives -1, which no such colour can equal; the markers S, N and E must differ from -1 and
// from every colour, or a reader would take a colour for a marker.
const int32_t _ColorValTable[] = {0, 0xFFFFFF, 0xAAAAAA, 0x555555, 0, S, 0xFF0000, 0xFF8000, 0xFFFF00, 0xFF00, 0xFFFF, 0xFF, 0x9900FF, 0xFF00FF, S, 0xFFAA55, 0x804000, 0x804080, S, -1, E};
// Only item 1 has a value of its own. Items 3 to 11 open submenus, and oLookupPopupValue goes on
// into those when this table lacks the value.
const int32_t _BehaviorValTable[] = {0, 0, S, N, N, N, N, N, N, N, N, N, E};
const int32_t _ConstantsValTable[] = {0, 3, 1, 4, 2, 5, E};
const int32_t _NumericValTable[] = {0, 38, 36, 37, 160, S, 33, 34, 42, S, 161, 162, S, 169, 170, E};
// 0x133 and 0x123 are values that the hyperbolic table below passes over.
const int32_t _CalculusValTable[] = {0, 32, 0x133, 0x123, S, 16, 6, S, 35, E};
// The second group repeats the first plus 0x10, seven items further on: item 1 gives 0x100 and
// item 8 gives 0x110. The hyperbolic table has the same layout, 0x20 higher.
const int32_t _TrigValTable[] = {0, 0x100, 0x101, 0x102, 0x104, 0x105, 0x106, S, 0x110, 0x111, 0x112, 0x114, 0x115, 0x116, E};
const int32_t _HyperbolicValTable[] = {0, 0x120, 0x121, 0x122, 0x124, 0x125, 0x126, S, 0x130, 0x131, 0x132, 0x134, 0x135, 0x136, E};
const int32_t _PolarValTable[] = {0, 128, 129, 130, 131, 132, 133, E};
const int32_t _BesselValTable[] = {0, 48, 49, 50, 51, 52, 53, E};
const int32_t _MatrixValTable[] = {0, 144, 146, 145, E};
// Items 5 and 6 give 69 and 68, so a value cannot be worked out from the item number by adding a
// constant.
const int32_t _BoundsValTable[] = {0, 64, 65, 66, 67, 69, 68, 70, 71, 72, E};
const int32_t _EnterKeyDefValTable[] = {0, 0x6641, 0x6642, 0x6603, E};
const int32_t _BlankPopValTable[] = {0, 0x6641, 0x6642, 0x6603, E};
const int32_t _EmbedFontsPrefsValTable[] = {0, 0, S, 1, 2, E};
const int32_t _PSFontNameMethodValTable[] = {0, 0, S, 1, E};
const int32_t _NumIntMinValTable[] = {0, 0, 1, 2, 4, 6, 8, 10, 13, 16, E};
const int32_t _NumIntMaxValTable[] = {0, 10, 13, 16, 20, 23, 26, 29, 33, 36, 40, 43, E};
// The value 2 is left out: item 3 gives 3.
const int32_t _GraphSavingValTable[] = {0, 0, 1, 3, E};
const int32_t _CtxTextEdit3ValTable[] = {0, 0x12D, 0x12E, S, N, S, N, N, N, N, E};
const int32_t _CtxEdit2ValTable[] = {0, 0x130, 0x131, 0x132, 0x133, 0x134, 0x135, E};
const int32_t _CtxInsertBasic3ValTable[] = {0, 0x136, 0x137, 0x138, 0x139, 0x13A, S, 0x13B, 0x13C, E};
const int32_t _CtxInsertCalculus3ValTable[] = {0, 0x13E, 0x13F, S, 0x140, 0x141, S, 0x142, 0x143, 0x144, S, 0x145, 0x146, S, 0x147, 0x148, E};
const int32_t _CtxInsertMatrix3ValTable[] = {0, 0x14A, 0x14B, S, 0x14C, 0x14D, 0x14E, E};
const int32_t _CtxCompute3ValTable[] = {0, 0x150, 0x151, 0x152, 0x153, S, 0x154, 0x155, S, 0x156, 0x157, 0x158, E};
const int32_t _CtxPropValTable[] = {0, 0, S, 1, 2, 3, 4, 5, 6, S, 11, 12, 13, S, 14, 15, 32, 33, 34, E};
// The same entries as the table above as far as item 18, then a line and item 20 with the value
// 35.
const int32_t _CtxNaryValTable[] = {0, 0, S, 1, 2, 3, 4, 5, 6, S, 11, 12, 13, S, 14, 15, 32, 33, 34, S, 35, E};
const int32_t _CtxCommentValTable[] = {0, 100, S, N, 201, N, N, S, N, E};
const int32_t _CtxEditValTable[] = {0, 1, 2, 3, 4, 5, 6, E};
const int32_t _CtxCommentStyleValTable[] = {0, 203, S, 204, 205, 206, E};
const int32_t _CtxCommentColorValTable[] = {0, 102, 103, 104, 105, S, 106, 107, 108, 109, 110, 111, 112, 113, S, 114, 115, S, 116, E};
const int32_t _CtxMathInsertValTable[] = {0, 0x25E, 0x25F, S, N, N, S, 0x25D, E};
const int32_t _CtxLimitValTable[] = {0, 0x260, 0x262, 0x263, E};
const int32_t _CtxIntegralValTable[] = {0, 0x25A, 0x25B, 0x25C, 0x265, 0x266, E};

}  // namespace

// Indexed by menu id less kFirstTableMenu. The 46 null entries are menus without a table, which
// the readers test for; the first table, at index 46, belongs to menu 174 and the last to menu
// 242. The position alone ties a table to its menu, so an entry put in or taken out shifts every
// menu after it.
const int32_t* const mMenuTables[kMenuTableCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, _StyleChangeValTable, _ItalicStyleChangeValTable,
    _IJDepthValTable, _ODEAlgorithmValTable, _ClassValTable, _ClassBValTable, _IndependenceValTable,
    _RuleValTable, _PerspectiveValTable, _CroppingValTable, _AspectRatioValTable, _OpticalValTable,
    _MeshValTable, _MeshBValTable, _ColorMappingValTable, _CustomMappingValTable,
    _DirectMappingsValTable, _SidesValTable, _SidesBValTable, _TagAlignmentValTable,
    _TagStemValTable, _TagStemBValTable, _AnimationSpeedValTable, _AnimationUpToValTable,
    _LinestyleValTable, _ContourSpacingValTable, _ContourLabelsValTable, _PlotResValTable,
    _ArrowsValTable, _EndsValTable, _MarkerTypeValTable, _FieldArmsValTable, _FieldHeadValTable,
    _FieldDensityValTable, _FieldSizeValTable, _ArrowSizeValTable, _ColorValTable,
    _BehaviorValTable, _ConstantsValTable, _NumericValTable, _CalculusValTable, _TrigValTable,
    _HyperbolicValTable, _PolarValTable, _BesselValTable, _MatrixValTable, _BoundsValTable,
    _EnterKeyDefValTable, _BlankPopValTable, _EmbedFontsPrefsValTable, _PSFontNameMethodValTable,
    _NumIntMinValTable, _NumIntMaxValTable, _GraphSavingValTable, _CtxTextEdit3ValTable,
    _CtxEdit2ValTable, _CtxInsertBasic3ValTable, _CtxInsertCalculus3ValTable,
    _CtxInsertMatrix3ValTable, _CtxCompute3ValTable, _CtxPropValTable, _CtxNaryValTable,
    _CtxCommentValTable, _CtxEditValTable, _CtxCommentStyleValTable, _CtxCommentColorValTable,
    _CtxMathInsertValTable, _CtxLimitValTable, _CtxIntegralValTable,
};
