// The geometry of a windowed control's children: alignment to the edges of the
// client area and anchoring to its sides. Pure geometry on rectangles, so it is
// tested without windows; TWinControl applies the results to its controls.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Types.h"

namespace ui::align {

// What alignment knows of one child control.
struct TChild {
  TAlign Align = TAlign::alNone;
  TAnchors Anchors = akLeft | akTop;
  bool Visible = true;
  RECT Bounds{0, 0, 0, 0};
};

// Puts a child at bounds and answers the bounds it ended up with (a control
// may refuse a size, as a label that fits its text does).
using TPlaceChild = std::function<RECT(size_t index, const RECT& bounds)>;

// Where a child with these anchors goes when the client area grows by
// (dx, dy): anchored to both opposite sides it stretches, to the far side
// only it moves, otherwise it stays.
RECT Anchored(const RECT& bounds, TAnchors anchors, int dx, int dy);

// Unaligned children follow a change of the client size by (dx, dy).
void AnchorChildren(std::vector<TChild>& children, int dx, int dy, const TPlaceChild& place);

// Aligned visible children take their strips of area: first the top ones,
// then bottom, left, right, and client ones fill what is left. Within one
// alignment they go in the order of their positions, nearest the edge first;
// of two at the same place the child `aligning` (an index, or -1: the one just
// moved or sized) goes first, then the earlier child. Each takes its strip
// with the size it ended up with.
void AlignChildren(RECT area, std::vector<TChild>& children, int aligning, const TPlaceChild& place);

}  // namespace ui::align
