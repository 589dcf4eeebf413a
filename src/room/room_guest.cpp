/*
 * Shows a host's game on the guest's own machine and sends back what the guest presses. Start
 * prepares the screen and says hello; from then on Received applies the host's frames to the
 * screen, overlay, wait state and sound, while Pass empties the keyboard and compares mouse and
 * aids with the sent_ fields, so that unchanged state costs no frame. Marks are kept in
 * aid_marks_, which the overlay's sources read whenever they are asked. Frames that cannot be
 * applied are counted and leave the picture as it was.
 */
#include "room/room_guest.h"

#include <algorithm>
#include <utility>

#include "room/picture_codec.h"
#include "room/room_host.h"

namespace tob::room {
namespace {

// Pointer moves with no button change go at most this often: a hand moving a mouse would
// otherwise send one at every pass.
constexpr double kPointerMoveSeconds = 0.05;

// Two pixels share a byte, the left one in the high four bits, and every row starts on a new byte:
// a 5 by 2 box takes 3 bytes a row and must be exactly 6 bytes long. Any other length fails before
// out is touched.
bool DecodeRaw(const std::vector<uint8_t>& bytes, int w, int h, std::vector<uint8_t>& out) {
  const std::size_t row_bytes = (static_cast<std::size_t>(w) + 1) / 2;
  if (bytes.size() != row_bytes * static_cast<std::size_t>(h)) return false;
  out.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t b = bytes[static_cast<std::size_t>(y) * row_bytes + x / 2];
      out[static_cast<std::size_t>(y) * w + x] = (x % 2 == 0) ? b >> 4 : b & 15;
    }
  }
  return true;
}

// A shape number beyond the last one known here is drawn as kArrow, so the cast cannot leave the
// enum's named values; the colour keeps its low 24 bits.
OverlayMark FromMark(const Mark& m) {
  OverlayMark mark;
  mark.shape = static_cast<MarkShape>(std::min<int>(m.shape, static_cast<int>(MarkShape::kArrow)));
  mark.x = m.x;
  mark.y = m.y;
  mark.w = m.w;
  mark.h = m.h;
  mark.colour = m.colour & 0xFFFFFF;
  mark.text = m.text;
  return mark;
}

// Bit n stands for aid n, the numbering the host tests against: aids 0 and 2 switched on give 5.
uint8_t AidBits(const Overlay& overlay) {
  uint8_t bits = 0;
  for (int aid = 0; aid < kAidCount; ++aid) {
    if (overlay.aid(static_cast<Aid>(aid))) bits = static_cast<uint8_t>(bits | (1u << aid));
  }
  return bits;
}

}  // namespace

RoomGuest::RoomGuest(SendFrame send, std::string name, std::vector<uint8_t> return_token)
    : send_(std::move(send)), name_(std::move(name)), return_token_(std::move(return_token)) {}

void RoomGuest::Start(Machine& machine) {
  tob::Screen& screen = machine.screen();
  if (screen.mode() != ScreenMode::kGraphics) screen.SetGraphicsMode(0, 0);
  has_picture_ = false;
  clock_offset_.reset();
  // No set of aid bits equals -1, so the first Pass after a start reports the aids even when all
  // are off.
  sent_aids_ = -1;
  sent_buttons_ = 0;
  sent_x_ = sent_y_ = -1;
  // The guest's aids show the host's marks, as they come.
  Overlay& overlay = machine.overlay();
  // Both sources capture this and read aid_marks_ at each call: later AidMarks frames show without
  // setting the sources again, but the guest must outlive the overlay's use of them.
  overlay.SetSymbolSource([this](const tob::Screen&, std::vector<OverlayMark>& marks) {
    const auto& mine = aid_marks_[static_cast<std::size_t>(Aid::kSymbols)];
    marks.insert(marks.end(), mine.begin(), mine.end());
  });
  overlay.SetBoardSource([this](const Overlay&, double, std::vector<OverlayMark>& marks) {
    const auto& mine = aid_marks_[static_cast<std::size_t>(Aid::kScoreboard)];
    marks.insert(marks.end(), mine.begin(), mine.end());
  });
  send_(MakeHello(name_, return_token_));
}

std::vector<std::string> RoomGuest::TakeNotices() { return std::exchange(notices_, {}); }

void RoomGuest::ClaimSeat(uint8_t player) { send_(SeatClaim{player}); }

