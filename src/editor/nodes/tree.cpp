// Tree diagrams: a root with branches on one or two rows below it (or to its right when sideways),
// joined by connecting lines.
#include <algorithm>
#include <utility>

#include "editor/layout/layout.h"
#include "editor/layout/sideways.h"
#include "editor/nodes/template.h"
#include "graphics/ports/ports.h"

// Lays out a tree and draws its connectors. Both steps work in a frame where the root is on top,
// and the global SideVertical makes the helpers exchange x and y for a sideways tree. The
// variant's branch bits pick the row of each branch; size places the rows, and draw reads the
// placed zones back, so it needs a finished layout.
bool eTreeNode::onFirstRow(int k) const {
  if (k <= 7) return variant & (1 << k);
  // Branches from 8 up have no bit of their own: even ones follow bits 6 and 8, odd ones bit 7, so
  // 9 and 11 share a row with 7.
  if (k % 2 == 0) return variant & (1 << 6 | 1 << 8);
  return variant & (1 << 7);
}

namespace {

// A child's box in the tree's frame (x and y exchanged while sideways).
struct Box {
  int32_t left, top, width, height, axis;
};

Box frameBox(const eExpr* child) {
  Box b{child->zone.left, child->zone.top, child->zone.right - child->zone.left,
        child->zone.bottom - child->zone.top, child->zone.axis};
  if (SideVertical) {
    std::swap(b.left, b.top);
    std::swap(b.width, b.height);
    // A child 40 wide and 10 high becomes 10 wide and 40 high here, with its axis at 20.
    b.axis = b.height / 2;  // the child's half width
  }
  return b;
}

struct Holder {
  unsigned char saved = SideVertical;
  explicit Holder(bool on) { SideVertical = on ? 1 : 0; }
  ~Holder() { SideVertical = saved; }
};

bool anyBranchBit(int32_t variant) { return variant & 0x1FE; }

}  // namespace

void eTreeNode::size() {
  // Runs before SideVertical is changed, so the children are laid out under the caller's setting
  // and not this tree's.
  layOutKids();
  Holder side(variant & 1);
  eExpr* root = get(0);
  if (!root) return;
  const Box r = frameBox(root);
  const int32_t f = fontSize, p = std::max(1, f / 32);
  int nA = 0, nB = 0;
  int32_t aA = 0, dA = 0, sA = 0, aB = 0, dB = 0, sB = 0;
  for (int k = 1; k < count; ++k) {
    const eExpr* c = get(k);
    if (!c) continue;
    const Box b = frameBox(c);
    if (onFirstRow(k)) {
      ++nA;
      aA = std::max(aA, b.axis);
      dA = std::max(dA, b.height - b.axis);
      sA += b.width + f / 2;
    } else {
      ++nB;
      aB = std::max(aB, b.axis);
      dB = std::max(dB, b.height - b.axis);
      sB += b.width + f / 2;
      // Reserves room in the first row for the connector that passes through it to a second-row
      // branch.
      sA += 3 * p;
    }
  }
  const int32_t w = std::max({r.width + f, sA, sB});
  const int32_t g = count > 2 ? w / 8 + 3 * p : 16 * p;
  const int32_t height = r.height + aA + dA + aB + dB + (nA ? g : 0) + (nB ? g : 0);
  const int32_t yA = g + r.height + aA;
  // yA and yB are the axis levels of the rows. With root height 10, g 13 and both rows 4 above and
  // 6 below the axis, yA is 27, yB is 50 and the height is 56, which is yB + 6.
  const int32_t yB = nA ? yA + dA + g + aB : g + r.height + aB;
  // Places child k at frame point (x, y).
  auto put = [&](int k, int32_t x, int32_t y) {
    if (SideVertical) std::swap(x, y);
    place(k, x, y);
  };
  put(0, (w - r.width) / 2, 0);
  int32_t x = 0, step = 0;
  if (nA > 1) {
    // Adds back the f / 2 gaps counted in sA, leaving the true free width. With w 100, f 12 and
    // two branches 20 wide, sA is 52 and spare 60, so without a second row they start at 0 and 80.
    const int32_t spare = w - sA + nA * (f / 2);
    step = nB ? spare / (nA + 1) : spare / (nA - 1);
    x = nB ? step : 0;
  } else {
    x = (w - sA + f / 2) / 2;
  }
  for (int k = 1; k < count; ++k) {
    const eExpr* c = get(k);
    if (!c) continue;
    const Box b = frameBox(c);
    if (!onFirstRow(k)) {
      x += 3 * p;
      continue;
    }
    put(k, x, yA - b.axis);
    x += step + b.width;
  }
  if (nB < 2) {
    x = (w - sB + f / 2) / 2;
    step = 0;
  } else {
    step = (w - sB + nB * (f / 2)) / (nB - 1);
    x = 0;
  }
  for (int k = 1; k < count; ++k) {
    const eExpr* c = get(k);
    if (!c || onFirstRow(k)) continue;
    const Box b = frameBox(c);
    put(k, x, yB - b.axis);
    x += step + b.width;
  }
  if (SideVertical) {
    zone.right = height;
    zone.bottom = w;
    zone.axis = root->zone.top + root->zone.axis;
    zone.baseline = root->zone.top + root->zone.baseline;
  } else {
    zone.right = w;
    zone.bottom = height;
    zone.axis = root->zone.axis;
    zone.baseline = height;
  }
}

