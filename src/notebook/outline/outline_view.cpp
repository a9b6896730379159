// The notebook's outline drawn as indented lines of the statements' written text.
#include "notebook/outline/outline_view.h"

#include <algorithm>

#include "foundation/objects/errors.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/colors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"
#include "notebook/file/notebook.h"
#include "notebook/file/text_writer.h"

namespace {

// Lines are measured at a generous average character width, so a line is never cut.
constexpr int32_t kLineHeight = 20, kIndentStep = 18, kMargin = 8, kCharWidth = 9;

struct Kind {
  char type;
  const char* label;
};
constexpr Kind kKinds[] = {{'A', "Assume"}, {'C', "Conclude"}, {'B', "Page break"}, {'H', "Rule"},
                           {'I', "Independent"}, {'V', "Declare"}, {'T', "Section"}, {'N', "Table"},
                           {'Q', "Comment"}, {'G', "Graph"}, {'Z', "Graph"}};

// A type missing from kKinds shows as its own character, so every statement still gets a label.
std::string Label(Obj** s) {
  for (const Kind& k : kKinds)
    if (k.type == (*s)->type) return k.label;
  return std::string(1, static_cast<char>((*s)->type));
}

// An operand's text; one too deep to write (13175) shows as an ellipsis, since the outline is
// drawn where no error can be shown.
std::string OperandText(Obj** operand) {
  std::string text;
  // Whatever error is caught gives the ellipsis, not 13175 alone, so one bad operand never stops
  // the rest of the outline.
  if (oCatchError([&] { text = ObjectAsText(operand); }) == 0) return text;
  oDropError();
  return "...";
}

// Null operands are skipped. The separator depends on whether text is still empty, so an 'A'
// statement with operands p and q reads "Assume  p : q". A theory returns nothing here because
// Collect gives its statements lines of their own.
std::string Operands(Obj** s) {
  if (IsTheory(s) || IsGraph(s)) return "";
  std::string text;
  for (int i = FirstSubObj(s); i < (*s)->count; ++i) {
    if (!SubObj(s, i)) continue;
    text += text.empty() ? "  " : " : ";
    text += OperandText(SubObj(s, i));
  }
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Appends a line for each statement, then descends into theories. A theory at depth 0 and level 1
// has indent 1, and its own statements start from depth 2. Collapsed and hidden flags are not
// consulted, so those statements are listed too.
void Collect(Obj** container, int depth, std::vector<OutlineLine>* lines) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    // kInlineLevel marks a statement as inline and is no depth, so it must not enter the indent
    // sum.
    const int level = (*s)->level == kInlineLevel ? 0 : (*s)->level;
    lines->push_back({depth + level, Label(s) + Operands(s)});
    if (IsTheory(s)) Collect(s, depth + level + 1, lines);
  }
}

int OutlineFont(Notebook* notebook) { return notebook->prefs.fonts[0][1]; }

}  // namespace

std::vector<OutlineLine> NotebookOutline(Notebook* notebook) {
  std::vector<OutlineLine> lines;
  Collect(notebook->mainTheory, 0, &lines);
  return lines;
}

oZone OutlineZone(Notebook* notebook) {
  const std::vector<OutlineLine> lines = NotebookOutline(notebook);
  int32_t width = 0;
  for (const OutlineLine& line : lines)
    width = std::max(width, line.indent * kIndentStep + kCharWidth * static_cast<int32_t>(line.text.size()));
  // Width counts bytes of text: indent 2 with 10 bytes needs 2 * 18 + 10 * 9 = 126, plus the
  // margin of 8. The margins and line height must stay those DrawOutline uses.
  return {0, 0, kMargin + width, kMargin + static_cast<int32_t>(lines.size()) * kLineHeight, 0, 0};
}

void DrawOutline(Notebook* notebook, oGraphPort* port, const oZone* visible) {
  static const oColor kInk{0x20, 0x20, 0x30, 0xFF};
  const std::vector<OutlineLine> lines = NotebookOutline(notebook);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t top = kMargin + static_cast<int32_t>(i) * kLineHeight;
    // Lines that merely touch an edge of the visible zone are still drawn.
    if (top + kLineHeight < visible->top || top > visible->bottom) continue;
    port->drawDeluxeString(lines[i].text.c_str(), OutlineFont(notebook), kMargin + lines[i].indent * kIndentStep,
                           top + kLineHeight - 6, &kInk, 1);
  }
}