// A run of damaged frames puts a single line on the guest's screen, since the notice needs a count
// of zero; the reason kept is the latest one.
void RoomGuest::Refused(const std::string& why) {
  if (refused_frames_++ == 0) {
    notices_.push_back("A message from the host was damaged on its way and was not shown.");
  }
  last_refusal_ = why;
}

void RoomGuest::TakePicture(Machine& machine, const PictureBox& box) {
  // The sums are made in int, so a box at x 65535 with width 1 reaches 65536 and is refused
  // instead of wrapping round to 0.
  const bool inside =
      box.w > 0 && box.h > 0 && box.x + box.w <= kScreenWidth && box.y + box.h <= kScreenHeight;
  if (!inside) {
    ++refused_frames_;
    return;
  }
  if (box.encoding == kRunsEncoding) {
    box_.resize(static_cast<std::size_t>(box.w) * box.h);
    // A true result means failure here, the reverse of DecodeRaw. Decoding goes into box_ first,
    // so a box that fails halfway never reaches the screen.
    if (DecodePictureRows(box.pixels, box_.data(), box.w, box.w, box.h)) {
      ++refused_frames_;
      return;
    }
  } else if (box.encoding != 0 || !DecodeRaw(box.pixels, box.w, box.h, box_)) {
    ++refused_frames_;
    return;
  }
  machine.screen().PutPixels({box.x, box.y, box.x + box.w, box.y + box.h}, box_.data(), box.w);
}

void RoomGuest::Received(Machine& machine, const Frame& frame, double now) {
  if (const auto* batch = std::get_if<Batch>(&frame)) {
    // Each part is decoded and applied by itself, in order: a damaged one is refused and the rest
    // still count.
    for (const Part& part : batch->parts) {
      const Decoded decoded = DecodeFrame(part.frame);
      if (decoded.error != DecodeError::kNone) {
        Refused(decoded.message);
        continue;
      }
      // Refusing a nested batch keeps the recursion one level deep, whatever the host sends.
      if (std::holds_alternative<Batch>(decoded.frame)) {
        Refused("a batch inside a batch");
        continue;
      }
      Received(machine, decoded.frame, now);
    }
    return;
  }
  tob::Screen& screen = machine.screen();
  Overlay& overlay = machine.overlay();
  if (const auto* hello = std::get_if<Hello>(&frame)) {
    host_name_ = hello->name;
    const VersionMatch match = CompareVersions(*hello);
    if (match == VersionMatch::kOtherTooOld) {
      refusal_ = "This room's game is older than your page: the host must update it.";
    } else if (match == VersionMatch::kOtherTooNew) {
      refusal_ = "This game's room is newer than your page: reload it to join.";
    }
  } else if (const auto* notice = std::get_if<Notice>(&frame)) {
    if (notice->code == static_cast<uint8_t>(NoticeCode::kVersionTooOld)) refusal_ = notice->text;
    notices_.push_back(notice->text);
  } else if (const auto* size = std::get_if<room::Screen>(&frame)) {
    if (size->width != kScreenWidth || size->height != kScreenHeight) {
      refusal_ = "This room's picture has a size this page cannot show.";
    }
  } else if (const auto* palette = std::get_if<Palette>(&frame)) {
    // LoadPalette is handed an array of exactly 16 registers, so any other count is refused before
    // the copy. The mask keeps six bits: 64 becomes 0.
    if (palette->registers.size() != 16) {
      ++refused_frames_;
      return;
    }
    std::array<int16_t, 16> registers{};
    for (int i = 0; i < 16; ++i) registers[i] = static_cast<int16_t>(palette->registers[i] & 63);
    screen.LoadPalette(registers.data());
  } else if (const auto* box = std::get_if<PictureBox>(&frame)) {
    TakePicture(machine, *box);
  } else if (const auto* done = std::get_if<PictureDone>(&frame)) {
    has_picture_ = true;
    const double host_now = done->host_ms / 1000.0;
    // The smallest offset seen is the one with the least delay on the way.
    if (!clock_offset_ || host_now - now < *clock_offset_) clock_offset_ = host_now - now;
  } else if (const auto* marks = std::get_if<AidMarks>(&frame)) {
    // The aid number comes off the wire and indexes aid_marks_ below.
    if (marks->aid >= kAidCount) {
      ++refused_frames_;
      return;
    }
    std::vector<OverlayMark> mine;
    for (const Mark& m : marks->marks) mine.push_back(FromMark(m));
    // The hint is shown through an overlay layer instead of a source. This must come before the
    // move on the next line, which empties mine.
    if (marks->aid == static_cast<uint8_t>(Aid::kHint)) overlay.SetLayer(OverlayLayer::kHint, mine);
    aid_marks_[marks->aid] = std::move(mine);
    overlay.SetPulsing(!aid_marks_[static_cast<std::size_t>(Aid::kScoreboard)].empty());
  } else if (const auto* waiting = std::get_if<Waiting>(&frame)) {
    Awaiting a;
    // A kind above the last one known is taken as the last one, keeping the cast in range.
    a.kind = static_cast<WaitKind>(std::min<int>(waiting->kind, kWaitKindCount - 1));
    for (const auto& k : waiting->keys) {
      a.keys.push_back({std::string(k.key.begin(), k.key.end()), k.label});
    }
    a.default_key.assign(waiting->default_key.begin(), waiting->default_key.end());
    for (const Line& w : waiting->words) a.words.push_back(w.text);
    a.note = waiting->note;
    machine.Await(std::move(a));
  } else if (const auto* tones = std::get_if<Tones>(&frame)) {
    const double offset = clock_offset_.value_or(0);
    for (const Tone& t : tones->tones) {
      ToneEvent e;
      // With an offset of 2 s, a tone at 12500 ms on the host's clock starts at 10.5 here; one
      // whose time has passed starts now.
      e.start = std::max(now, t.start_ms / 1000.0 - offset);
      e.hz = t.hz;
      e.sound_seconds = t.sound_us / 1e6;
      e.silent_seconds = t.silent_us / 1e6;
      machine.host().OnTone(e);
    }
  } else if (const auto* seats = std::get_if<Seats>(&frame)) {
    seats_ = seats->seats;
  } else if (const auto* rows = std::get_if<Rows>(&frame)) {
    for (const TextRow& r : rows->rows) {
      screen.SetRowText(screen.shown_page(), r.row, std::string(r.text.begin(), r.text.end()));
    }
  } else if (const auto* swaps = std::get_if<ColourSwaps>(&frame)) {
    std::vector<Overlay::ColourSwap> pairs;
    for (const ColourSwap& s : swaps->swaps) pairs.emplace_back(s.from, s.to);
    overlay.SetDisplayColours(std::move(pairs));
  }
  // A guest's frame from the host means nothing here.
}

