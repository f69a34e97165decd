/*
 * Lays out the children of a window in two independent ways. AlignChildren works through the
 * alignments in a fixed order, lets AlignOrder sort the children of each one, and cuts their
 * strips off a shrinking rectangle; AnchorChildren shifts or stretches the unaligned ones. Both
 * write back the bounds that the place callback answers, not the ones they asked for.
 */
#include "platform/ui/Align.h"

namespace ui::align {
namespace {

// True when c1 is laid out before c2 among the children of alignment a.
bool AlignsBefore(const RECT& c1, const RECT& c2, TAlign a) {
  switch (a) {
    case TAlign::alTop: return c1.top < c2.top;
    case TAlign::alBottom: return c1.bottom >= c2.bottom;
    case TAlign::alLeft: return c1.left < c2.left;
    case TAlign::alRight: return c1.right >= c2.right;
    default: return false;
  }
}

std::vector<size_t> AlignOrder(const std::vector<TChild>& children, TAlign a, int aligning) {
  std::vector<size_t> order;
  auto takesPart = [&](size_t i) { return children[i].Align == a && children[i].Visible; };
  // The child being moved enters the list first, so the strict comparisons for top and left leave
  // it ahead of another child at the same position.
  if (aligning >= 0 && takesPart(static_cast<size_t>(aligning))) order.push_back(static_cast<size_t>(aligning));
  for (size_t i = 0; i < children.size(); ++i) {
    if (static_cast<int>(i) == aligning || !takesPart(i)) continue;
    size_t j = 0;
    while (j < order.size() && !AlignsBefore(children[i].Bounds, children[order[j]].Bounds, a)) ++j;
    order.insert(order.begin() + static_cast<long>(j), i);
  }
  return order;
}

// The bounds a child of alignment a gets in area, keeping its own size
// across the strip.
RECT StripFor(const RECT& area, TAlign a, const RECT& child) {
  int w = RectWidth(child), h = RectHeight(child);
  switch (a) {
    case TAlign::alTop: return {area.left, area.top, area.right, area.top + h};
    case TAlign::alBottom: return {area.left, area.bottom - h, area.right, area.bottom};
    case TAlign::alLeft: return {area.left, area.top, area.left + w, area.bottom};
    case TAlign::alRight: return {area.right - w, area.top, area.right, area.bottom};
    // Client children don't shrink the area, so several of them get the same rectangle.
    default: return area;
  }
}

void TakeStrip(RECT& area, TAlign a, const RECT& child) {
  switch (a) {
    case TAlign::alTop: area.top += RectHeight(child); break;
    case TAlign::alBottom: area.bottom -= RectHeight(child); break;
    case TAlign::alLeft: area.left += RectWidth(child); break;
    case TAlign::alRight: area.right -= RectWidth(child); break;
    default: break;
  }
}

}  // namespace

RECT Anchored(const RECT& bounds, TAnchors anchors, int dx, int dy) {
  RECT r = bounds;
  // With dx 30, a child from 10 to 50 goes to 40..80 when anchored right only, and to 10..80 when
  // anchored left and right.
  if (anchors & akRight) {
    if (!(anchors & akLeft)) r.left += dx;
    r.right += dx;
  }
  if (anchors & akBottom) {
    if (!(anchors & akTop)) r.top += dy;
    r.bottom += dy;
  }
  return r;
}

void AnchorChildren(std::vector<TChild>& children, int dx, int dy, const TPlaceChild& place) {
  for (size_t i = 0; i < children.size(); ++i) {
    TChild& c = children[i];
    if (c.Align != TAlign::alNone) continue;
    c.Bounds = place(i, Anchored(c.Bounds, c.Anchors, dx, dy));
  }
}

void AlignChildren(RECT area, std::vector<TChild>& children, int aligning, const TPlaceChild& place) {
  for (TAlign a : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    for (size_t i : AlignOrder(children, a, aligning)) {
      TChild& c = children[i];
      c.Bounds = place(i, StripFor(area, a, c.Bounds));
      // Uses the size after placing: if a top child asked for 20 keeps 24, the next strip starts
      // at 24, without overlap.
      TakeStrip(area, a, c.Bounds);
    }
  }
}

}  // namespace ui::align