void eTreeNode::draw() {
  eExpr::draw();
  Holder side(variant & 1);
  eExpr* root = get(0);
  if (!root || count < 2) return;
  const oZone z = SideZone(eWhere);
  const int32_t f = fontSize, p = std::max(1, f / 32);
  const Box r = frameBox(root);
  const int32_t ax = (z.left + z.right - p) / 2, ay = z.top + r.height + p;
  const int32_t gap = count > 2 ? (z.right - z.left) / 8 + 3 * p : f / 2;
  const int32_t yc = ay + gap - 3 * p;
  // Without branch bits, size puts the branches in its second-row group but reserves no first row,
  // so they form a single row and get the simple connectors here.
  const bool plain = !anyBranchBit(variant);
  auto firstRow = [&](int k) { return plain || onFirstRow(k); };
  // The second row's connector levels (used only when there is a second row).
  int32_t highest = 0;
  bool secondRow = false;
  for (int k = 1; k < count; ++k)
    if (const eExpr* c = get(k); c && !firstRow(k)) {
      highest = secondRow ? std::min(highest, frameBox(c).top) : frameBox(c).top;
      secondRow = true;
    }
  const int32_t y2 = z.top + highest - 2 * p, y1 = y2 - gap + 3 * p;
  int32_t edge = z.left;  // right edge of the previous first-row branch, moved on per second-row one
  int previous = 0;
  DrawPort->startLine(p);
  for (int k = 1; k < count; ++k) {
    const eExpr* c = get(k);
    if (!c) continue;
    const Box b = frameBox(c);
    const int32_t left = z.left + b.left, right = left + b.width, top = z.top + b.top;
    SideMoveTo(ax, ay);
    if (firstRow(k)) {
      const int32_t xc = count == 2 ? ax : (left + right - p) / 2;
      SideLineTo(xc, yc);
      // The max keeps the line from turning back above the bend when a branch sits close to the
      // root.
      SideLineTo(xc, std::max(top - 2 * p, yc));
      edge = right;
      previous = k;
      continue;
    }
    int next = count;
    int32_t f2 = z.right;
    for (int j = k + 1; j < count; ++j)
      if (const eExpr* cj = get(j); cj && firstRow(j)) {
        next = j;
        f2 = z.left + frameBox(cj).left;
        break;
      }
    // Spreads the passing lines between the neighbouring first-row branches. With branch 1 ending
    // at 30, branch 4 starting at 90 and p 1, branch 2 passes at (30 * 2 + 90) / 3 = 50 and branch
    // 3, after edge grew to 33, at 71.
    const int32_t x = next > previous ? static_cast<int32_t>((int64_t(edge) * (next - k) + int64_t(f2) * (k - previous)) /
                                                           (next - previous))
                                      : edge;
    SideLineTo(x, yc);
    SideLineTo(x, y1);
    SideLineTo((left + right) / 2, y2);
    SideLineTo((left + right) / 2, top - 2 * p);
    edge += 3 * p;
  }
  DrawPort->endLine();
}
