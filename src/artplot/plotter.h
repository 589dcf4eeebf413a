#pragma once
// Replays stored drawings on the drawn page of the screen, in absolute screen pixels.
#include <cstdint>

#include "artplot/drawing_state.h"
#include "artplot/record.h"
#include "platform/machine.h"

namespace tob::artplot {

// Sets error_code to 0 and every reset field of the drawing state (colour 15, pen up, connect
// off, brush shape 6, box size from the defaults, density 100, solid style, aspect 46/60).
void ResetDrawingState(Plotter& plotter, int16_t& error_code);

// Resets the state (clearing error_code), then replays records first..last of records, at least
// one even when first > last, serving the machine's periodic event between steps. On return
// first == last. Indices outside the array end the replay; a command whose operand records lie
// beyond the array takes (0, 0) for them.
void PlotDrawing(Machine& machine, Plotter& plotter, int16_t& first, int16_t& last,
                 const RecordArray& records, int16_t& error_code);

// One replay step at (x, y): code 0 for a point record, else the command code with its
// parameters already stored in the state.
void PlotStep(Machine& machine, Plotter& plotter, int16_t code, int16_t x, int16_t y);

}  // namespace tob::artplot
