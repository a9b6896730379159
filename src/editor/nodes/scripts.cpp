// Script blocks, tensors and integrals: smaller expressions attached to a base, and integral signs.
#include <algorithm>

#include "editor/layout/layout.h"
#include "editor/nodes/template.h"
#include "graphics/ports/ports.h"

namespace {

// How far above the base's top a superscript's axis sits.
int32_t offSuper(const eKids& k, int b) {
  // The sum is added to the base's top with y growing downward, so a positive result lies below
  // that top and a negative one above it. A size of 48 with axis 20 gives min(10, 16) - 6 = 4.
  return std::min(k.where[b].axis / 2, k.size[b] / 3) + ((-2 * k.size[b]) >> 4);
}
// Where a subscript's axis sits below the base's top.
int32_t offSub(const eKids& k, int b) {
  // A size of 48 with baseline 30 and height 40 gives max(30, 28) - 3 = 27.
  return std::max(k.where[b].baseline, k.height[b] - k.size[b] / 4) - (k.size[b] >> 4);
}

}  // namespace

// Children are numbered in one fixed order, and the variant bits tell which roles are present.
// Variant 3 with seven children gives base 0, sub 1, super 2, under 3, over 4, preSub 5 and
// preSuper 6; variant 12 gives trailing 0 and base 1. size and draw both ask here, so they agree
// on the roles.
eScriptRoles eScriptRolesOf(int32_t variant, int count) {
  eScriptRoles r;
  int next = 0;
  auto take = [&]() { return next < count ? next++ : (next++, -1); };
  auto pair = [&](int& first, int& second) {
    first = take();
    second = take();
    // A pair missing either child counts as absent, so callers need to test only one of the two.
    if (first < 0 || second < 0) first = second = -1;
  };
  if (variant & 4) r.trailing = take();
  r.base = take();
  if (!(variant & 8)) pair(r.sub, r.super);
  if (variant & 2) pair(r.under, r.over);
  if (variant & 1) pair(r.preSub, r.preSuper);
  return r;
}

void eSSScript::size() {
  const eKids k = layOutKids();
  const eScriptRoles r = eScriptRolesOf(variant, std::min<int>(count, eKids::kMax));
  const int b = std::max(r.base, 0);
  const int32_t f = r.trailing >= 0 ? k.size[r.trailing] : k.size[b];
  fontSize = f;
  const int32_t g = std::max(1, (f + 8) >> 4);
  // From here on, heights are measured from the base's top: above and below collect how far the
  // other parts reach past the base.
  const int32_t up = offSuper(k, b), down = offSub(k, b);
  auto axis = [&](int i) { return k.where[i].axis; };
  int32_t above = 0, below = 0, h = 0;
  if (r.preSub >= 0) {
    const int l = r.preSub, m = r.preSuper;
    // h is half the overlap of the two prescripts; one moves up by it and the other down. If the
    // upper ends at 14 and the lower starts at 8, h is 3 and they just touch.
    h = std::max(0, up + k.height[m] - axis(m) + axis(l) - down) >> 1;
    above = std::max(0, axis(m) - up + h);
    below = std::max(0, h + down - k.height[b] + k.height[l] - axis(l));
  }
  if (r.under >= 0) {
    above = std::max(above, g + k.height[r.over]);
    below = std::max(below, g + k.height[r.under]);
  }
  if (r.sub >= 0) {
    above = std::max(above, axis(r.super) - up);
    below = std::max(below, down - k.height[b] + k.height[r.sub] - axis(r.sub));
  }
  if (r.trailing >= 0) {
    const int t = r.trailing;
    above = std::max(above, axis(t) - axis(b));
    below = std::max(below, k.height[t] - axis(t) + axis(b) - k.height[b]);
  }
  zone.axis = above + axis(b);
  zone.baseline = above + k.where[b].baseline;
  zone.bottom = above + k.height[b] + below;
  int32_t x = 0;
  if (r.preSub >= 0) {
    const int l = r.preSub, m = r.preSuper;
    const int32_t w = std::max(k.width[l], k.width[m]);
    // Both prescripts are pushed to the right of their column, so that they end at the base.
    place(l, w - k.width[l], h + above + down - axis(l));
    place(m, w - k.width[m], above + up - h - axis(m));
    x = w;
  }
  if (r.under >= 0) {
    const int u = r.under, o = r.over;
    const int32_t wide = std::max({k.width[o], k.width[u], k.width[b]});
    place(u, x + (wide - k.width[u]) / 2, above + k.height[b] + g);
    place(o, x + (wide - k.width[o]) / 2, above - k.height[o] - g);
    place(b, x + (wide - k.width[b]) / 2, above);
    x += wide;
  } else {
    place(b, x, above);
    x += k.width[b];
  }
  if (r.sub >= 0) {
    const int s = r.sub, p = r.super;
    int32_t left = 0, right = 0, slant = 0;
    // Only the subscript is moved left by the base's slant; the superscript keeps its full
    // distance of an eighth of its size.
    if (eExpr* base = get(b)) base->getAccentLoc(&left, &right, &slant);
    place(s, x + ((k.size[s] * 8) >> 6) - slant, above + down - axis(s));
    place(p, x + ((k.size[p] * 8) >> 6), above + up - axis(p));
    // rightOf reads the zones set by place, so both scripts must be placed first. For an empty
    // slot it returns x unchanged.
    x = std::max(rightOf(s, x), rightOf(p, x));
  }
  if (r.trailing >= 0) {
    x += f >> 2;
    place(r.trailing, x, above + axis(b) - axis(r.trailing));
    x = rightOf(r.trailing, x);
  }
  zone.right = x;
}

