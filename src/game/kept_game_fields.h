#pragma once
// Every field of the game and of its libraries' records that a kept game holds, listed once for
// writing and reading alike, each with the bounds a reader holds it to. A field the game indexes
// with, or that names a file, gets bounds that keep it from reaching outside its table or its
// folder; the rest are plain numbers the game's rules treat as they come.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "game/game.h"
#include "platform/record/byte_record.h"

namespace tob::game::kept {

// Longest texts a record may carry (a name on the name line, a bottom-line message, a music
// phrase of the music file).
inline constexpr std::size_t kShortText = 80;
inline constexpr std::size_t kLineText = 256;
inline constexpr std::size_t kLongText = 65536;

class FieldWriter {
 public:
  explicit FieldWriter(RecordWriter& out) : out_(out) {}
  void I16(const int16_t& v, int = 0, int = 0) { out_.I16(v); }
  void I32(const int32_t& v) { out_.I32(v); }
  void I64(const int64_t& v) { out_.I64(v); }
  void F32(const float& v) { out_.F32(v); }
  void Bool(const bool& v) { out_.Bool(v); }
  void Text(const std::string& v, std::size_t) { out_.Text(v); }
  void Bytes(const std::vector<uint8_t>& v, std::size_t) {
    out_.U32(static_cast<uint32_t>(v.size()));
    out_.Runs(v.data(), v.size());
  }
  template <std::size_t N>
  void Bytes(const std::array<uint8_t, N>& v) {
    out_.Bytes(v.data(), N);
  }
  // Drawings are mostly the zeros past their last record: as runs of bytes.
  void Records(const std::vector<artplot::Record>& v) {
    out_.U32(static_cast<uint32_t>(v.size()));
    std::vector<uint8_t> bytes;
    bytes.reserve(v.size() * 4);
    for (const artplot::Record& r : v) {
      for (const int16_t value : {r.x, r.y}) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
      }
    }
    out_.Runs(bytes.data(), bytes.size());
  }

 private:
  RecordWriter& out_;
};

class FieldReader {
 public:
  explicit FieldReader(RecordReader& in) : in_(in) {}
  void I16(int16_t& v, int low = INT16_MIN, int high = INT16_MAX) {
    v = in_.I16In(low, high, "a number of the game");
  }
  void I32(int32_t& v) { v = in_.I32(); }
  void I64(int64_t& v) { v = in_.I64(); }
  void F32(float& v) { v = in_.F32(); }
  void Bool(bool& v) { v = in_.Bool(); }
  void Text(std::string& v, std::size_t max_length) { v = in_.Text(max_length); }
  // A byte store of either no bytes or exactly size (the glyph store before and after fonts).
  void Bytes(std::vector<uint8_t>& v, std::size_t size) {
    const uint32_t n = in_.U32();
    if (n != 0 && n != size) throw RecordError("a byte store has the wrong size");
    v.resize(n);
    in_.Runs(v.data(), n);
  }
  template <std::size_t N>
  void Bytes(std::array<uint8_t, N>& v) {
    in_.Bytes(v.data(), N);
  }
  // A drawing keeps the size the game gave it, so that every index the game uses stays inside.
  void Records(std::vector<artplot::Record>& v) {
    if (in_.U32() != v.size()) throw RecordError("a drawing has the wrong size");
    std::vector<uint8_t> bytes(v.size() * 4);
    in_.Runs(bytes.data(), bytes.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      const uint8_t* b = &bytes[i * 4];
      v[i].x = static_cast<int16_t>(b[0] | (b[1] << 8));
      v[i].y = static_cast<int16_t>(b[2] | (b[3] << 8));
    }
  }

 private:
  RecordReader& in_;
};

