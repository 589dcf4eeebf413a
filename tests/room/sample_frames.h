#pragma once
// One filled-in frame of every kind, every field off its default: for the frames' tests and the
// check of the page's module.
#include <vector>

#include "room/room_frames.h"

namespace tob::room {

inline std::vector<Frame> OneOfEach() {
  Mark mark{4, -3, 350, 12, -1, 0xFFAA00, "RED"};
  Waiting waiting{7, {{{0x00, 0x48}, "Up"}, {{'y'}, "Yes"}}, {'y'}, {{"Play again?"}}, "GREEN"};
  return {
      MakeHello("Grandma \xC3\xA9", std::vector<uint8_t>(16, 0xA5)),
      Batch{{{EncodeFrame(Notice{0, "a"})}, {EncodeFrame(Key{13})}}},
      Notice{1, "Not your turn"},
      Screen{640, 350},
      Palette{{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
      PictureBox{8, 14, 3, 2, 0, {0x12, 0x30, 0xFF, 0xE0}},
      PictureDone{0xDEADBEEF, 123456},
      AidMarks{1, {mark, mark}},
      waiting,
      Tones{{{10, 440, 250000, 5000}, {0xFFFFFFFF, 0, 1, 0}}},
      Seats{{{0, 255, "Ann"}, {1, 3, "Bob"}}},
      Rows{{{24, {'I', 't', 0xDB}}, {25, {}}}},
      ColourSwaps{{{0x00AA00, 0x0055FF}, {0xFF0000, 0xB3630F}}},
      Key{0x1C0D},
      Pointer{-1, 349, 3},
      Choice{{0x00, 0x3B}},
      SeatClaim{255},
      AidsOn{0x25},
  };
}

}  // namespace tob::room
