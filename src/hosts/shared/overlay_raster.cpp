/*
 * Turns marks placed in page pixels into output pixels at whatever size the picture has. Each
 * drawing call works out the scale, skips the marks whose box misses the part being drawn, and
 * draws the rest in list order, so a later mark covers an earlier one. Symbols and rings are
 * tested at the centre of each output pixel, and all writing goes through one clipped canvas. The
 * box functions serve both the skipping and the bounds given to hosts, so a box must cover all
 * that its drawing function writes, halo and edges included.
 */
#include "hosts/shared/overlay_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/screen/ega.h"
#include "platform/screen/screen.h"

namespace tob::hosts {
namespace {

// The two factors usually differ: a 1280 x 960 picture has sx = 2 but sy = 960 / 350, about 2.74.
struct Scale {
  double sx, sy;  // output pixels per page pixel
};

// A point relative to a symbol's centre, in units of half its width; v grows downwards, as the
// rows do.
struct Point2 {
  double u, v;
};

// A five-pointed star and a triangle as polygons in the unit box, pointing up.
const std::array<Point2, 10>& StarPolygon() {
  // Built once, at the first call. The points lie 36 degrees apart, starting at the top, and
  // alternate between the outer and the inner radius; the 0.1 moves the star down so that it spans
  // about -0.9 to 0.91 and sits centred.
  static const std::array<Point2, 10> star = [] {
    std::array<Point2, 10> p{};
    for (int i = 0; i < 10; ++i) {
      const double r = i % 2 == 0 ? 1.0 : 0.42;
      const double a = -M_PI / 2 + i * M_PI / 5;
      p[i] = {r * std::cos(a), r * std::sin(a) + 0.1};
    }
    return p;
  }();
  return star;
}
constexpr std::array<Point2, 3> kTriangle = {Point2{0, -0.95}, {0.98, 0.8}, {-0.98, 0.8}};
// An arrow pointing up: its head, then its shaft.
constexpr std::array<Point2, 7> kArrowUp = {Point2{0, -1}, {0.8, -0.15},  {0.3, -0.15}, {0.3, 0.95},
                                            {-0.3, 0.95},  {-0.3, -0.15}, {-0.8, -0.15}};

template <std::size_t N>
bool InPolygon(const std::array<Point2, N>& poly, double u, double v) {
  // Counts the edges that cross the point's row to its right; an odd number means inside. For the
  // triangle and (0, 0), the slanted edges cross at about -0.53 and 0.53, so one lies to the
  // right. An edge with both ends at the same v fails the first test, which also keeps the
  // division from being by zero.
  bool inside = false;
  for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
    const Point2 a = poly[i], b = poly[j];
    if ((a.v > v) != (b.v > v) && u < (b.u - a.u) * (v - a.v) / (b.v - a.v) + a.u) {
      inside = !inside;
    }
  }
  return inside;
}

bool InShape(MarkShape shape, double u, double v) {
  switch (shape) {
    case MarkShape::kCircle:
      return u * u + v * v <= 1.0;
    case MarkShape::kSquare:
      return std::fabs(u) <= 0.82 && std::fabs(v) <= 0.82;
    case MarkShape::kDiamond:
      return std::fabs(u) + std::fabs(v) <= 1.0;
    case MarkShape::kTriangle:
      return InPolygon(kTriangle, u, v);
    case MarkShape::kStar:
      return InPolygon(StarPolygon(), u, v);
    case MarkShape::kPlus:
      return (std::fabs(u) <= 0.32 && std::fabs(v) <= 0.95) ||
             (std::fabs(v) <= 0.32 && std::fabs(u) <= 0.95);
    case MarkShape::kArrow:
      return InPolygon(kArrowUp, u, v);
    default:
      return false;
  }
}

// These shapes are centred on the mark's x, y and sized by w alone. The list must match the cases
// of InShape: a shape added just here would get a box but draw nothing.
bool IsSymbol(MarkShape shape) {
  return shape == MarkShape::kCircle || shape == MarkShape::kSquare ||
         shape == MarkShape::kDiamond || shape == MarkShape::kTriangle ||
         shape == MarkShape::kStar || shape == MarkShape::kPlus || shape == MarkShape::kArrow;
}

// A light halo around dark marks and a dark one around light marks keeps them readable on any
// square.
uint32_t HaloFor(uint32_t colour) {
  // Brightness with weights 3, 6 and 1 out of 10: pure red gives 76 and gets a white halo, yellow
  // gives 229 and gets a black one.
  const int r = (colour >> 16) & 255, g = (colour >> 8) & 255, b = colour & 255;
  return (r * 3 + g * 6 + b) / 10 < 128 ? 0xFFFFFF : 0x000000;
}

// The part of the picture being drawn: p_[0] is the picture's output pixel (clip_.x0, clip_.y0),
// and nothing outside clip_ is written.
class Canvas {
 public:
  Canvas(uint32_t* part, int pitch, const OutputBox& clip) : p_(part), pitch_(pitch), clip_(clip) {}
  void Put(int x, int y, uint32_t c) {
    if (x >= clip_.x0 && y >= clip_.y0 && x < clip_.x1 && y < clip_.y1) *At(x, y) = c;
  }
  void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
    // Clipping can turn a box inside out, so the empty test must come before the row fills, which
    // need start <= end.
    const OutputBox b = Clip({x0, y0, x1, y1});
    if (b.empty()) return;
    for (int y = b.y0; y < b.y1; ++y) std::fill(At(b.x0, y), At(b.x1, y), c);
  }
  // The part of a box that lies within what is drawn.
  OutputBox Clip(const OutputBox& b) const {
    return {std::max(b.x0, clip_.x0), std::max(b.y0, clip_.y0), std::min(b.x1, clip_.x1),
            std::min(b.y1, clip_.y1)};
  }