// G is Game or const Game, Io one of the two above.
template <class Io, class G>
void GameFields(Io& io, G& game) {
  auto& s = game.state;
  for (auto& p : s.players) {
    io.I16(p.MarkerColour, 0, 15);
    io.I16(p.X);
    io.I16(p.Y);
    io.I16(p.TurnCredit);
    io.I16(p.RequiredColour, 0, 15);
    io.Text(p.PlayerName, kShortText);
    io.I16(p.PlayerCorner, 0, 4);
    io.I16(p.Score);
    io.I16(p.Tries);
    io.I16(p.SpinsLeft);
  }
  io.I16(s.PlayerCount, 1, 4);
  io.I16(s.PrinceIndex, 0, 4);
  io.I16(s.Current, 0, 4);
  io.I16(s.CurrentColour, 0, 15);
  for (auto* v : {&s.FromX, &s.FromY, &s.CursorX, &s.CursorY, &s.WorkX, &s.WorkY}) io.I16(*v);
  io.I16(s.SpunColour, 0, 15);
  for (auto* v : {&s.SpinsPerTurn, &s.MarkBonus, &s.RunBest, &s.MoveDistance}) io.I16(*v);
  for (auto& entry : s.ColourMenu) io.Text(entry, kShortText);
  for (auto& entry : s.CornerMenu) io.Text(entry, kShortText);
  for (auto& e : s.Surprise) {
    io.I16(e.Credit);
    io.I16(e.X);
    io.I16(e.Y);
  }
  io.I16(s.SurpriseCode, 0, artplot::kPictureSlots - 1);
  io.Text(s.SurpriseLine1, kLineText);
  io.Text(s.SurpriseLine2, kLineText);
  io.I16(s.SurpriseColour1, 0, 31);
  io.I16(s.SurpriseColour2, 0, 31);
  io.I16(s.SurpriseTune);
  io.Records(s.BoardPoints);
  io.I16(s.BoardCount, 0, artplot::kBoardCapacity);
  io.Records(s.Drawing2);
  io.I16(s.Drawing2Count, 0, artplot::kDrawing2Capacity);
  io.Records(s.Drawing3);
  io.I16(s.Drawing3Count, 0, artplot::kDrawing3Capacity);
  for (auto& row : s.SurprisePicture) io.Records(row);
  io.Records(s.PictureWork);
  for (auto& t : s.MscPhrase) io.Text(t, kLongText);
  io.I16(s.MscLines, 0, 20);
  io.I16(s.MscIndex, 0, 20);
  io.Text(s.MusicPrefix, kLineText);
  io.I16(s.MusicTempo);
  io.F32(s.SoundLevel);
  io.Text(s.Answer, kLineText);
  io.I16(s.KeyCode);
  io.I16(s.KeyChar);
  io.I16(s.Digit);
  io.I16(s.ColourCode);
  io.Text(s.ColourName, kShortText);
  io.I16(s.FileError);
  io.Text(s.FileName, kShortText);
  io.Text(s.Title, kLineText);
  auto& t = s.turn;
  for (auto* v : {&t.walk.BestX, &t.walk.BestY, &t.walk.TieOpen, &t.SpinnerColour, &t.SpinSteps,
                  &t.StepX, &t.StepY})
    io.I16(*v);
  io.I16(t.Covered, 0, 15);
  io.I16(t.PrevX);
  io.I16(t.PrevY);

  // The mouse layer, the utility library, the drawing library.
  io.I16(game.mouse.MousePresent);
  io.I16(game.mouse.PointerShown);
  io.I16(game.mouse.ClickArmed);
  auto& shared = game.util.shared;
  for (auto& c : shared.Palette) io.I16(c, 0, 63);
  io.Text(shared.Message, kLineText);
  io.I16(shared.ScreenCols, 1, 80);
  io.I16(shared.ScreenRows, 1, 25);
  for (auto& c : shared.SchemeFg) io.I16(c);
  for (auto& c : shared.SchemeBg) io.I16(c);
  io.I64(game.util.PaceMark);
  io.I16(game.util.Prev);
  auto& d = game.plotter.state;
  io.I16(d.colour);
  io.I16(d.pen);
  io.Bool(d.connect);
  for (auto* v : {&d.previous_x, &d.previous_y, &d.cursor_x, &d.cursor_y, &d.brush_size,
                  &d.dot_size, &d.brush_shape, &d.box_width, &d.box_height, &d.density})
    io.I16(*v);
  if constexpr (std::is_const_v<G>) {
    io.I16(static_cast<int16_t>(d.line_style));
  } else {
    int16_t style = 0;
    io.I16(style);
    d.line_style = static_cast<uint16_t>(style);
  }
  for (auto* v : {&d.remembered_density, &d.stagger_step, &d.stagger_offset, &d.circle_radius,
                  &d.aspect_numerator, &d.aspect_denominator, &d.fill_colour, &d.border_colour,
                  &d.tile_number, &d.pause, &d.reserved_setting})
    io.I16(*v);
  io.I16(game.plotter.defaults.DefaultBoxWidth);
  io.I16(game.plotter.defaults.DefaultBoxHeight);

  // The font library: what it registered and loaded, and its pen.
  auto& font = game.font;
  io.Bool(font.registered);
  auto& f = font.state;
  io.I16(f.registered_slots, 0, fontmini::kMaxSlots);
  io.I16(f.next_free_block, 0, fontmini::kBlockCount + 1);
  io.I16(f.last_loaded_slot, 0, fontmini::kMaxSlots);
  io.I16(f.current_slot, 0, fontmini::kMaxSlots);
  for (auto* v : {&f.pixel_height, &f.first_char, &f.last_char, &f.default_char, &f.first_block,
                  &f.data_offset, &f.external_data})
    io.I16(*v);
  io.I32(f.data_size);
  io.Bool(f.colour_chosen);
  io.I16(f.colour);
  io.Bool(f.direction_chosen);
  io.I16(f.direction);
  io.Bool(f.no_translation);
  io.I16(f.advance_x);
  io.I16(f.advance_y);
  io.Bool(f.window_saved);
  for (auto& c : f.window_corners) io.F32(c);
  io.Bool(f.screen_window);
  for (auto& slot : font.slots) {
    io.I16(slot.slot_number, 0, fontmini::kMaxSlots);
    io.Bytes(slot.header);
    io.Text(slot.file_name, kShortText);
    io.I16(slot.external_data);
    io.I32(slot.header_position);
    io.I16(slot.first_block);
    io.I16(slot.data_offset);
    io.I32(slot.data_size);
  }
  io.Bytes(font.glyph_store, std::size_t{fontmini::kBlockCount} * fontmini::kBlockSize);
  auto& g = font.plotter;
  for (auto* v :
       {&g.column_dx, &g.column_dy, &g.row_dx, &g.row_dy, &g.byte_column_dx, &g.byte_column_dy,
        &g.colour, &g.header_size, &g.pixel_height, &g.first_char, &g.last_char, &g.default_char})
    io.I16(*v);
  io.I16(font.font_error);

  // The blinking cursor and the top-ten table (its folder is the run's own, never kept).
  io.F32(game.input.BlinkLast);
  for (auto* v :
       {&game.input.BlinkShown, &game.input.MenuAlt, &game.input.YesNoAlt, &game.input.EditorAlt})
    io.Text(*v, kShortText);
  auto& top = game.top_ten;
  for (auto& e : top.entries) {
    io.Text(e.TopName, kShortText);
    io.F32(e.TopScore);
    io.F32(e.TopPlayers);
    io.Text(e.TopDate, kShortText);
  }
  io.Text(top.TopFile, kShortText);
  if constexpr (std::is_const_v<G>) {
    io.I16(static_cast<int16_t>(game.scoreboard.phase));
  } else {
    int16_t phase = 0;
    io.I16(phase, 0, static_cast<int>(ScoreboardPhase::kFinal));
    game.scoreboard.phase = static_cast<ScoreboardPhase>(phase);
  }
  io.Bool(game.scoreboard.moving);
  io.Text(top.TopFormat, kLineText);
  io.I16(top.TopError);
  io.Bool(top.TopSaveFailureShown);
}

}  // namespace tob::game::kept
