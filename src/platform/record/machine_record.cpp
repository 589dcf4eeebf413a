// The machine's state as a kept game holds it: what the program has set and can see again of
// the screen, the speaker, the mouse driver, the random numbers and the periodic event. Each
// part reads its record into a copy first and takes it over whole, so a refused record leaves
// the part as it was.
#include <algorithm>
#include <cmath>

#include "platform/machine.h"
#include "platform/record/byte_record.h"

namespace tob {

namespace {

constexpr std::size_t kCellCount = static_cast<std::size_t>(kTextRows) * 80;
constexpr std::size_t kPagePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
// A time of the record, counted from the moment it was written, lies within a day of it.
constexpr double kLongestWait = 86400.0;

double RelativeTime(RecordReader& in) {
  const double t = in.F64();
  if (std::fabs(t) > kLongestWait) throw RecordError("a time lies too far from the record's");
  return t;
}

}  // namespace

// --- Screen ----------------------------------------------------------------------------------

void Screen::Save(RecordWriter& out) const {
  out.U8(static_cast<uint8_t>(mode_));
  out.U8(static_cast<uint8_t>(drawn_));
  out.U8(static_cast<uint8_t>(shown_));
  out.Bytes(palette_.data(), palette_.size());
  // Page 1 holds the clean board and page 0 the board as it stands: page 0 goes as its
  // difference from page 1, which is nothing but the markers, the spinner and the texts.
  out.Runs(pages_[1].data(), kPagePixels);
  std::vector<uint8_t> difference(kPagePixels);
  for (std::size_t i = 0; i < kPagePixels; ++i) difference[i] = pages_[0][i] ^ pages_[1][i];
  out.Runs(difference.data(), kPagePixels);
  auto cells = [&out](const std::vector<Cell>& v) {
    for (const Cell& c : v) {
      out.U8(c.ch);
      out.U8(c.fg);
      out.U8(c.bg);
    }
  };
  for (const auto& shadow : shadow_) cells(shadow);
  cells(text_cells_);
  out.U8(static_cast<uint8_t>(row_));
  out.U8(static_cast<uint8_t>(col_));
  out.U8(static_cast<uint8_t>(fg_));
  out.U8(static_cast<uint8_t>(bg_));
  out.Bool(cursor_visible_);
  out.U8(static_cast<uint8_t>(cursor_start_));
  out.U8(static_cast<uint8_t>(cursor_end_));
}

void Screen::Restore(RecordReader& in) {
  const uint8_t mode = in.U8();
  if (mode > static_cast<uint8_t>(ScreenMode::kGraphics)) throw RecordError("no such screen mode");
  const int drawn = in.U8(), shown = in.U8();
  if (drawn >= kPageCount || shown >= kPageCount) throw RecordError("no such display page");
  std::array<uint8_t, 16> palette{};
  in.Bytes(palette.data(), palette.size());
  if (std::any_of(palette.begin(), palette.end(), [](uint8_t v) { return v > 63; }))
    throw RecordError("a palette colour is not an EGA colour");
  std::array<std::vector<uint8_t>, kPageCount> pages;
  for (auto& page : pages) page.resize(kPagePixels);
  in.Runs(pages[1].data(), kPagePixels);
  in.Runs(pages[0].data(), kPagePixels);
  for (std::size_t i = 0; i < kPagePixels; ++i) {
    pages[0][i] ^= pages[1][i];
    if ((pages[0][i] | pages[1][i]) > 15) throw RecordError("a pixel is not an attribute");
  }
  auto cells = [&in](std::vector<Cell>& v) {
    v.resize(kCellCount);
    for (Cell& c : v) {
      c.ch = in.U8();
      c.fg = in.U8();
      c.bg = in.U8();
      if (c.fg > 31 || c.bg > 15) throw RecordError("a text cell's colour is out of range");
    }
  };
  std::array<std::vector<Cell>, kPageCount> shadow;
  for (auto& s : shadow) cells(s);
  std::vector<Cell> text_cells;
  cells(text_cells);
  const int row = in.U8(), col = in.U8(), fg = in.U8(), bg = in.U8();
  const bool cursor_visible = in.Bool();
  const int cursor_start = in.U8(), cursor_end = in.U8();
  if (row < 1 || row > kTextRows || col < 1 || col > 80 || fg > 31 || bg > 15 ||
      cursor_start > 31 || cursor_end > 31) {
    throw RecordError("the text cursor or colours are out of range");
  }

  mode_ = static_cast<ScreenMode>(mode);
  drawn_ = drawn;
  shown_ = shown;
  palette_ = palette;
  pages_ = std::move(pages);
  shadow_ = std::move(shadow);
  text_cells_ = std::move(text_cells);
  row_ = row;
  col_ = std::min(col, text_columns());
  fg_ = fg;
  bg_ = bg;
  cursor_visible_ = cursor_visible;
  cursor_start_ = cursor_start;
  cursor_end_ = cursor_end;
  MarkAll();
  Touch();
}

// --- Speaker ---------------------------------------------------------------------------------

void Speaker::Save(RecordWriter& out) const {
  const double now = Now();
  out.U8(static_cast<uint8_t>(state_.octave));
  out.U8(static_cast<uint8_t>(state_.length));
  out.U8(static_cast<uint8_t>(state_.tempo));
  out.U8(static_cast<uint8_t>(state_.articulation));
  out.Bool(state_.background);
  out.F64(queue_end_ - now);
  out.U32(static_cast<uint32_t>(starts_.size()));
  for (double start : starts_) out.F64(start - now);
}

void Speaker::Restore(RecordReader& in) {
  MmlState state;
  state.octave = in.U8();
  state.length = in.U8();
  state.tempo = in.U8();
  const uint8_t articulation = in.U8();
  state.background = in.Bool();
  if (state.octave > 6 || state.length < 1 || state.length > 64 || state.tempo < 32 ||
      articulation > MmlState::kStaccato) {
    throw RecordError("the music state is out of range");
  }
  state.articulation = static_cast<MmlState::Articulation>(articulation);
  const double now = Now();
  const double queue_end = now + RelativeTime(in);
  // What was queued and had not started (the background buffer's 32 and one sounding), and
  // some that had started and were not yet forgotten.
  const uint32_t count = in.U32();
  if (count > 4096) throw RecordError("the speaker's queue is longer than it can be");
  std::deque<double> starts;
  for (uint32_t i = 0; i < count; ++i) starts.push_back(now + RelativeTime(in));
  state_ = state;
  queue_end_ = queue_end;
  starts_ = std::move(starts);
}

// --- Mouse driver ----------------------------------------------------------------------------

void MouseDriver::Save(RecordWriter& out) const {
  for (int v : {x_, y_, min_x_, max_x_, min_y_, max_y_, show_count_}) out.I32(v);
}

void MouseDriver::Restore(RecordReader& in) {
  int v[7];
  for (int& value : v) {
    value = in.I32();
    if (value < -32768 || value > 65535) throw RecordError("a mouse driver value is out of range");
  }
  if (v[2] > v[3] || v[4] > v[5]) throw RecordError("the mouse ranges are upside down");
  x_ = v[0];
  y_ = v[1];
  min_x_ = v[2];
  max_x_ = v[3];
  min_y_ = v[4];
  max_y_ = v[5];
  show_count_ = v[6];
  Clamp();
}

// --- The machine -----------------------------------------------------------------------------

void Machine::SaveState(RecordWriter& out) const {
  out.F64(host_.Now());
  out.U64(random_.state());
  out.Bool(periodic_enabled_);
  out.F64(period_);
  out.F64(next_due_ - host_.Now());
  screen_.Save(out);
  speaker_.Save(out);
  mouse_.Save(out);
  out.U8(static_cast<uint8_t>(awaiting_.kind));
  out.U32(static_cast<uint32_t>(awaiting_.keys.size()));
  for (const AwaitedKey& key : awaiting_.keys) {
    out.Text(key.key);
    out.Text(key.label);
  }
  out.Text(awaiting_.default_key);
  out.U32(static_cast<uint32_t>(awaiting_.words.size()));
  for (const std::string& line : awaiting_.words) out.Text(line);
  out.Text(awaiting_.note);
}

void Machine::RestoreState(RecordReader& in) {
  const double saved_now = in.F64();
  if (saved_now < 0 || saved_now > 1e9) throw RecordError("the record's time is out of range");
  const uint64_t random = in.U64();
  const bool periodic = in.Bool();
  const double period = in.F64();
  if (!(period > 0) || period > 3600) throw RecordError("the periodic event's period is wrong");
  const double due = RelativeTime(in);
  // The host's clock goes on from the moment the record was written where it can (a virtual
  // clock), so that everything timed after it happens as it did.
  host_.ContinueClockFrom(saved_now);
  screen_.Restore(in);
  speaker_.Restore(in);
  mouse_.Restore(in);
  Awaiting awaiting;
  const uint8_t kind = in.U8();
  if (kind >= kWaitKindCount) throw RecordError("no such waiting point");
  awaiting.kind = static_cast<WaitKind>(kind);
  constexpr uint32_t kMostLines = 64;
  constexpr std::size_t kLongestText = 256;
  const uint32_t keys = in.U32();
  if (keys > kMostLines) throw RecordError("a waiting point has too many keys");
  for (uint32_t i = 0; i < keys; ++i) {
    AwaitedKey key;
    key.key = in.Text(2);
    key.label = in.Text(kLongestText);
    awaiting.keys.push_back(std::move(key));
  }
  awaiting.default_key = in.Text(2);
  const uint32_t lines = in.U32();
  if (lines > kMostLines) throw RecordError("a waiting point has too many lines");
  for (uint32_t i = 0; i < lines; ++i) awaiting.words.push_back(in.Text(kLongestText));
  awaiting.note = in.Text(kLongestText);
  // Said before, so not traced again: the game goes on as if it had never stopped.
  awaiting_ = std::move(awaiting);
  ++awaiting_generation_;
  random_.set_state(random);
  periodic_enabled_ = periodic;
  period_ = period;
  next_due_ = host_.Now() + due;
}

}  // namespace tob
