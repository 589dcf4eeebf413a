/*
 * Replays records as pen movements and stamps on the screen. PlotDrawing decodes each record,
 * stores its parameters in the drawing state and, unless it is a mere setting, calls Step at the
 * cursor. Step brings the line style up to date, carries out the command, and then may draw a
 * brush line from the previous point to the current one. Brushes work by repeating a whole line,
 * box or circle at each element's offset. Much of the state outlives a drawing, so the order of
 * records, and of drawings, affects the result.
 */
#include "artplot/plotter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "artplot/brush_shape.h"
#include "artplot/density_table.h"
#include "artplot/wait_seconds.h"

namespace tob::artplot {
namespace {

constexpr int kMaxX = kScreenWidth - 1;
constexpr int kMaxY = kScreenHeight - 1;
constexpr uint16_t kSolid = 0xFFFF;

// Offsets that can bring a span [lo_base, hi_base] (at offset 0) onto [0, limit].
OffsetWindow VisibleOffsets(int lo_base, int hi_base, int limit) {
  // A span of 100..120 with limit 639 gives offsets -120..539: at -120 its right end touches 0, at
  // 539 its left end touches 639.
  return {-hi_base, limit - lo_base};
}

bool OffOneSide(int a, int b, int limit) { return (a < 0 && b < 0) || (a > limit && b > limit); }

// Lines and boxes longer than this come only from a bad file; they are cut down to the
// screen's surroundings first, since the screen walks every pixel of a line, seen or not.
constexpr int kLongSpan = 4096;

// Cuts the line to the rectangle just around the screen (Liang-Barsky); false when it misses.
bool ClipToScreenSurroundings(double& x1, double& y1, double& x2, double& y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0, t1 = 1;
  // One p, q pair for each edge: left, right, top, bottom. The edges lie one pixel outside the
  // screen, so the cut ends are not seen. A level line from x -10000 to 10000 gets t0 = 9999/20000
  // and t1 = 10640/20000, which cuts it to -1..640.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 + 1, kScreenWidth - x1, y1 + 1, kScreenHeight - y1};
  for (int k = 0; k < 4; ++k) {
    // The line runs parallel to this edge, so there is no crossing to divide for; it is either
    // wholly outside or not limited by this edge.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    // A negative p means the line is entering through this edge, which can only raise the start;
    // otherwise it is leaving, which can only lower the end.
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both ends are computed from the old start, which the next two lines overwrite.
  const double ox = x1, oy = y1;
  x1 = ox + t0 * dx;
  y1 = oy + t0 * dy;
  x2 = ox + t1 * dx;
  y2 = oy + t1 * dy;
  return true;
}

// The screen clips too; skipping what lies wholly off one side keeps wild coordinates cheap.
void DrawLine(Screen& screen, int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  if (OffOneSide(x1, x2, kMaxX) || OffOneSide(y1, y2, kMaxY)) return;
  if (std::abs(x2 - x1) > kLongSpan || std::abs(y2 - y1) > kLongSpan) {
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (!ClipToScreenSurroundings(ax, ay, bx, by)) return;
    x1 = static_cast<int>(std::lround(ax));
    y1 = static_cast<int>(std::lround(ay));
    x2 = static_cast<int>(std::lround(bx));
    y2 = static_cast<int>(std::lround(by));
  }
  screen.Line(x1, y1, x2, y2, colour, style);
}

void DrawBox(Screen& screen, int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  if (OffOneSide(x1, x2, kMaxX) || OffOneSide(y1, y2, kMaxY)) return;
  if (std::abs(x2 - x1) > kLongSpan || std::abs(y2 - y1) > kLongSpan) {
    // Corners moved to just outside the screen leave the visible outline as it was.
    x1 = std::clamp(x1, -1, kScreenWidth);
    x2 = std::clamp(x2, -1, kScreenWidth);
    y1 = std::clamp(y1, -1, kScreenHeight);
    y2 = std::clamp(y2, -1, kScreenHeight);
  }
  screen.Box(x1, y1, x2, y2, colour, style);
}

// Brushes and dots wider than this are a bad file's: nothing drawn with them would differ
// on a 640 x 350 screen in any way a drawing could want, and each size step costs a square.
constexpr int kMaxBrushSize = 255;
// The sign is kept, so a negative size is not turned into a positive brush.
int BoundedSize(int size) { return std::clamp(size, -kMaxBrushSize, kMaxBrushSize); }

void AdvanceStagger(DrawingState& s) {
  // A negative density flips the offset between 0 and the step for each element: -50 has step 1,
  // so the offsets run 0, 1, 0, 1. The flip carries on from one stamp or line to the next. Other
  // densities leave the offset as it stands.
  if (s.density < 0) s.stagger_offset = s.stagger_offset != 0 ? 0 : s.stagger_step;
}

// Draws a filled disc pixel by pixel. Size 3 tests offsets -1..2 against 1.1, which leaves the
// centre and its four direct neighbours: a diagonal one scores 1.765.
void StampDot(Screen& screen, const DrawingState& s, int x, int y) {
  const int size = BoundedSize(s.dot_size);
  const int k0 = -(size / 2);
  const int k1 = size + k0;
  const float r2 = DiscRadiusSquared(size, 0.21f);
  // The offsets are cut to the screen before the loops, so a dot far outside runs no pixel tests.
  const int i_lo = std::max(k0, -x), i_hi = std::min(k1, kMaxX - x);
  const int j_lo = std::max(k0, -y), j_hi = std::min(k1, kMaxY - y);
  for (int i = i_lo; i <= i_hi; ++i)
    for (int j = j_lo; j <= j_hi; ++j)
      if (InsideDisc(i, j, r2)) screen.SetPixel(x + i, y + j, s.colour);
}

void StampCircles(Screen& screen, DrawingState& s, int x, int y) {
  const int radius = s.circle_radius;
  // A zero denominator or a negative radius has no circle to draw.
  if (s.aspect_denominator == 0 || radius < 0) return;
  // The cast keeps the fraction: 46/60 gives about 0.767, where integer division would give 0.
  const double aspect = static_cast<double>(s.aspect_numerator) / s.aspect_denominator;
  const OffsetWindow wi = VisibleOffsets(x - radius, x + radius, kMaxX);
  const OffsetWindow wj = VisibleOffsets(y - radius, y + radius, kMaxY);
  ForEachBrushElement(
      s.brush_shape, BoundedSize(s.brush_size),
      DiscRadiusSquared(BoundedSize(s.brush_size), 0.214f), wi, wj, [&](int i, int j) {
        const int cx = x + i, cy = y + j;
        // Needed despite the windows, because shapes 2..5 ignore them and visit every element.
        if (cx + radius < 0 || cx - radius > kMaxX || cy + radius < 0 || cy - radius > kMaxY)
          return;
        screen.Ellipse(cx, cy, radius, s.colour, aspect);
      });
}

void StampBoxes(Screen& screen, DrawingState& s, int x, int y) {
  const int bw = s.box_width, bh = s.box_height;
  // The box size may be negative and then extends left or up from the point, so the span's ends
  // are put in order first.
  const OffsetWindow wi = VisibleOffsets(x + std::min(0, bw), x + std::max(0, bw), kMaxX);
  const OffsetWindow wj = VisibleOffsets(y + std::min(0, bh), y + std::max(0, bh), kMaxY);
  const int shape = s.brush_shape;
  ForEachBrushElement(
      shape, BoundedSize(s.brush_size), DiscRadiusSquared(BoundedSize(s.brush_size), 0.214f), wi,
      wj, [&](int i, int j) {
        if (IsStaggeredShape(shape)) AdvanceStagger(s);
        const int d = s.stagger_offset;
        switch (shape) {
          case 2:
            // The offset is added once to the near edge and twice to the far one, so the box both
            // shifts and widens: x 100, width 10 and offset 2 give 102..114.
            DrawBox(screen, x + d, y + j, x + d + d + bw, y + j + bh, s.colour, s.line_style);
            break;
          case 3:
            DrawBox(screen, x + i, y + d, x + i + bw, y + d + d + bh, s.colour, s.line_style);
            break;
          case 4:
          case 5:
            DrawBox(screen, x + i + d, y + j, x + i + d + d + bw, y + j + bh, s.colour,
                    s.line_style);
            break;
          default:
            DrawBox(screen, x + i, y + j, x + i + bw, y + j + bh, s.colour, kSolid);
            break;
        }
      });
}

// The thick line from the previous point P to C with the current brush.
void BrushLine(Screen& screen, DrawingState& s, int px, int py, int cx, int cy) {
  // The line's bounding box serves as the span, so the windowed shapes skip only copies that lie
  // wholly off one side.
  const OffsetWindow wi = VisibleOffsets(std::min(px, cx), std::max(px, cx), kMaxX);
  const OffsetWindow wj = VisibleOffsets(std::min(py, cy), std::max(py, cy), kMaxY);
  const int shape = s.brush_shape;
  // The whole line is drawn once per element: shape 6 with size 3 has offsets -1..1 both ways and
  // draws nine parallel lines.
  ForEachBrushElement(
      shape, BoundedSize(s.brush_size), DiscRadiusSquared(BoundedSize(s.brush_size), 0.21f), wi, wj,
      [&](int i, int j) {
        if (IsStaggeredShape(shape)) {
          AdvanceStagger(s);
          const int d = s.stagger_offset;
          // Shape 2 moves its elements sideways, shape 3 down, the diagonals
          // sideways.
          const int dx = shape == 3 ? i : i + d;
          const int dy = shape == 3 ? d : j;
          DrawLine(screen, px + dx, py + dy, cx + dx, cy + dy, s.colour, s.line_style);
        } else {
          DrawLine(screen, px + i, py + j, cx + i, cy + j, s.colour, kSolid);
        }
      });
}

// The step as a whole, with the code as a plain int (a command record of -32768 has code 32768,
// which no command uses).
void Step(Machine& machine, Plotter& plotter, int code, int x, int y) {
  DrawingState& s = plotter.state;
  Screen& screen = machine.screen();

  // The table is consulted only when the density has changed. The sign is dropped for the lookup
  // and matters only to AdvanceStagger. A density that is not in the table keeps the old style and
  // step, but is still remembered so that it is not looked up again.
  if (s.density != s.remembered_density) {
    DensityRow row;
    if (LookUpDensity(std::abs(static_cast<int>(s.density)), row)) {
      s.line_style = row.line_style;
      s.stagger_step = row.stagger_step;
    }
    s.remembered_density = s.density;
  }

  switch (code) {
    case 13:
      StampDot(screen, s, x, y);
      break;
    case 32:
      if (s.pen == kPenUp) {
        s.pen = kPenDown;
        // Starting the segment here keeps the pen from drawing a line from wherever it last
        // stopped, and makes the movement check below return at once.
        s.previous_x = static_cast<int16_t>(x);
        s.previous_y = static_cast<int16_t>(y);
      } else {
        s.pen = kPenUp;
      }
      break;
    case 60:
      if (!s.connect) {
        s.connect = true;
        s.previous_x = static_cast<int16_t>(x);
        s.previous_y = static_cast<int16_t>(y);
      } else {
        s.connect = false;
      }
      // Set on opening and closing alike. On opening, the previous point is this one, so the
      // segment waits for the next movement; on closing, the line from the previous point to here
      // is drawn below.
      s.pen = kPenOneSegment;
      break;
    case 62:
      // Joins this point to the last one drawn to, and only while a connection is open.
      if (s.connect) s.pen = kPenOneSegment;
      break;
    case 73:
      StampCircles(screen, s, x, y);
      break;
    case 77:
      s.colour = static_cast<int16_t>(screen.GetPixel(x, y));
      break;
    case 80:
      screen.FloodFill(x, y, s.fill_colour, s.border_colour);
      break;
    case 82:
      StampBoxes(screen, s, x, y);
      break;
    case 280:
      screen.TiledFill(x, y, s.tile_number, s.border_colour);
      break;
    case 290:
      // The pause is in tenths: 15 waits 1.5 seconds.
      WaitSeconds(machine, static_cast<float>(s.pause) / 10.0f);
      break;
    default:
      if (code >= 48 && code <= 57) s.colour = static_cast<int16_t>(code - 48);
      // Codes 65..70 continue the colours after 48..57: 57 gives 9, 65 gives 10 and 70 gives 15.
      if (code >= 65 && code <= 70) s.colour = static_cast<int16_t>(code - 55);
      break;
  }

  if (x == s.previous_x && y == s.previous_y) return;
  // Returns without moving the previous point, so it stays at the end of the last segment while
  // the pen is up. Command 62 relies on this to join across skipped points.
  if (s.pen == kPenUp) return;
  BrushLine(screen, s, s.previous_x, s.previous_y, x, y);
  // Lifts the pen after a single segment (8) but leaves a pen that is fully down (15).
  if (s.pen < kPenDown) s.pen = kPenUp;
  s.previous_x = static_cast<int16_t>(x);
  s.previous_y = static_cast<int16_t>(y);
}

}  // namespace

void ResetDrawingState(Plotter& plotter, int16_t& error_code) {
  error_code = 0;
  DrawingState& s = plotter.state;
  s.colour = 15;
  s.pen = kPenUp;
  s.connect = false;
  s.brush_shape = 6;
  s.box_width = plotter.defaults.DefaultBoxWidth;
  s.box_height = plotter.defaults.DefaultBoxHeight;
  // If 100 still stands at the next Step and differs from the remembered density, the lookup there
  // also brings the stagger step back to 0.
  s.density = 100;
  s.line_style = 0xFFFF;
  s.aspect_numerator = 46;
  s.aspect_denominator = 60;
}

void PlotStep(Machine& machine, Plotter& plotter, int16_t code, int16_t x, int16_t y) {
  Step(machine, plotter, code, x, y);
}

void PlotDrawing(Machine& machine, Plotter& plotter, int16_t& first, int16_t& last,
                 const RecordArray& records, int16_t& error_code) {
  ResetDrawingState(plotter, error_code);
  DrawingState& s = plotter.state;
  const int size = static_cast<int>(records.size());
  auto operand = [&](int index) { return index >= 0 && index < size ? records[index] : Record{}; };

  // The upper limit last is tested at the bottom of the loop, so one record is replayed even when
  // first is beyond it; only the array bounds are tested here.
  for (int i = first; i >= 0 && i < size; ++i) {
    const Record r = records[i];
    if (r.x >= 0) {
      // Commands carry no position of their own, so each point is kept as the place where the
      // commands after it act.
      s.cursor_x = r.x;
      s.cursor_y = r.y;
      Step(machine, plotter, 0, r.x, r.y);
    } else {
      const int code = -static_cast<int>(r.x);
      bool step = true;
      switch (code) {
        case 1:
          // A record with x = -1 does nothing at all: no drawing and no change of state.
          step = false;
          break;
        case 13:
          s.dot_size = r.y;
          break;
        case 32:
        case 60:
        case 62:
        case 82:
          s.brush_size = r.y;
          break;
        case 73: {
          s.brush_size = r.y;
          s.circle_radius = operand(i + 1).x;
          const Record aspect = operand(i + 2);
          s.aspect_numerator = aspect.x;
          s.aspect_denominator = aspect.y;
          // Steps over the operands so that they are not replayed as points. The records (-73, 3),
          // (20, 0), (46, 60) stamp circles of radius 20 with brush size 3 and aspect 46/60.
          i += 2;
          break;
        }
        case 77:
          s.colour = r.y;
          break;
        case 80: {
          const Record colours = operand(i + 1);
          s.fill_colour = colours.x;
          s.border_colour = colours.y;
          i += 1;
          break;
        }
        case 280: {
          const Record tile = operand(i + 1);
          s.tile_number = tile.x;
          s.border_colour = tile.y;
          i += 1;
          break;
        }
        case 247:
          s.box_width = r.y;
          // Settings skip Step, so they draw nothing and leave the pen and previous point alone;
          // the new value counts from the next record that does step.
          step = false;
          break;
        case 248:
          s.box_height = r.y;
          step = false;
          break;
        case 249:
          s.brush_shape = r.y;
          step = false;
          break;
        case 250:
          s.density = r.y;
          step = false;
          break;
        case 285:
          s.reserved_setting = r.y;
          step = false;
          break;
        case 290:
          s.pause = r.y;
          break;
        default:
          // Colour codes need no parameter and are handled in Step. An unknown code steps too, so
          // with the pen down it can still draw to the cursor.
          break;
      }
      if (step) Step(machine, plotter, code, s.cursor_x, s.cursor_y);
    }
    machine.ServePeriodic();
    // Compared with >= because operands may carry i past last: a circle command at 5 ends with i =
    // 7.
    if (i >= last) break;
  }
  first = last;
}

}  // namespace tob::artplot