int32_t eSSScript::rightOf(int k, int32_t otherwise) const {
  const eExpr* child = get(k);
  return child ? child->zone.right : otherwise;
}

void eSSScript::draw() {
  const eScriptRoles r = eScriptRolesOf(variant, std::min<int>(count, eKids::kMax));
  // Roles that are absent are -1 and are skipped, as are empty slots.
  for (int i : {r.trailing, r.base, r.sub, r.super, r.under, r.over, r.preSub, r.preSuper})
    if (eExpr* child = i >= 0 ? get(i) : nullptr) DrawSubExpr(child);
}

void eTensor::size() {
  const eKids k = layOutKids();
  const int n = std::min<int>(count, eKids::kMax);
  int32_t raised = 0, lowered = 0;
  for (int i = 1; i < n; ++i) {
    // Bit i raises child i: variant 4 raises child 2 and lowers child 1. Bit 0 is not read, as
    // child 0 is the base.
    if (variant & (1 << i))
      raised = std::max(raised, k.where[i].axis);
    else
      lowered = std::max(lowered, k.below(i));
  }
  const int32_t above = std::max(0, raised - offSuper(k, 0));
  const int32_t below = std::max(0, offSub(k, 0) + lowered - k.height[0]);
  zone.axis = above + k.where[0].axis;
  zone.baseline = above + k.where[0].baseline;
  zone.bottom = above + k.height[0] + below;
  place(0, 0, above);
  int32_t x = ((k.size[1] * 8) >> 6) + k.width[0];
  for (int i = 1; i < n; ++i) {
    // Raised children share one axis near the top and lowered ones another near the bottom. Each
    // takes its own width in x, so a lowered child never sits under a raised one.
    place(i, x, variant & (1 << i) ? raised - k.where[i].axis : zone.bottom - lowered - k.where[i].axis);
    x += k.width[i];
  }
  zone.right = x;
}

namespace {
// The height of the sign and the width of one sign of an integral.
int32_t signHeight(const eKids& k, int32_t variant, int32_t f, bool withLimits) {
  int32_t half = std::max(k.below(0), k.where[0].axis);
  if (withLimits) half = std::max({half, k.where[1].axis, k.height[2] - k.where[2].axis});
  // Twice the larger half keeps the sign even about the axis, with a floor of f or 2 * f. For f =
  // 24 and a half of 20, that is 40 with bit 64 set and 48 without it.
  return std::max(2 * half, (variant & 64 ? 1 : 2) * f);
}
// Rounds up to an even width: height 48 and f = 24 give 3 + 12 = 15, hence 16.
int32_t signWidth(int32_t height, int32_t f) { return ((height >> 4) + f / 2 + 1) & ~1; }
}  // namespace