 private:
  uint32_t* At(int x, int y) {
    // Holds just for positions inside clip_, so callers clip or test first. With clip_ starting at
    // (100, 40) and a pitch of 64, (103, 42) is element 2 * 64 + 3 = 131.
    return p_ + static_cast<std::ptrdiff_t>(y - clip_.y0) * pitch_ + (x - clip_.x0);
  }
  uint32_t* p_;
  int pitch_;
  OutputBox clip_;
};

// A symbol's box in output pixels: as wide as high, w page pixels across.
OutputBox SymbolBox(const OverlayMark& m, Scale s, int halo) {
  // At least 2 output pixels, so that a symbol stays visible in a tiny picture. DrawSymbol works
  // out the same half and centre, and the two must stay alike. With x = 100, w = 16, sx = 2 and a
  // halo of 2, half is 16, cx is 201 and the box runs from 183 to 220.
  const double half = std::max(2.0, m.w * s.sx / 2.0);
  const double cx = (m.x + 0.5) * s.sx, cy = (m.y + 0.5) * s.sy;
  return {static_cast<int>(std::floor(cx - half)) - halo,
          static_cast<int>(std::floor(cy - half)) - halo,
          static_cast<int>(std::ceil(cx + half)) + halo + 1,
          static_cast<int>(std::ceil(cy + half)) + halo + 1};
}

// Both edges are rounded down from page positions, not a rounded width added to the left edge, so
// rectangles that touch on the page touch in the output, without gap or overlap.
OutputBox RectBox(const OverlayMark& m, Scale s) {
  return {static_cast<int>(std::floor(m.x * s.sx)), static_cast<int>(std::floor(m.y * s.sy)),
          static_cast<int>(std::floor((m.x + m.w) * s.sx)),
          static_cast<int>(std::floor((m.y + m.h) * s.sy))};
}

int HaloWidth(Scale s) { return std::max(1, static_cast<int>(std::lround(s.sx * 0.75))); }
int LineWidth(Scale s) { return std::max(2, static_cast<int>(std::lround(s.sx * 2.5))); }

void DrawSymbol(Canvas& canvas, const OverlayMark& m, Scale s) {
  const int halo = HaloWidth(s);
  const OutputBox box = canvas.Clip(SymbolBox(m, s, halo));
  const double half = std::max(2.0, m.w * s.sx / 2.0);
  const double cx = (m.x + 0.5) * s.sx, cy = (m.y + 0.5) * s.sy;
  // The halo is the same shape enlarged: dividing a point by grow tests it against the larger
  // outline. With half 16 and halo 2, grow is 1.125, so a point at 1.1 from a circle's centre
  // misses the circle but, at 0.98, falls in the halo.
  const double grow = (half + halo) / half;
  const uint32_t halo_colour = HaloFor(m.colour);
  // An arrow is tested in its own turned frame: the point turned back by its direction.
  const double turn = m.shape == MarkShape::kArrow ? (m.h % 8) * M_PI / 4 : 0;
  // For an arrow m.h is no height but a direction in eighths of a turn, clockwise from up. With 2,
  // the point du = 1, dv = 0 turns back to u = 0, v = -1, the arrow's tip, so it points right.
  const double c = std::cos(turn), sn = std::sin(turn);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      // Both axes are divided by the same half, taken from sx, so a circle stays round although sx
      // and sy differ.
      const double du = (x + 0.5 - cx) / half, dv = (y + 0.5 - cy) / half;
      const double u = du * c + dv * sn, v = -du * sn + dv * c;
      if (InShape(m.shape, u, v)) {
        canvas.Put(x, y, m.colour);
      } else if (InShape(m.shape, u / grow, v / grow)) {
        canvas.Put(x, y, halo_colour);
      }
    }
  }
}

