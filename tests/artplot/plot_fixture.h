#pragma once
// Plots records on a headless machine and draws the expected picture with the screen's own
// primitives on a second one, so a test states which lines, boxes and pixels a drawing makes.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "artplot/plotter.h"
#include "hosts/headless/headless_host.h"

namespace tob::artplot::plotting {

inline Record Cmd(int code, int parameter = 0) {
  return Record{static_cast<int16_t>(-code), static_cast<int16_t>(parameter)};
}
inline Record At(int x, int y) { return Record{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

class PlotTest : public ::testing::Test {
 protected:
  PlotTest() {
    plotted.machine.screen().SetGraphicsMode(0, 0);
    expected.machine.screen().SetGraphicsMode(0, 0);
  }

  // Plots the records as the game does: record 0 is (0, 0), then first = 0, last = count.
  void Plot(std::initializer_list<Record> records) {
    RecordArray array(1);
    array.insert(array.end(), records.begin(), records.end());
    int16_t first = 0;
    int16_t last = static_cast<int16_t>(records.size());
    int16_t error_code = 5;
    PlotDrawing(plotted.machine, plotter, first, last, array, error_code);
    EXPECT_EQ(first, last);
    EXPECT_EQ(error_code, 0);
  }

  Screen& want() { return expected.machine.screen(); }

  // The number of pixels where the plotted page differs from the expected one.
  int Differences() {
    const uint8_t* a = plotted.machine.screen().page_pixels(0);
    const uint8_t* b = expected.machine.screen().page_pixels(0);
    int n = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) n += a[i] != b[i];
    return n;
  }
  int CountColour(int colour) {
    const uint8_t* a = plotted.machine.screen().page_pixels(0);
    int n = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) n += a[i] == colour;
    return n;
  }

  headless::HeadlessMachine plotted;
  headless::HeadlessMachine expected;
  Plotter plotter;
};

}  // namespace tob::artplot::plotting
