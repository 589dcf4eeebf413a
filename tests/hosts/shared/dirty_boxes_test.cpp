// What a host draws again when the overlay's marks change: only their boxes, and yet the whole
// picture it would have drawn from scratch.
#include "hosts/shared/dirty_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/shared/frame_presenter.h"
#include "hosts/shared/output_parts.h"
#include "platform/screen/screen.h"

namespace tob::hosts {
namespace {

// Compares pictures redrawn only in their dirty boxes with pictures drawn from scratch. Boxes are
// gathered in a DirtyBoxes after Clear has given it the output's size: first what the presenter
// wrote, then what AddChangedMarks finds between the old and new marks. They are then drawn in two
// ways, straight into the output and through a small band buffer, and both must equal Whole.
// Regions are half open throughout, with x1 and y1 just past the last pixel.
bool Inside(const Region& inner, const Region& outer) {
  return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
         inner.y1 <= outer.y1;
}

TEST(DirtyBoxes, BoxesApartStayApartAndNearOnesAreJoined) {
  struct Case {
    const char* name;
    std::vector<Region> added;
    std::size_t boxes;
    long long area;
  };
  // The areas show what joining costs. The overlapping pair becomes 150 x 100 = 15000, and the
  // third box of the bridging case fills the gap from 100 to 300, so all three end as one 400 x
  // 100 box. Cutting to 1000 x 768 leaves 50 x 50 = 2500 and 50 x 68 = 3400. A box of no width, or
  // one starting at x 2000, adds nothing.
  const Case cases[] = {
      {"far apart", {{0, 0, 100, 100}, {500, 500, 600, 600}}, 2, 20000},
      {"overlapping", {{0, 0, 100, 100}, {50, 0, 150, 100}}, 1, 15000},
      {"one inside the other", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1, 10000},
      {"side by side", {{0, 0, 100, 100}, {100, 0, 200, 100}}, 1, 20000},
      {"a join that makes another worth it",
       {{0, 0, 100, 100}, {300, 0, 400, 100}, {100, 0, 300, 100}},
       1,
       40000},
      {"cut to the output", {{-50, -50, 50, 50}, {950, 700, 1100, 900}}, 2, 2500 + 50 * 68},
      {"empty and outside", {{10, 10, 10, 20}, {2000, 0, 2100, 10}}, 0, 0},
  };
  for (const Case& c : cases) {
    DirtyBoxes dirty;
    dirty.Clear(1000, 768);
    for (const Region& r : c.added) dirty.Add(r);
    EXPECT_EQ(dirty.boxes().size(), c.boxes) << c.name;
    EXPECT_EQ(dirty.Area(), c.area) << c.name;
  }
}

TEST(DirtyBoxes, ManyBoxesAreJoinedDownToAFewThatStillCoverThemAll) {
  DirtyBoxes dirty;
  dirty.Clear(3840, 2160);
  std::vector<Region> added;
  for (int i = 0; i < 40; ++i) {
    // Scatters the boxes without random numbers: i = 10 gives x = 3970 % 3700 = 270 and y = 2110 %
    // 2000 = 110. The largest possible ends, 3759 and 2059, lie inside the output, so no box is
    // cut and each can be compared as it was added.
    const int x = (i * 397) % 3700, y = (i * 211) % 2000;
    added.push_back({x, y, x + 60, y + 60});
    dirty.Add(added.back());
  }
  EXPECT_LE(dirty.boxes().size(), DirtyBoxes::kMaxBoxes);
  for (const Region& r : added) {
    bool covered = false;
    // One box must hold the added region whole; two that cover half each would not count.
    for (const Region& b : dirty.boxes()) covered = covered || Inside(r, b);
    EXPECT_TRUE(covered) << r.x0 << "," << r.y0;
  }
}

// A busy page, so that a box drawn from the wrong part of the picture shows.
void DrawPage(Screen& screen) {
  screen.SetGraphicsMode(0, 0);
  // The lines all cross near the middle, and steps of 5 taken modulo 16 run through all sixteen
  // colours.
  for (int x = 0; x < kScreenWidth; x += 5) screen.Line(x, 0, 639 - x, 349, x & 15);
  screen.Locate(24, 10);
  screen.Print("Move marker to nearest matching color");
}

// The output drawn from scratch: the picture and the marks over it.
std::vector<uint32_t> Whole(const Screen& screen, const std::vector<OverlayMark>& marks, int w,
                            int h) {
  // Update takes a screen it may change, so it gets a copy and the caller's screen stays as it
  // was.
  Screen copy = screen;
  FramePresenter presenter;
  std::vector<uint32_t> out(static_cast<std::size_t>(w) * h);
  presenter.Update(copy, PictureExtras{}, out.data(), w, w, h, true);
  DrawOverlayMarksInOutput(marks, presenter.picture(), {0, 0, w, h}, out.data(), w);
  return out;
}

TEST(ChangedMarks, DrawingOnlyTheirBoxesGivesTheWholePicture) {
  const OverlayMark star{MarkShape::kStar, 200, 150, 14, 0, 0xFF0000, {}};
  OverlayMark moved = star;
  moved.x = 420;
  OverlayMark recoloured = star;
  recoloured.colour = 0x00FF00;
  const OverlayMark panel{MarkShape::kPanel, 180, 140, 60, 30, 0x202020, {}};
  const OverlayMark text{MarkShape::kText, 184, 146, 0, 0, 0xFFFF00, "Ann"};
  OverlayMark other_text = text;
  other_text.text = "Bob";
  const OverlayMark ring{MarkShape::kOutline, 195, 140, 40, 31, 0xFFFFFF, {}};
  OverlayMark wide_ring = ring;
  // Two pixels more on each side: the ring goes from 195..235 to 193..237, so its old box lies
  // inside the new one.
  wide_ring.x -= 2;
  wide_ring.w += 4;
  // Close to the page's far corner, so the circle's box reaches past the page and has to be cut.
  const OverlayMark edge{MarkShape::kCircle, 636, 348, 20, 0, 0x0000FF, {}};
  std::vector<OverlayMark> symbols;
  symbols.reserve(30);
  for (int i = 0; i < 30; ++i) {
    symbols.push_back({MarkShape::kSquare,
                       20 + (i % 10) * 60,
                       40 + (i / 10) * 90,
                       10,
                       0,
                       static_cast<uint32_t>(0x102030 * (i + 1)),
                       {}});
  }
  std::vector<OverlayMark> symbols_moved = symbols;
  // Ten of the thirty symbols move, which gives up to twenty old and new boxes before any joining.
  for (std::size_t i = 0; i < symbols_moved.size(); i += 3) symbols_moved[i].y += 20;

  struct Case {
    const char* name;
    std::vector<OverlayMark> before, after;
    bool screen_changes = false;
  };
  // In the order case the marks and their boxes are the same before and after; only which one lies
  // on top differs, so comparing the lists as sets would miss it.
  const std::vector<Case> cases = {
      {"a mark comes", {}, {star}},
      {"a mark goes", {star, panel}, {panel}},
      {"a mark moves", {panel, star}, {panel, moved}},
      {"a mark changes colour", {star}, {recoloured}},
      {"a text over a panel changes", {panel, text}, {panel, other_text}},
      {"a ring pulses around a marker", {star, ring}, {star, wide_ring}},
      {"overlapping marks change order", {panel, star}, {star, panel}},
      {"a mark at the corner goes", {edge, star}, {star}},
      {"many symbols move", symbols, symbols_moved},
      {"a mark moves while the page changes under it", {panel, star}, {panel, moved}, true},
  };
  // The first size is exactly 4:3 and has no bars; the second has bars, so page places are both
  // scaled and shifted.
  for (const auto& size : {std::pair{1024, 768}, {1921, 1080}}) {
    const int w = size.first, h = size.second;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
      Screen screen;
      DrawPage(screen);
      FramePresenter presenter;
      std::vector<uint32_t> out(static_cast<std::size_t>(w) * h);
      presenter.Update(screen, PictureExtras{}, out.data(), w, w, h, true);
      DrawOverlayMarksInOutput(c.before, presenter.picture(), {0, 0, w, h}, out.data(), w);
      // Copied after the old marks are drawn, so both ways of redrawing start from the same
      // pixels.
      std::vector<uint32_t> banded = out;  // what a host sending in bands shows
      if (c.screen_changes) screen.FilledBox(150, 120, 260, 200, 3);

      const Region wrote = presenter.Update(screen, PictureExtras{}, out.data(), w, w, h, false);
      DirtyBoxes dirty;
      dirty.Clear(w, h);
      // Update has put the bare picture over any marks in this region, so it must be drawn again
      // even where no mark changed. The banded copy hasn't had the update at all and gets the
      // page's change only through this box.
      dirty.Add(wrote);
      AddChangedMarks(c.before, c.after, presenter.picture(), dirty);
      DrawDirtyBoxes(presenter, c.after, wrote, dirty, out.data(), w);
      const std::vector<uint32_t> want = Whole(screen, c.after, w, h);
      EXPECT_TRUE(out == want);

      // Small on purpose: a box of 100 x 60 has 6000 pixels and can't come in a single band.
      std::vector<uint32_t> band(4096);
      for (const Region& box : dirty.boxes()) {
        ComposeInBands(presenter, c.after, box, band.data(), band.size(), [&](const Region& b) {
          for (int y = b.y0; y < b.y1; ++y) {
            // The band's rows are packed at its own width and start at its own corner, while the
            // target is placed by output coordinates.
            std::copy_n(band.data() + static_cast<std::ptrdiff_t>(y - b.y0) * (b.x1 - b.x0),
                        b.x1 - b.x0, banded.data() + static_cast<std::ptrdiff_t>(y) * w + b.x0);
          }
        });
      }
      EXPECT_TRUE(banded == want);
    }
  }
}

TEST(ChangedMarks, AMovingMarkCostsItsOldAndNewBoxAndMarksThatStayCostNothing) {
  const Rect picture = LetterboxRect(3840, 2160);
  const OverlayMark panel{MarkShape::kPanel, 10, 10, 100, 20, 0x202020, {}};
  const OverlayMark star{MarkShape::kStar, 100, 100, 14, 0, 0xFF0000, {}};
  OverlayMark moved = star;
  moved.x = 500;
  moved.y = 300;
  DirtyBoxes dirty;
  dirty.Clear(3840, 2160);
  AddChangedMarks({panel, star}, {panel, star}, picture, dirty);
  EXPECT_TRUE(dirty.empty());
  // Goes on with the same DirtyBoxes without a Clear, which works because the unchanged marks left
  // it empty.
  AddChangedMarks({panel, star}, {panel, moved}, picture, dirty);
  ASSERT_EQ(dirty.boxes().size(), 2u);
  const auto area = [&](const OverlayMark& m) {
    const OutputBox b = MarkBounds(m, picture.w, picture.h);
    return static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0);
  };
  // The plain sum holds only while the two boxes don't overlap and neither has been widened; the
  // unchanged panel adds nothing to it.
  EXPECT_EQ(dirty.Area(), area(star) + area(moved));
}

}  // namespace
}  // namespace tob::hosts