void DrawOutline(Canvas& canvas, const OverlayMark& m, Scale s) {
  const OutputBox b = RectBox(m, s);
  const int t = LineWidth(s);
  const uint32_t edge = HaloFor(m.colour);
  // A thin contrasting edge on both sides of the band shows it on any colour.
  auto band = [&](int inset, int width, uint32_t c) {
    // A positive inset moves all four sides inwards, a negative one outwards.
    const int x0 = b.x0 + inset, y0 = b.y0 + inset, x1 = b.x1 - inset, y1 = b.y1 - inset;
    canvas.Fill(x0, y0, x1, y0 + width, c);
    canvas.Fill(x0, y1 - width, x1, y1, c);
    canvas.Fill(x0, y0, x0 + width, y1, c);
    canvas.Fill(x1 - width, y0, x1, y1, c);
  };
  band(-1, 1, edge);
  band(0, t, m.colour);
  band(t, 1, edge);
}

// A ring: a band of the mark's colour with a thin contrasting edge inside and out, so that it
// shows on any colour and reads as a frame, not as a filled symbol.
double RingRadius(const OverlayMark& m, Scale s) { return std::max(3.0, m.w * s.sx / 2.0); }

OutputBox RingBox(const OverlayMark& m, Scale s) {
  // The outer edge reaches one pixel past the radius; the second pixel is margin.
  const double r = RingRadius(m, s) + 2;
  const double cx = (m.x + 0.5) * s.sx, cy = (m.y + 0.5) * s.sy;
  return {static_cast<int>(std::floor(cx - r)), static_cast<int>(std::floor(cy - r)),
          static_cast<int>(std::ceil(cx + r)) + 1, static_cast<int>(std::ceil(cy + r)) + 1};
}

void DrawRing(Canvas& canvas, const OverlayMark& m, Scale s) {
  const OutputBox box = canvas.Clip(RingBox(m, s));
  const double outer = RingRadius(m, s);
  // With w = 20 and sx = 2, outer is 20 and the band 3 wide, so inner is 17; the thin edges cover
  // distances 16 to 17 and 20 to 21.
  const double inner =
      std::max(1.0, outer - std::max(2, static_cast<int>(std::lround(s.sx * 1.5))));
  const double cx = (m.x + 0.5) * s.sx, cy = (m.y + 0.5) * s.sy;
  const uint32_t edge = HaloFor(m.colour);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d >= inner && d <= outer) {
        canvas.Put(x, y, m.colour);
      } else if ((d >= inner - 1 && d < inner) || (d > outer && d <= outer + 1)) {
        canvas.Put(x, y, edge);
      }
    }
  }
}

void DrawText(Canvas& canvas, const OverlayMark& m, Scale s) {
  for (std::size_t i = 0; i < m.text.size(); ++i) {
    // The cast keeps character codes from 128 up from turning negative where char is signed.
    const uint8_t* glyph = Cp437Glyph8x14(static_cast<uint8_t>(m.text[i]));
    // Each cell is placed from the start of the text, so rounding does not add up along a long
    // line.
    const double left = (m.x + static_cast<double>(i) * kCellWidth) * s.sx;
    const double top = m.y * s.sy;
    const OutputBox cell =
        canvas.Clip({static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
                     static_cast<int>(std::floor(left + kCellWidth * s.sx)),
                     static_cast<int>(std::floor(top + kCellHeight * s.sy))});
    const int x0 = cell.x0, y0 = cell.y0, x1 = cell.x1, y1 = cell.y1;
    for (int y = y0; y < y1; ++y) {
      // Maps the pixel's centre back to a glyph row. The cell's edge was rounded down and may lie
      // before the true top, so the clamp keeps the index within the glyph; the column below does
      // the same.
      const int gy = std::clamp(static_cast<int>((y + 0.5 - top) / s.sy), 0, kCellHeight - 1);
      for (int x = x0; x < x1; ++x) {
        const int gx = std::clamp(static_cast<int>((x + 0.5 - left) / s.sx), 0, kCellWidth - 1);
        // The highest bit is the leftmost column. Clear bits write nothing, so the picture shows
        // through between the strokes.
        if (glyph[gy] & (0x80u >> gx)) canvas.Put(x, y, m.colour);
      }
    }
  }
}