void eIntegral::size() {
  const eKids k = layOutKids();
  const int32_t f = k.size[0], a = std::max(1, f / 16), p = std::max(1, f / 32), q = f / 4;
  const int32_t bigH = signHeight(k, variant, f, true), h = bigH / 2;
  const bool bar = variant & 8, centred = variant & 32;
  if (centred) {
    zone.axis = a + h + k.height[2];
    zone.bottom = bigH + k.height[1] + k.height[2] + 2 * a;
  } else {
    // Room kept between the axis and the axis of each limit: at least half the sign, and enough
    // for the body's extent plus the part of the limit that faces it.
    const int32_t s = std::max(h, k.below(2) + k.where[0].axis);
    const int32_t t = std::max(h, k.below(0) + k.where[1].axis);
    zone.axis = k.where[2].axis + s;
    zone.bottom = k.where[2].axis + s + t + k.height[1] - k.where[1].axis;
  }
  int32_t w, c8 = 0, c3 = 0, signs = 1;
  if (bar) {
    w = std::max(3, f / 2);
  } else {
    signs = (variant & 7) + 1;
    w = signWidth(bigH, f);
    // Shifts for the limits: the upper one goes right by c8 and the lower one left by c3. Both
    // stay 0 for the bar, which is upright.
    c8 = w / 8;
    c3 = w / 3;
  }
  const int32_t total = w * signs, axis = zone.axis;
  if (centred) {
    const int32_t widest = std::max(k.width[1], k.width[2]);
    const int32_t e = std::max(total, widest);
    zone.right = p + e / 2 + std::max(total / 2 + q + k.width[0], widest / 2);
    const int32_t lowerY = axis + h + a, upperY = axis - h - k.height[2] - a;
    if (!bar) {
      place(0, zone.right - k.width[0], axis - k.where[0].axis);
      place(1, p + std::max(0, (total - k.width[1]) / 2 - c3), lowerY);
      place(2, p + std::max(0, (total - k.width[2]) / 2 + c8), upperY);
    } else {
      place(0, 0, axis - k.where[0].axis);
      place(1, k.width[0] + std::max(0, (total - k.width[1]) / 2), lowerY);
      place(2, k.width[0] + std::max(0, (total - k.width[2]) / 2), upperY);
    }
  } else {
    // m is how far the limits reach past the signs' right edge x, taking their shifts into
    // account; the body begins q beyond that.
    const int32_t m = std::max(k.width[1] - c3, c8 + k.width[2]);
    const int32_t x = p + total;
    zone.right = q + x + m + k.width[0];
    // Beside the sign, each limit's axis lies a quarter of its size inside the sign's end, the
    // lower above the foot and the upper below the top.
    const int32_t lowerY = axis + h - k.where[1].axis - k.size[1] / 4;
    const int32_t upperY = axis - h - k.where[2].axis + k.size[2] / 4;
    if (!bar) {
      place(0, zone.right - k.width[0], axis - k.where[0].axis);
      place(1, x - c3, lowerY);
      place(2, x + c8, upperY);
    } else {
      place(0, 0, axis - k.where[0].axis);
      place(1, total + k.width[0], lowerY);
      place(2, total + k.width[0], upperY);
    }
  }
  // The baseline is the body's own, whichever way the limits are set.
  zone.baseline = axis - k.where[0].axis + k.where[0].baseline;
}

void eIntegral::draw() {
  eExpr::draw();
  const eKids k = placedKids();
  const int32_t f = fontSize;
  const oZone& z = eWhere;
  // Only the body and the font size set the height here; the limits are left out, unlike in size.
  const int32_t bigH = signHeight(k, variant, f, false);
  const int32_t y0 = z.top + zone.axis - bigH / 2;
  if (variant & 8) {
    const int32_t pen = std::max(1, f / 32);
    DrawPort->startLine(pen);
    DrawPort->moveTo(z.left + k.width[0] + f / 4, y0);
    // The pen is taken off the length so that the stroke stays within bigH.
    DrawPort->line(0, bigH - pen);
    DrawPort->endLine();
    return;
  }
  const int32_t left = z.left + std::max(1, f / 32), w = signWidth(bigH, f);
  const oZone sign{left, y0, left + w, y0 + bigH, 0, 0};
  const int flags = (variant & 16 ? 1 : 0) | (variant & 128 ? 2 : 0);
  // The next to last argument is f / 8 rounded, at least 1: f = 24 gives 112 / 32 = 3.
  DrawPort->integralSign(&sign, w, (variant & 7) + 1, flags, std::max(1, (4 * f + 16) / 32), 0);
}