// A one-byte key is a character and goes in the low byte; two bytes beginning with 0 are an
// extended key, whose scan code goes in the high byte: 0 and 0x48 become 0x4800. RoomHost::TakeKey
// splits them again.
void RoomGuest::Pass(Machine& machine, double now) {
  Keyboard& keyboard = machine.keyboard();
  while (keyboard.HasKey()) {
    const std::string key = keyboard.Read();
    if (key.size() == 1) {
      send_(Key{static_cast<uint8_t>(key[0])});
    } else if (key.size() == 2 && key[0] == 0) {
      send_(Key{static_cast<uint16_t>(static_cast<uint8_t>(key[1]) << 8)});
    }
  }
  const MouseDriver& mouse = machine.mouse();
  const uint16_t buttons = mouse.host_buttons() & 3;
  const bool moved = mouse.x() != sent_x_ || mouse.y() != sent_y_;
  // A button change goes at once, with the position it happened at. A move held back is not lost:
  // sent_x_ and sent_y_ change only on sending, so a later pass still sees the difference. Moves
  // at 1.00, 1.02 and 1.06 s send the first and the last.
  if (buttons != sent_buttons_ || (moved && now - last_pointer_ >= kPointerMoveSeconds)) {
    send_(Pointer{static_cast<int16_t>(mouse.x()), static_cast<int16_t>(mouse.y()),
                  static_cast<uint8_t>(buttons)});
    sent_x_ = mouse.x();
    sent_y_ = mouse.y();
    sent_buttons_ = buttons;
    last_pointer_ = now;
  }
  const int aids = AidBits(machine.overlay());
  if (aids != sent_aids_) {
    send_(AidsOn{static_cast<uint8_t>(aids)});
    sent_aids_ = aids;
  }
}

}  // namespace tob::room
