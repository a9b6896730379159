// The tables of graph kinds, command majors and curve colours.
#include "graphs/graph/graph_kinds.h"

#include <cstring>

namespace {

// Answers questions about graph kinds and command majors by linear search of two constant tables.
// The kind lookups return pointers into this table, and SpaceLabel and DependentByDefault go
// through FindGraphKind, each with a fallback for a code of no kind. The tables are never written,
// so no call order matters.
constexpr GraphKind kKinds[] = {
    {"Linear", kLinear, "xyz", {-1, -1, -1, -1}},
    {"Semilog", kSemilog, "xyz", {-1, -1, -1, -1}},
    {"SemilogX", kSemilogX, "xyz", {-1, -1, -1, -1}},
    {"LogLog", kLogLog, "xyz", {-1, -1, -1, -1}},
    {"Polar", kPolar, "r\xCF", {1, 0, 0, 0}},
    {"Complex", kComplex, "RIyx", {0, 0, 1, 1}},
    {"Density", kDensity, "xyD", {0, 0, 1, 0}},
    {"Contour", kContour, "xyA", {0, 0, 1, 0}},
    {"ZeroContour", kZeroContour, "xy0", {0, 0, 1, 0}},
    {"Color", kColor, "xyz", {-1, -1, -1, -1}},
    {"Illuminated", kIlluminated, "xyz", {-1, -1, -1, -1}},
    {"Spherical", kSpherical, "r\xCF\xC6", {1, 0, 0, 0}},
    {"Cylindrical", kCylindrical, "r\xCFz", {1, 0, 0, 0}},
    {"Scatter", kScatter, "xyn", {1, 1, 0, 0}},
    {"ScatSemilog", kScatSemilog, "xyn", {1, 1, 0, 0}},
    {"ScatSemilogX", kScatSemilogX, "xyn", {1, 1, 0, 0}},
    {"ScatLogLog", kScatLogLog, "xyn", {1, 1, 0, 0}},
    {"ScatPolar", kScatPolar, "r\xCFn", {1, 1, 0, 0}},
    {"ScatThreeD", kScatThreeD, "xyzn", {1, 1, 1, 0}},
    {"Parametric", kParametric, "xytr", {1, 1, 0, 1}},
    {"ParametricThreeD", kParametricThreeD, "xyztr", {1, 1, 1, 0}},
    {"Implicit", kImplicit, "xyz", {-1, -1, -1, -1}},
    {"Field", kField, "xyF", {0, 0, 1, 0}},
    {"FieldThreeD", kFieldThreeD, "xyzF", {0, 0, 0, 1}},
    {"NoviceGraph", kNoviceGraph, "xyz", {-1, -1, -1, -1}},
};

struct Major {
  int code;
  const char* name;
};
// kMajorNewGraph has no entry, so MajorName gives null for it and a caller must allow for that.
constexpr Major kMajors[] = {{kMajorAddLine, "AddLine"},       {kMajorAddSurface, "AddSurface"},
                             {kMajorAddContour, "AddContour"}, {kMajorAddScatter, "AddScatter"},
                             {kMajorAddAxes, "AddAxes"},       {kMajorAddGrids, "AddGrids"},
                             {kMajorAddField, "AddField"},     {kMajorAddTag, "AddTag"},
                             {kMajorAddImplicit, "AddImplicit"}};

}  // namespace

// Ten entries, so an index must stay within 0 .. 9.
const oColor curvePlotLineColors[10] = {
    {0, 0, 0, 0xFF},     {255, 0, 0, 0xFF},   {0, 0, 255, 0xFF}, {0, 255, 0, 0xFF},     {255, 128, 0, 0xFF},
    {153, 0, 255, 0xFF}, {128, 64, 0, 0xFF},  {0, 255, 255, 0xFF}, {255, 170, 85, 0xFF}, {255, 255, 0, 0xFF},
};

// The whole code must match, axis system and grid bit included: 0x081 finds Linear, 0x001 finds
// nothing. The loop variable is a reference so that the address returned is that of the table
// entry and outlives the call.
const GraphKind* FindGraphKind(int code) {
  for (const GraphKind& k : kKinds)
    if (k.code == code) return &k;
  return nullptr;
}

const GraphKind* FindGraphKindByName(const char* name) {
  for (const GraphKind& k : kKinds)
    if (std::strcmp(k.name, name) == 0) return &k;
  return nullptr;
}

const char* MajorName(int major) {
  for (const Major& m : kMajors)
    if (m.code == major) return m.name;
  return nullptr;
}

const char* SpaceLabel(int code) {
  const GraphKind* k = FindGraphKind(code);
  return k ? k->spacelabel : "xyz";
}

// A table entry of 0 or 1 decides; -1, an unknown code or a row outside 0 .. 3 falls back to the
// count. Polar row 0 is dependent whatever the count, while Linear with one wanted independent has
// row 0 independent and rows 1 and 2 dependent.
bool DependentByDefault(int code, int row, int wantedIndependent) {
  const GraphKind* k = FindGraphKind(code);
  if (k && row >= 0 && row < 4 && k->depdefaults[row] >= 0) return k->depdefaults[row] != 0;
  return row >= wantedIndependent;
}
