// The plotter's rules: pen, connect mode, brushes, densities and stagger, colours, fills.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "artplot/brush_shape.h"
#include "plot_fixture.h"

namespace tob::artplot {
namespace {

using plotting::At;
using plotting::Cmd;
using plotting::PlotTest;

TEST_F(PlotTest, PenTogglesBetweenDrawingAndMoving) {
  Plot({At(100, 100), Cmd(32, 1), At(200, 100), At(200, 150), Cmd(32, 1), At(50, 50)});
  want().Line(100, 100, 200, 100, 15);
  want().Line(200, 100, 200, 150, 15);
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(plotter.state.pen, kPenUp);
  EXPECT_EQ(plotter.state.previous_x, 200) << "a move with the pen up leaves the previous point";
}

TEST_F(PlotTest, ConnectModeDrawsFromTheAnchorThenJoinsToTheCursor) {
  // 60 at A, points B, C, D, then 62 at D: A-B (the first movement lifts the pen), then B-D.
  Plot({At(100, 100), Cmd(60, 1), At(200, 100), At(200, 200), At(100, 200), Cmd(62, 1)});
  want().Line(100, 100, 200, 100, 15);
  want().Line(200, 100, 100, 200, 15);
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(plotter.state.pen, kPenUp);
  EXPECT_TRUE(plotter.state.connect);
}

TEST_F(PlotTest, ArmedSegmentSurvivesAPointAtThePreviousPoint) {
  Plot({At(100, 100), Cmd(60, 1), At(100, 100), At(150, 120)});
  want().Line(100, 100, 150, 120, 15);
  EXPECT_EQ(Differences(), 0);
}

TEST_F(PlotTest, JoinWithoutConnectModeDoesNothing) {
  Plot({At(100, 100), Cmd(62, 1), At(150, 120)});
  EXPECT_EQ(Differences(), 0);
}

TEST_F(PlotTest, SecondConnectTurnsTheModeOffButStillArmsOneSegment) {
  Plot({At(10, 10), Cmd(60, 1), At(20, 10), Cmd(60, 1), At(30, 10), At(40, 10)});
  want().Line(10, 10, 20, 10, 15);
  want().Line(20, 10, 30, 10, 15);
  EXPECT_EQ(Differences(), 0);
  EXPECT_FALSE(plotter.state.connect);
}

// Brush line elements as offsets from both ends, for shapes with a solid style.
TEST_F(PlotTest, BrushShapesDrawTheirElementsAndSizeThreeUsesTheThreshold) {
  using Offsets = std::vector<std::pair<int, int>>;
  const struct {
    int shape, size;
    Offsets offsets;
  } cases[] = {
      {1, 3, {{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}}},  // a plus sign: (1, 1) fails 1.1
      {1, 1, {{0, 0}}},                                    // r2 = 0.21 keeps only the middle
      {1,
       4,
       {{-2, 0},
        {-1, -1},
        {-1, 0},
        {-1, 1},
        {0, -1},
        {0, 0},
        {0, 1},
        {1, -1},
        {1, 0},
        {1, 1},
        {2, 0}}},
      {6, 1, {{0, 0}}},
      {6, 2, {{-1, -1}, {-1, 0}, {0, -1}, {0, 0}}},
      {7, 2, {{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}}},
      {2, 3, {{0, -1}, {0, 0}, {0, 1}}},
      {3, 4, {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}}},
      {4, 3, {{-1, 1}, {0, 0}, {1, -1}}},
      {5, 3, {{-1, -1}, {0, 0}, {1, 1}}},
      {8, 3, {}},
  };
  for (const auto& c : cases) {
    plotted.machine.screen().ClearPage(0);
    want().ClearPage(0);
    Plot({Cmd(249, c.shape), At(100, 100), Cmd(32, c.size), At(300, 160), Cmd(32, c.size)});
    for (auto [i, j] : c.offsets) want().Line(100 + i, 100 + j, 300 + i, 160 + j, 15);
    EXPECT_EQ(Differences(), 0) << "shape " << c.shape << " size " << c.size;
  }
}

TEST_F(PlotTest, DotStampsARoundDotWithTheSizeThreeThreshold) {
  const struct {
    int size, pixels;
  } cases[] = {{1, 1}, {2, 3}, {3, 5}, {4, 11}, {0, 0}};  // size 2: 0.765 < 0.84 keeps (1, 0)
  for (const auto& c : cases) {
    plotted.machine.screen().ClearPage(0);
    Plot({At(50, 50), Cmd(13, c.size)});
    EXPECT_EQ(CountColour(15), c.pixels) << "dot size " << c.size;
    EXPECT_EQ(plotted.machine.screen().GetPixel(50, 50), c.size > 0 ? 15 : 0);
  }
}

TEST_F(PlotTest, NegativeDensityStaggersNeighbouringElementsFromTheKeptOffset) {
  // Density -50: style 0xAAAA, stagger step 1; the offset alternates before each of the three
  // lines of shape 2, starting from its kept value 0: 1, 0, 1; the next line goes on with 0, 1, 0.
  Plot({Cmd(250, -50), Cmd(249, 2), At(100, 100), Cmd(32, 3), At(200, 100), At(200, 150)});
  for (auto [j, d] : {std::pair{-1, 1}, {0, 0}, {1, 1}})
    want().Line(100 + d, 100 + j, 200 + d, 100 + j, 15, 0xAAAA);
  for (auto [j, d] : {std::pair{-1, 0}, {0, 1}, {1, 0}})
    want().Line(200 + d, 100 + j, 200 + d, 150 + j, 15, 0xAAAA);
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(plotter.state.stagger_offset, 0);
}

TEST_F(PlotTest, PositiveDensityKeepsTheStaggerOffsetAndAnUnlistedDensityKeepsTheStyle) {
  plotter.state.stagger_offset = 2;
  Plot({Cmd(250, 20), At(10, 10), Cmd(250, 45), Cmd(249, 3), Cmd(32, 2), At(300, 10)});
  // Style 0x8888 of density 20; shape 3 elements moved down by the kept offset 2.
  want().Line(9, 12, 299, 12, 15, 0x8888);
  want().Line(10, 12, 300, 12, 15, 0x8888);
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(plotter.state.line_style, 0x8888);
  EXPECT_EQ(plotter.state.remembered_density, 45);
}

TEST_F(PlotTest, ResetStartsEveryPlottingSolidAtDensityHundred) {
  Plot({Cmd(250, 10), At(0, 0)});
  EXPECT_EQ(plotter.state.line_style, 0x8080);
  plotter.defaults = {6, 7};
  Plot({At(20, 20), Cmd(32, 1), At(120, 20)});
  want().Line(20, 20, 120, 20, 15);
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(plotter.state.box_width, 6);
  EXPECT_EQ(plotter.state.box_height, 7);
  EXPECT_EQ(plotter.state.stagger_step, 0);
}

TEST_F(PlotTest, BoxStampsFollowTheShapeTable) {
  // Shape 1 size 3: five solid boxes of the default size, the plus sign again.
  plotter.defaults = {4, 2};
  Plot({Cmd(249, 1), At(100, 100), Cmd(82, 3)});
  for (auto [i, j] : {std::pair{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}})
    want().Box(100 + i, 100 + j, 104 + i, 102 + j, 15);
  EXPECT_EQ(Differences(), 0);

  // Shape 2 with density -20 (style 0x8888, step 2): the offset moves the corner and widens
  // the box: corner (x + d, y + j), width d + box width.
  plotted.machine.screen().ClearPage(0);
  want().ClearPage(0);
  Plot({Cmd(250, -20), Cmd(249, 2), Cmd(247, 10), Cmd(248, 5), At(200, 200), Cmd(82, 2)});
  for (auto [j, d] : {std::pair{-1, 2}, {0, 0}})
    want().Box(200 + d, 200 + j, 200 + d + d + 10, 200 + j + 5, 15, 0x8888);
  EXPECT_EQ(Differences(), 0);
}

TEST_F(PlotTest, CircleStampConsumesItsTwoOperandRecords) {
  Plot({Cmd(249, 3), At(300, 150), Cmd(32, 1), Cmd(73, 2), At(20, 0), At(60, 46)});
  // Shape 3 size 2: elements at i = -1 and 0; the pen is down, but the operands are no points.
  want().Ellipse(299, 150, 20, 15, 60.0 / 46.0);
  want().Ellipse(300, 150, 20, 15, 60.0 / 46.0);
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(plotter.state.circle_radius, 20);
  EXPECT_EQ(plotter.state.cursor_x, 300);
}

TEST_F(PlotTest, FloodFillUsesItsOperandAndTheTiledFillGoesToTheScreen) {
  want().Box(100, 100, 200, 150, 7);
  plotted.machine.screen().Box(100, 100, 200, 150, 7);
  Plot({At(150, 120), Cmd(32, 1), Cmd(80), At(12, 7)});
  want().FloodFill(150, 120, 12, 7);
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(plotter.state.fill_colour, 12);

  plotted.machine.screen().ClearPage(0);
  want().ClearPage(0);
  Plot({At(300, 300), Cmd(280), At(3, 9)});
  want().TiledFill(300, 300, 3, 9);
  EXPECT_EQ(Differences(), 0);
  EXPECT_EQ(plotter.state.tile_number, 3);
  EXPECT_EQ(plotter.state.border_colour, 9);
}

TEST_F(PlotTest, ColourCommandsIgnoreTheirParameter) {
  for (int c = 0; c < 16; ++c) {
    const int code = c <= 9 ? 48 + c : 55 + c;
    Plot({Cmd(code, 99)});
    EXPECT_EQ(plotter.state.colour, c) << "code " << code;
  }
  Plot({Cmd(52, 1), Cmd(2, 5), Cmd(999, 3)});
  EXPECT_EQ(plotter.state.colour, 4) << "unknown codes change nothing";
}

TEST_F(PlotTest, PickTakesTheColourUnderTheCursorNotTheParameter) {
  plotted.machine.screen().SetPixel(50, 50, 4);
  want().SetPixel(50, 50, 4);
  Plot({At(50, 50), Cmd(32, 1), Cmd(77, 12), At(80, 50)});
  want().Line(50, 50, 80, 50, 4);
  EXPECT_EQ(Differences(), 0);
}

TEST_F(PlotTest, ReplayCoversFirstToLastAndAtLeastOneRecord) {
  RecordArray records = {At(0, 0), Cmd(52), Cmd(53), Cmd(54)};
  int16_t error_code = 1;
  int16_t first = 3, last = 1;  // first > last still replays record 3
  PlotDrawing(plotted.machine, plotter, first, last, records, error_code);
  EXPECT_EQ(plotter.state.colour, 6);
  EXPECT_EQ(first, 1);
  first = 1;
  last = 2;
  PlotDrawing(plotted.machine, plotter, first, last, records, error_code);
  EXPECT_EQ(plotter.state.colour, 5);
  // A last beyond the array and a fill whose operand is missing stop safely.
  records.push_back(Cmd(80));
  first = 0;
  last = 900;
  PlotDrawing(plotted.machine, plotter, first, last, records, error_code);
  EXPECT_EQ(first, 900);
  EXPECT_EQ(plotter.state.fill_colour, 0);
}

TEST_F(PlotTest, HugeBrushesFarFromTheScreenFinishAtOnce) {
  // Unbounded, each of these would visit a billion elements or walk 30000-pixel lines by the
  // hundred thousand; none of them can reach the screen.
  Plot({At(30000, 30000), Cmd(32, 32767), At(30001, 30000), Cmd(13, 32767), Cmd(247, 32767),
        Cmd(249, 1), Cmd(82, 32767), Cmd(249, 7), At(30000, 32000), Cmd(73, 32767), At(100, 0),
        At(1, 1)});
  EXPECT_EQ(Differences(), 0);
}

TEST_F(PlotTest, LongLinesThroughTheScreenKeepTheirVisiblePart) {
  Plot(
      {At(0, 175), Cmd(32, 1), At(32000, 175), Cmd(32, 1), At(320, 0), Cmd(32, 1), At(320, 32000)});
  want().Line(0, 175, 639, 175, 15);
  want().Line(320, 0, 320, 349, 15);
  EXPECT_EQ(Differences(), 0);
}

}  // namespace
}  // namespace tob::artplot
