// The geometry of alignment and anchors, without windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/ui/Align.h"

using namespace ui;
using align::TChild;

namespace {

// RECT has no comparison operator, so rectangles are compared as text, which also makes a failure
// readable.
std::string Show(const RECT& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
}

// The expected rectangles stand in the order of the children, not in the order in which they are
// placed. aligning is the index of the child being aligned, or -1 for none; it decides only
// between children at the same place.
struct AlignCase {
  const char* name;
  RECT area;
  std::vector<TChild> children;
  int aligning;
  std::vector<RECT> expected;
};

TChild Child(TAlign a, RECT bounds, bool visible = true) { return {a, akLeft | akTop, visible, bounds}; }

// In the first case the child with top 5 goes first and takes 0 to 20, its height; the one with
// top 30 follows with 20 to 30. Both get the area's full width. In the case with all five
// alignments the children are listed almost backwards: top takes 0 to 10, bottom 80 to 100, left
// and right then share the height 10 to 80 between them, and the client child gets what remains,
// 15 to 75 across.
const AlignCase kAlignCases[] = {
    {"top children stack from the top edge in the order of their tops",
     {0, 0, 100, 80},
     {Child(TAlign::alTop, {0, 30, 10, 40}), Child(TAlign::alTop, {0, 5, 20, 25})},
     -1,
     {{0, 20, 100, 30}, {0, 0, 100, 20}}},
    {"of two at the same place, the earlier child goes first",
     {0, 0, 100, 80},
     {Child(TAlign::alTop, {0, 5, 10, 15}), Child(TAlign::alTop, {0, 5, 20, 25})},
     -1,
     {{0, 0, 100, 10}, {0, 10, 100, 30}}},
    {"of two at the same place, the control being aligned goes first",
     {0, 0, 100, 80},
     {Child(TAlign::alTop, {0, 5, 10, 15}), Child(TAlign::alTop, {0, 5, 20, 25})},
     1,
     {{0, 20, 100, 30}, {0, 0, 100, 20}}},
    {"the control being aligned still yields to one nearer the edge",
     {0, 0, 100, 80},
     {Child(TAlign::alTop, {0, 30, 10, 40}), Child(TAlign::alTop, {0, 5, 20, 25})},
     0,
     {{0, 20, 100, 30}, {0, 0, 100, 20}}},
    {"bottom children stack from the bottom edge, the lowest first",
     {0, 0, 100, 100},
     {Child(TAlign::alBottom, {0, 50, 10, 60}), Child(TAlign::alBottom, {0, 70, 10, 90})},
     -1,
     {{0, 70, 100, 80}, {0, 80, 100, 100}}},
    {"top, bottom, left, right take their strips and the client child fills the rest",
     {0, 0, 100, 100},
     {Child(TAlign::alClient, {0, 0, 1, 1}), Child(TAlign::alRight, {0, 0, 25, 1}),
      Child(TAlign::alLeft, {0, 0, 15, 1}), Child(TAlign::alBottom, {0, 0, 1, 20}),
      Child(TAlign::alTop, {0, 0, 1, 10})},
     -1,
     {{15, 10, 75, 80}, {75, 10, 100, 80}, {0, 10, 15, 80}, {0, 80, 100, 100}, {0, 0, 100, 10}}},
    {"the area may start away from the client origin (a bevel's padding)",
     {1, 1, 99, 49},
     {Child(TAlign::alLeft, {0, 0, 30, 5}), Child(TAlign::alClient, {0, 0, 5, 5})},
     -1,
     {{1, 1, 31, 49}, {31, 1, 99, 49}}},
    {"hidden and unaligned children keep their bounds and take no strip",
     {0, 0, 100, 100},
     {Child(TAlign::alTop, {3, 4, 13, 24}, false), Child(TAlign::alNone, {7, 8, 17, 18}),
      Child(TAlign::alTop, {0, 0, 1, 10})},
     -1,
     {{3, 4, 13, 24}, {7, 8, 17, 18}, {0, 0, 100, 10}}},
    {"left children line up from the left edge in the order of their lefts",
     {0, 0, 100, 40},
     {Child(TAlign::alLeft, {50, 0, 60, 1}), Child(TAlign::alLeft, {10, 0, 30, 1}),
      Child(TAlign::alRight, {60, 0, 70, 1}), Child(TAlign::alRight, {80, 0, 85, 1})},
     -1,
     {{20, 0, 30, 40}, {0, 0, 20, 40}, {85, 0, 95, 40}, {95, 0, 100, 40}}},
};

TEST(Align, AlignmentFollowsTheTableOfCases) {
  for (const AlignCase& c : kAlignCases) {
    std::vector<TChild> children = c.children;
    // AlignChildren writes the new bounds into the vector, hence the copy of the table's children.
    // This callback accepts whatever bounds it is offered.
    align::AlignChildren(c.area, children, c.aligning, [](size_t, const RECT& b) { return b; });
    // Stops here on a mismatch, as the loop indexes expected by child.
    ASSERT_EQ(children.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < children.size(); ++i)
      EXPECT_EQ(Show(children[i].Bounds), Show(c.expected[i])) << c.name << ", child " << i;
  }
}

TEST(Align, AChildThatKeepsItsOwnSizeTakesAStripOfThatSize) {
  // The second top child refuses any height but 12, as an auto-sized label does.
  std::vector<TChild> children{Child(TAlign::alTop, {0, 0, 1, 10}), Child(TAlign::alTop, {0, 20, 1, 30}),
                               Child(TAlign::alClient, {0, 0, 1, 1})};
  std::vector<RECT> asked;
  // The callback receives the bounds offered to child i and returns those it really takes. asked
  // is filled in the order of the calls, which matches the indices here because the tops are 0 and
  // 20 and the client child comes last.
  align::AlignChildren({0, 0, 100, 100}, children, -1, [&](size_t i, const RECT& b) {
    asked.push_back(b);
    return i == 1 ? RECT{b.left, b.top, b.right, b.top + 12} : b;
  });
  EXPECT_EQ(Show(asked[1]), Show({0, 10, 100, 20}));
  // Offered 10 to 20, the child takes 10 to 22. The client child must start at 22, so the strip is
  // cut by the returned size and not by the offered one.
  EXPECT_EQ(Show(children[1].Bounds), Show({0, 10, 100, 22}));
  EXPECT_EQ(Show(children[2].Bounds), Show({0, 22, 100, 100}));
}

struct AnchorCase {
  TAnchors anchors;
  RECT expected;  // for {10, 10, 30, 20} when the area grows by (5, 7)
};

// On each axis, an anchor to the far side alone moves the child by the growth, as 10 to 30 becomes
// 15 to 35. Anchors to both sides stretch it, to 10 to 35. With the near side alone, or neither,
// it stays where it was.
const AnchorCase kAnchorCases[] = {
    {akLeft | akTop, {10, 10, 30, 20}},
    {akRight | akTop, {15, 10, 35, 20}},
    {akLeft | akRight | akTop, {10, 10, 35, 20}},
    {akLeft | akBottom, {10, 17, 30, 27}},
    {akLeft | akTop | akBottom, {10, 10, 30, 27}},
    {akRight | akBottom, {15, 17, 35, 27}},
    {akLeft | akTop | akRight | akBottom, {10, 10, 35, 27}},
    {0, {10, 10, 30, 20}},
};

TEST(Align, AnchorsFollowTheTableOfCases) {
  for (const AnchorCase& c : kAnchorCases)
    EXPECT_EQ(Show(align::Anchored({10, 10, 30, 20}, c.anchors, 5, 7)), Show(c.expected)) << "anchors " << c.anchors;
  // A shrinking area gives negative growth: 10 - 4 = 6 across and 10 - 6 = 4 down, with the size
  // kept.
  EXPECT_EQ(Show(align::Anchored({10, 10, 30, 20}, akRight | akBottom, -4, -6)), Show({6, 4, 26, 14}));
}

// The alTop child keeps its bounds although it is anchored right and bottom. The hidden child has
// no vertical anchor, so it moves 5 to the right and not down.
TEST(Align, OnlyUnalignedChildrenFollowTheirAnchors) {
  std::vector<TChild> children{{TAlign::alNone, akRight | akBottom, true, {10, 10, 30, 20}},
                               {TAlign::alTop, akRight | akBottom, true, {0, 0, 100, 10}},
                               {TAlign::alNone, akRight, false, {0, 0, 5, 5}}};
  align::AnchorChildren(children, 5, 7, [](size_t, const RECT& b) { return b; });
  EXPECT_EQ(Show(children[0].Bounds), Show({15, 17, 35, 27}));
  EXPECT_EQ(Show(children[1].Bounds), Show({0, 0, 100, 10}));
  EXPECT_EQ(Show(children[2].Bounds), Show({5, 0, 10, 5}));  // hidden ones move too
}

}  // namespace
