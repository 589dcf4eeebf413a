#pragma once
// The plotter's one record for the whole run: the drawing state and the default box size.
#include <cstdint>

#include "artplot/drawing_file.h"

namespace tob::artplot {

// Pen values.
inline constexpr int16_t kPenUp = 0;
inline constexpr int16_t kPenDown = 15;
inline constexpr int16_t kPenOneSegment = 8;  // draw the next movement, then lift

// Fields marked "kept" are never reset and carry from one plotting to the next.
struct DrawingState {
  int16_t colour = 15;
  int16_t pen = kPenUp;
  bool connect = false;
  int16_t previous_x = 0, previous_y = 0;  // kept: start of the next segment
  int16_t cursor_x = 0, cursor_y = 0;      // kept: where command records act
  int16_t brush_size = 0;                  // kept
  int16_t dot_size = 0;                    // kept
  int16_t brush_shape = 6;
  int16_t box_width = 0, box_height = 0;  // reset from DrawingDefaults
  int16_t density = 100;
  uint16_t line_style = 0xFFFF;
  int16_t remembered_density = 0;  // kept: density the style was last chosen for
  int16_t stagger_step = 0;        // kept
  int16_t stagger_offset = 0;      // kept
  int16_t circle_radius = 0;       // kept
  int16_t aspect_numerator = 46;
  int16_t aspect_denominator = 60;
  int16_t fill_colour = 0, border_colour = 0;  // kept
  int16_t tile_number = 0;                     // kept
  int16_t pause = 0;                           // kept: tenths of a second
  int16_t reserved_setting = 0;                // kept: command 285, read by nothing
};

// The drawing library's state, passed to every plotting operation.
struct Plotter {
  DrawingState state;
  DrawingDefaults defaults;
};

}  // namespace tob::artplot