// A text mark's size comes from its characters, whatever its own w and h hold, so a copy is given
// the real size.
OutputBox MarkBox(const OverlayMark& m, Scale s) {
  if (IsSymbol(m.shape)) return SymbolBox(m, s, HaloWidth(s));
  if (m.shape == MarkShape::kRing) return RingBox(m, s);
  if (m.shape == MarkShape::kText) {
    OverlayMark box = m;
    box.w = static_cast<int>(m.text.size()) * kCellWidth;
    box.h = kCellHeight;
    return RectBox(box, s);
  }
  OutputBox b = RectBox(m, s);
  if (m.shape == MarkShape::kOutline) b = {b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1};
  return b;
}

}  // namespace

void DrawOverlayMarks(const std::vector<OverlayMark>& marks, uint32_t* picture, int pitch,
                      int width, int height) {
  DrawOverlayMarksPart(marks, picture, pitch, width, height, OutputBox{0, 0, width, height});
}

void DrawOverlayMarksPart(const std::vector<OverlayMark>& marks, uint32_t* part, int pitch,
                          int width, int height, const OutputBox& box) {
  if (width <= 0 || height <= 0) return;
  const Scale s{static_cast<double>(width) / kScreenWidth,
                static_cast<double>(height) / kScreenHeight};
  // Cut to the picture as well as to the box, so a mark hanging over the page's edge cannot write
  // outside it.
  Canvas canvas(part, pitch,
                {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width),
                 std::min(box.y1, height)});
  for (const OverlayMark& m : marks) {
    if (canvas.Clip(MarkBox(m, s)).empty()) continue;
    if (IsSymbol(m.shape)) {
      DrawSymbol(canvas, m, s);
    } else if (m.shape == MarkShape::kOutline) {
      DrawOutline(canvas, m, s);
    } else if (m.shape == MarkShape::kPanel) {
      const OutputBox b = RectBox(m, s);
      canvas.Fill(b.x0, b.y0, b.x1, b.y1, m.colour);
    } else if (m.shape == MarkShape::kText) {
      DrawText(canvas, m, s);
    } else if (m.shape == MarkShape::kRing) {
      DrawRing(canvas, m, s);
    }
  }
}

void DrawOverlayMarksInOutput(const std::vector<OverlayMark>& marks, const Rect& picture,
                              const Region& box, uint32_t* part, int pitch) {
  if (marks.empty()) return;
  const Rect& p = picture;
  // The box within the picture, in the picture's own coordinates.
  const OutputBox in{std::max(box.x0, p.x) - p.x, std::max(box.y0, p.y) - p.y,
                     std::min(box.x1, p.x + p.w) - p.x, std::min(box.y1, p.y + p.h) - p.y};
  if (in.empty()) return;
  // Moves from the box's first pixel to the first one inside the picture. For a picture at x = 100
  // and a box starting at x = 80 on the same top row, in.x0 is 0 and the start is part + 20; the
  // bar's 20 pixels stay untouched.
  uint32_t* at =
      part + static_cast<std::ptrdiff_t>(in.y0 + p.y - box.y0) * pitch + (in.x0 + p.x - box.x0);
  DrawOverlayMarksPart(marks, at, pitch, p.w, p.h, in);
}

// A mark wholly off the picture gives a box whose ends may be reversed, so test it with empty()
// before using its width or height.
OutputBox MarkBounds(const OverlayMark& mark, int width, int height) {
  const Scale s{static_cast<double>(width) / kScreenWidth,
                static_cast<double>(height) / kScreenHeight};
  const OutputBox b = MarkBox(mark, s);
  return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, width), std::min(b.y1, height)};
}

OutputBox MarksBounds(const std::vector<OverlayMark>& marks, int width, int height) {
  const Scale s{static_cast<double>(width) / kScreenWidth,
                static_cast<double>(height) / kScreenHeight};
  // Starts inside out, so that the first mark's box replaces it; with no marks it stays that way
  // and counts as empty. The result is one box around all marks, gaps between them included.
  OutputBox all{width, height, 0, 0};
  for (const OverlayMark& m : marks) {
    const OutputBox b = MarkBox(m, s);
    all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
           std::max(all.y1, b.y1)};
  }
  return {std::max(all.x0, 0), std::max(all.y0, 0), std::min(all.x1, width),
          std::min(all.y1, height)};
}

}  // namespace tob::hosts
