/*
 * Mirrors the host's machine to the guests of a room and feeds their input into it. Received
 * handles a guest's frame at once: it checks hello, turn and seat, then presses keys, moves the
 * mouse or changes seats. Pass, once per round, compares the machine with the copies last sent
 * (picture_, rows_, aid_marks_, seats_sent_ and others) and sends the differences to everyone;
 * after that it brings members who have just said hello up to date from those copies. A member has
 * an empty name until its hello is accepted and is greeted once it has been sent the whole state.
 */
#include "room/room_host.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "room/picture_codec.h"

namespace tob::room {
namespace {

constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
// What a PictureBox frame needs besides its pixels.
constexpr std::size_t kBoxOverhead = 1 + 4 * 2 + 1 + 2;
// A guest's name as the host shows it: at most this many bytes of its UTF-8.
constexpr std::size_t kLongestName = 24;
constexpr uint8_t kEsc = 27;

// The longest start of name that is whole UTF-8 characters, without control characters.
std::string CleanName(const std::string& name) {
  std::string clean;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<uint8_t>(name[i]);
    // The first byte of a character tells its length, so the cut falls between characters: of ten
    // three-byte characters the first eight, 24 bytes, are kept.
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + length > name.size() || clean.size() + length > kLongestName) break;
    if (c >= 0x20 && c != 0x7F) clean.append(name, i, length);
    i += length;
  }
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  while (!clean.empty() && clean.front() == ' ') clean.erase(clean.begin());
  // The result is never empty, which the rest of the class relies on: an empty name marks a member
  // whose hello has not been accepted.
  return clean.empty() ? "A guest" : clean;
}

Mark ToMark(const OverlayMark& m) {
  return {static_cast<uint8_t>(m.shape),
          static_cast<int16_t>(m.x),
          static_cast<int16_t>(m.y),
          static_cast<int16_t>(m.w),
          static_cast<int16_t>(m.h),
          m.colour,
          m.text};
}

// The marks each aid that a guest may switch on would show now.
std::vector<OverlayMark> AidMarksNow(Machine& machine, Aid aid, double now) {
  std::vector<OverlayMark> marks;
  const tob::Screen& screen = machine.screen();
  const Overlay& overlay = machine.overlay();
  // Outside graphics mode the list is empty, and SyncAids sends that as a change, which clears the
  // marks a guest still shows.
  if (screen.mode() != ScreenMode::kGraphics) return marks;
  switch (aid) {
    case Aid::kSymbols:
      if (overlay.symbol_source()) overlay.symbol_source()(screen, marks);
      break;
    case Aid::kHint:
      if (overlay.LayerShown(OverlayLayer::kHint, now)) marks = overlay.layer(OverlayLayer::kHint);
      break;
    case Aid::kScoreboard:
      if (overlay.board_source()) overlay.board_source()(overlay, now, marks);
      break;
    default:
      break;
  }
  return marks;
}

constexpr std::array<Aid, 3> kMarkedAids = {Aid::kSymbols, Aid::kHint, Aid::kScoreboard};

// Rows of the picture that differ, as boxes: a band of rows each of which differs, as wide as
// the widest difference in it.
std::vector<tob::ScreenRect> ChangedBoxes(const std::vector<uint8_t>& was,
                                          const std::vector<uint8_t>& now) {
  // A band grows to the union of its rows: if row 10 differs in columns 5 to 7 and row 11 in 20 to
  // 29, one box covers columns 5 to 29 of both. The first equal row closes it.
  std::vector<tob::ScreenRect> boxes;
  tob::ScreenRect band;
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* a = was.data() + static_cast<std::ptrdiff_t>(y) * kWidth;
    const uint8_t* b = now.data() + static_cast<std::ptrdiff_t>(y) * kWidth;
    if (std::memcmp(a, b, kWidth) == 0) {
      if (!band.empty()) boxes.push_back(band);
      band = {};
      continue;
    }
    // The row is known to differ somewhere, so both scans stop inside it without a bounds test.
    int x0 = 0, x1 = kWidth;
    while (a[x0] == b[x0]) ++x0;
    while (a[x1 - 1] == b[x1 - 1]) --x1;
    band.Add({x0, y, x1, y + 1});
  }
  // A band that reaches the bottom row has no equal row after it to close it.
  if (!band.empty()) boxes.push_back(band);
  return boxes;
}

}  // namespace

RoomHost::RoomHost(SendFrame send, std::string host_name)
    : send_(std::move(send)), host_name_(std::move(host_name)) {
  picture_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
}

// The pointer leads into members_ itself and must not be used after MemberLeft has erased that
// member.
RoomHost::Member* RoomHost::FindMember(uint8_t id) {
  for (Member& m : members_) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// With nobody greeted, a frame for everyone is neither sent nor counted; newcomers get the whole
// state from Pass instead. Frames to a single member always go out, as the greeting itself is sent
// before the member counts as greeted.
void RoomHost::Send(uint8_t to, const Frame& frame) {
  if (to == kEveryone) {
    if (std::none_of(members_.begin(), members_.end(), [](const Member& m) { return m.greeted; })) {
      return;
    }
  }
  ++counts_.frames_sent;
  send_(to, frame);
}

// The host's own id and an id already present are ignored. A new member starts without a name, so
// Received takes nothing but a hello from it.
void RoomHost::MemberJoined(uint8_t member) {
  if (member == kHostMember || FindMember(member)) return;
  members_.push_back(Member{member, {}, {}, false});
}

void RoomHost::MemberLeft(uint8_t member) {
  const auto it = std::find_if(members_.begin(), members_.end(),
                               [&](const Member& m) { return m.id == member; });
  if (it == members_.end()) return;
  if (!it->name.empty()) news_.push_back(it->name + " left");
  members_.erase(it);
  // The seat stays the guest's: it comes back to it with its return token.
}

// A player number out of range, such as -1 for no turn, reads as kNobody. So does every player
// until SyncSeats has given seats_ its size.
uint8_t RoomHost::SeatOf(int player) const {
  if (player < 0 || static_cast<std::size_t>(player) >= seats_.size()) return kNobody;
  return seats_[static_cast<std::size_t>(player)];
}

std::vector<std::string> RoomHost::TakeNews() { return std::exchange(news_, {}); }

// Giving kNobody empties the seat. On false nothing has changed; on true the guests learn of it at
// the next Pass, when SyncSeats finds the list different.
bool RoomHost::GiveSeat(int player, uint8_t member) {
  if (player < 0 || static_cast<std::size_t>(player) >= seats_.size()) return false;
  if (member != kNobody && !FindMember(member)) return false;
  seats_[static_cast<std::size_t>(player)] = member;
  return true;
}

void RoomHost::Received(Machine& machine, uint8_t from, const Frame& frame) {
  // A frame can arrive ahead of the notice that its sender joined, so the sender is added here.
  if (!FindMember(from)) MemberJoined(from);
  if (const auto* batch = std::get_if<Batch>(&frame)) {
    for (const Part& part : batch->parts) {
      const Decoded decoded = DecodeFrame(part.frame);
      // Damaged parts and nested batches are skipped without a word, and the recursion stays one
      // level deep.
      if (decoded.error == DecodeError::kNone && !std::holds_alternative<Batch>(decoded.frame)) {
        Received(machine, from, decoded.frame);
      }
    }
    return;
  }
  if (const auto* hello = std::get_if<Hello>(&frame)) return TakeHello(from, *hello);
  const Member* member = FindMember(from);
  if (member == nullptr || member->name.empty()) return;  // nothing before its hello
  if (const auto* key = std::get_if<Key>(&frame)) return TakeKey(machine, from, key->bios);
  if (const auto* pointer = std::get_if<Pointer>(&frame))
    return TakePointer(machine, from, *pointer);
  if (const auto* choice = std::get_if<Choice>(&frame))
    return TakeChoice(machine, from, choice->key);
  if (const auto* claim = std::get_if<SeatClaim>(&frame)) {
    return TakeSeatClaim(machine, from, claim->player);
  }
  if (const auto* aids = std::get_if<AidsOn>(&frame)) {
    for (Member& m : members_) {
      if (m.id != from) continue;
      // Collects the bits that were off and are now on, for Pass to send those aids' marks: with 1
      // on before and 5 reported, 5 & ~1 adds 4. Marks are otherwise sent only when they change,
      // so a guest switching an aid on would wait for the next change.
      m.new_aids = static_cast<uint8_t>(m.new_aids | (aids->aids & ~m.aids));
      m.aids = aids->aids;
    }
    return;
  }
  // A host's frame from a guest means nothing here.
}

void RoomHost::TakeHello(uint8_t member, const Hello& hello) {
  Member* m = FindMember(member);
  const VersionMatch match = CompareVersions(hello);
  // The member is left as it was: one whose first hello is refused keeps its empty name, and its
  // later frames are ignored.
  if (match == VersionMatch::kOtherTooNew || match == VersionMatch::kOtherTooOld) {
    const char* words = match == VersionMatch::kOtherTooOld
                            ? "This game's room is newer than your page: reload it to join."
                            : "This room's game is older than your page: the host must update it.";
    Send(member, Notice{static_cast<uint8_t>(NoticeCode::kVersionTooOld), words});
    return;
  }
  // Taken before the name is set. A repeated hello renames the member and has everything sent
  // again, but is not announced as another arrival.
  const bool first = m->name.empty();
  m->name = CleanName(hello.name);
  m->return_token = hello.return_token;
  m->greeted = false;  // the whole picture goes to it at the next pass
  if (first) news_.push_back(m->name + " joined");
  Send(member, MakeHello(host_name_, {}));
  // A guest that comes back takes the seats it had.
  if (!m->return_token.empty()) {
    // Seat tokens outlast MemberLeft, so a guest is known again under a new member id. The empty
    // token is excluded above because unclaimed seats hold an empty one too and would all match.
    for (std::size_t p = 0; p < seat_tokens_.size(); ++p) {
      if (seat_tokens_[p] == m->return_token) seats_[p] = member;
    }
  }
}

// Input counts only while the game waits for a spin, a move or a continue, and only from the
// member in the seat of the player whose turn it is. A negative turn_player means nobody's input
// counts.
bool RoomHost::InputCounts(Machine& machine, uint8_t member) const {
  const WaitKind kind = machine.awaiting().kind;
  if (kind != WaitKind::kSpin && kind != WaitKind::kMove && kind != WaitKind::kContinue) {
    return false;
  }
  const int player = machine.host_choices().turn_player;
  return player >= 0 && SeatOf(player) == member;
}

void RoomHost::Drop(uint8_t member, const std::string& what) {
  ++counts_.dropped_inputs;
  Send(member, Notice{static_cast<uint8_t>(NoticeCode::kInputDropped), what});
}

void RoomHost::TakeKey(Machine& machine, uint8_t member, uint16_t bios) {
  const auto code = static_cast<uint8_t>(bios & 0xFF);
  const auto scan = static_cast<uint8_t>(bios >> 8);
  // Tested before the turn, so Esc is refused even from the guest whose turn it is.
  if (code == kEsc) return Drop(member, "Only the host can end the game.");
  if (!InputCounts(machine, member)) return Drop(member, "Wait for your turn.");
  // The low byte is a character, the high byte a scan code used when the character is 0: 0x0041
  // types A, 0x4800 presses extended key 0x48.
  if (code != 0) {
    machine.keyboard().PushChar(code);
  } else if (scan != 0) {
    machine.keyboard().PushExtended(scan);
  }
  // Notes that this wait has had its guest's input; AwaitsGuest stays false until the machine's
  // generation moves on.
  counted_generation_ = machine.awaiting_generation();
}

void RoomHost::TakePointer(Machine& machine, uint8_t member, const Pointer& pointer) {
  // A press is a click: held for the game until it has read the buttons once, whenever the
  // guest lets go (a drag means nothing in this game, and a release may come a moment late).
  Member* m = FindMember(member);
  const auto buttons = static_cast<uint8_t>(pointer.buttons & 3);
  // Only buttons that were up in the member's last frame count as pressed: 1 followed by 3 gives
  // 2, and 1 followed by 1 gives 0. The state is stored before the turn is checked, so a button
  // pressed out of turn and held does not turn into a click when the turn comes.
  const auto pressed = static_cast<uint8_t>(buttons & ~m->buttons);
  m->buttons = buttons;
  if (!InputCounts(machine, member)) {
    // Mere movement out of turn is ignored silently; a notice for each move would flood the guest.
    if (pressed != 0) Drop(member, "Wait for your turn.");
    return;
  }
  if (buttons == 3) return Drop(member, "Only the host can end the game.");
  machine.mouse().SetHostPosition(pointer.x, pointer.y);
  if (pressed != 0) {
    latched_buttons_ = static_cast<uint16_t>(latched_buttons_ | pressed);
    // Remembers how many status reads had happened at the press. GuestButtons compares against it,
    // so a press at count 40 is reported until the count reaches 41. A second press before that
    // joins the first and takes a fresh count.
    latch_reads_ = machine.mouse().status_reads();
    counted_generation_ = machine.awaiting_generation();
  }
}

uint16_t RoomHost::GuestButtons(Machine& machine) {
  // Clearing happens on asking, so the buttons are still reported up to and including the read
  // that raises the count.
  if (latched_buttons_ && machine.mouse().status_reads() > latch_reads_) latched_buttons_ = 0;
  return latched_buttons_;
}

// True while the game waits on a guest who is present, greeted and has not yet given counted input
// for this wait. A guest who left keeps the seat but is no longer in members_, so the result is
// then false.
bool RoomHost::AwaitsGuest(Machine& machine) const {
  const int player = machine.host_choices().turn_player;
  const uint8_t member = SeatOf(player);
  if (member == kNobody || !InputCounts(machine, member)) return false;
  const auto it = std::find_if(members_.begin(), members_.end(),
                               [&](const Member& m) { return m.id == member; });
  return it != members_.end() && it->greeted &&
         counted_generation_ != machine.awaiting_generation();
}

void RoomHost::TakeChoice(Machine& machine, uint8_t member, const std::vector<uint8_t>& key) {
  const std::string k(key.begin(), key.end());
  if (!k.empty() && static_cast<uint8_t>(k[0]) == kEsc) {
    return Drop(member, "Only the host can end the game.");
  }
  if (!InputCounts(machine, member)) return Drop(member, "Wait for your turn.");
  const auto& keys = machine.awaiting().keys;
  // The key must be one the machine awaits at this moment, so a late click on an old choice can
  // neither be typed into the next question nor cost the guest a notice.
  if (std::none_of(keys.begin(), keys.end(),
                   [&](const tob::AwaitedKey& a) { return a.key == k; })) {
    return;  // a choice of a moment ago
  }
  PressAwaitedKey(machine.keyboard(), k);
  counted_generation_ = machine.awaiting_generation();
}

void RoomHost::TakeSeatClaim(Machine& machine, uint8_t member, uint8_t player) {
  const auto& players = machine.host_choices().players;
  if (player == kNobody) {
    for (std::size_t p = 0; p < seats_.size(); ++p) {
      if (seats_[p] == member) {
        seats_[p] = kNobody;
        // Clearing the token as well gives the seat up for good; otherwise the guest's next hello
        // would take it back.
        seat_tokens_[p].clear();
      }
    }
    return;
  }
  // The range test stands first because the others index with player. A seat the guest already
  // holds also counts as taken.
  if (player >= players.size() || players[player].computer || seats_[player] != kNobody) {
    Send(member, Notice{static_cast<uint8_t>(NoticeCode::kText), "That player is not free."});
    return;
  }
  seats_[player] = member;
  // The token stored here is what TakeHello looks for when the guest comes back.
  seat_tokens_[player] = FindMember(member)->return_token;
}

void RoomHost::OnTone(const ToneEvent& tone) {
  // Tones are only queued here; Pass sends them together. Times are rounded and held between 0 and
  // 0x7FFFFFFF: 0.25 s becomes 250 ms as a start and 250000 us as a length.
  const auto ms = [](double seconds) {
    return static_cast<uint32_t>(std::clamp(std::lround(seconds * 1000.0), 0L, 0x7FFFFFFFL));
  };
  const auto us = [](double seconds) {
    return static_cast<uint32_t>(std::clamp(std::lround(seconds * 1e6), 0L, 0x7FFFFFFFL));
  };
  tones_.push_back({ms(tone.start), static_cast<uint16_t>(std::clamp(tone.hz, 0.0, 65535.0)),
                    us(tone.sound_seconds), us(tone.silent_seconds)});
}

// --- What is shown ------------------------------------------------------------------------

void RoomHost::SendPicture(uint8_t to, const tob::ScreenRect& box) {
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  // Pixels are read from picture_, not from the machine, so picture_ must hold the new image
  // before this is called.
  const uint8_t* at = picture_.data() + static_cast<std::ptrdiff_t>(box.y0) * kWidth + box.x0;
  std::vector<uint8_t> bytes = EncodePictureRows(at, kWidth, w, h);
  // The size is known only after encoding, so a box is encoded first and split if it does not fit.
  // Each half may split again: 7 rows from y 10 become rows 10 to 12 and 13 to 16. A single row is
  // sent as it is, which ends the recursion.
  if (bytes.size() + kBoxOverhead > kMaxFrameBytes && h > 1) {
    // Too large for one frame: the top half and the bottom half.
    const int mid = box.y0 + h / 2;
    SendPicture(to, {box.x0, box.y0, box.x1, mid});
    SendPicture(to, {box.x0, mid, box.x1, box.y1});
    return;
  }
  counts_.picture_bytes += bytes.size();
  Send(to, PictureBox{static_cast<uint16_t>(box.x0), static_cast<uint16_t>(box.y0),
                      static_cast<uint16_t>(w), static_cast<uint16_t>(h), kRunsEncoding,
                      std::move(bytes)});
}

void RoomHost::SyncPicture(Machine& machine) {
  const tob::Screen& screen = machine.screen();
  // The palette is compared on its own, ahead of the generation test, whose early return would
  // otherwise skip it.
  const bool palette_changed = !picture_known_ || screen.palette() != palette_;
  if (palette_changed) {
    palette_ = screen.palette();
    Send(kEveryone, Palette{std::vector<uint8_t>(palette_.begin(), palette_.end())});
  }
  if (picture_known_ && screen.generation() == screen_generation_) return;
  screen_generation_ = screen.generation();
  scratch_.resize(picture_.size());
  screen.RenderIndexRect(scratch_.data(), kWidth, kWholeScreen);
  const std::vector<tob::ScreenRect> boxes = picture_known_
                                                 ? ChangedBoxes(picture_, scratch_)
                                                 : std::vector<tob::ScreenRect>{kWholeScreen};
  picture_known_ = true;
  // The screen's generation can move without a pixel changing; then picture_ is already right and
  // no PictureDone is sent.
  if (boxes.empty()) return;
  // The swap comes before the sending because SendPicture reads picture_; the old image becomes
  // the buffer for the next comparison.
  picture_.swap(scratch_);
  for (const tob::ScreenRect& box : boxes) SendPicture(kEveryone, box);
  Send(kEveryone, PictureDone{++picture_number_, static_cast<uint32_t>(now_ * 1000.0)});
}

// With all set, every row goes to one member, yet rows_ is shared by all. Pass must therefore have
// synced everyone first: a change first noticed in the call for one member would never reach the
// others.
void RoomHost::SyncRows(Machine& machine, uint8_t to, bool all) {
  const tob::Screen& screen = machine.screen();
  Rows rows;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string text = screen.ShownRowText(row);
    std::string& known = rows_[static_cast<std::size_t>(row - 1)];
    if (!all && text == known) continue;
    known = text;
    rows.rows.push_back(
        {static_cast<uint8_t>(row), std::vector<uint8_t>(text.begin(), text.end())});
  }
  if (!rows.rows.empty()) Send(to, rows);
}

void RoomHost::SyncAids(Machine& machine, double now) {
  for (const Aid aid : kMarkedAids) {
    std::vector<OverlayMark> marks = AidMarksNow(machine, aid, now);
    auto& known = aid_marks_[static_cast<std::size_t>(aid)];
    if (marks == known) continue;
    // Stored even when no guest has the aid on, because Pass sends these marks to a guest who
    // switches it on later. An emptied list is sent too, and clears the old marks.
    known = std::move(marks);
    AidMarks frame{static_cast<uint8_t>(aid), {}};
    for (const OverlayMark& m : known) frame.marks.push_back(ToMark(m));
    // Only to the guests who have that aid on: the scoreboard's ring alone changes twice a second.
    const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(aid));
    for (const Member& m : members_) {
      if (m.greeted && (m.aids & bit) != 0) Send(m.id, frame);
    }
  }
}

void RoomHost::SyncWaiting(Machine& machine, uint8_t to, bool all) {
  // The stored generation is shared by all members, so as with the rows the call for everyone must
  // come before a call for one.
  if (!all && machine.awaiting_generation() == awaiting_generation_) return;
  awaiting_generation_ = machine.awaiting_generation();
  const Awaiting& a = machine.awaiting();
  Waiting frame;
  frame.kind = static_cast<uint8_t>(a.kind);
  for (const tob::AwaitedKey& k : a.keys) {
    frame.keys.push_back({std::vector<uint8_t>(k.key.begin(), k.key.end()), k.label});
  }
  frame.default_key.assign(a.default_key.begin(), a.default_key.end());
  for (const std::string& w : a.words) frame.words.push_back({w});
  frame.note = a.note;
  // The words are code page 437 on the screen; the frame's texts are UTF-8: bytes above 127
  // (the field's shading, frames) are left out, as speech leaves them out.
  auto ascii = [](std::string& text) {
    std::erase_if(text, [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
  };
  // The labels, words and note are stripped, but the key bytes stay untouched: TakeChoice compares
  // what the guest returns with them byte for byte.
  for (auto& k : frame.keys) ascii(k.label);
  for (auto& w : frame.words) ascii(w.text);
  ascii(frame.note);
  Send(to, frame);
}

Seats RoomHost::SeatsFrame(Machine& machine) const {
  Seats frame;
  const auto& players = machine.host_choices().players;
  for (std::size_t p = 0; p < players.size(); ++p) {
    std::string name = players[p].name;
    std::erase_if(name, [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
    frame.seats.push_back({static_cast<uint8_t>(p),
                           players[p].computer ? kComputerSeat : SeatOf(static_cast<int>(p)),
                           name});
  }
  return frame;
}

void RoomHost::SyncSeats(Machine& machine, uint8_t to, bool all) {
  const auto& players = machine.host_choices().players;
  // Both lists follow the number of players together, since they are indexed alike; added seats
  // start free and without a token.
  if (seats_.size() != players.size()) {
    seats_.resize(players.size(), kNobody);
    seat_tokens_.resize(players.size());
  }
  Seats frame = SeatsFrame(machine);
  if (!all && frame == seats_sent_) return;
  seats_sent_ = frame;
  Send(to, frame);
}

// Sends the copies that the syncs of this Pass have just refreshed. PictureDone comes last, as it
// tells the guest that its picture is whole, and repeats the current number because no new picture
// was made.
void RoomHost::SendWhole(uint8_t to) {
  Send(to, room::Screen{static_cast<uint16_t>(kWidth), static_cast<uint16_t>(kHeight)});
  Send(to, Palette{std::vector<uint8_t>(palette_.begin(), palette_.end())});
  SendPicture(to, kWholeScreen);
  Send(to, PictureDone{picture_number_, static_cast<uint32_t>(now_ * 1000.0)});
}

void RoomHost::Pass(Machine& machine, double now) {
  // Set first, because the PictureDone frames below take their host time from it.
  now_ = now;
  SyncPicture(machine);
  SyncRows(machine, kEveryone, false);
  SyncAids(machine, now);
  SyncWaiting(machine, kEveryone, false);
  SyncSeats(machine, kEveryone, false);
  if (!tones_.empty()) {
    // The queue is emptied even when nobody is greeted, so a newcomer does not hear tones from
    // before it came.
    Send(kEveryone, Tones{std::exchange(tones_, {})});
  }
  // An aid a guest has just switched on: its marks as they are.
  for (Member& m : members_) {
    // A member not yet greeted keeps its bits, so its marks never arrive ahead of the picture they
    // belong to.
    if (!m.greeted || m.new_aids == 0) continue;
    for (const Aid aid : kMarkedAids) {
      const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(aid));
      if ((m.new_aids & bit) == 0) continue;
      AidMarks frame{static_cast<uint8_t>(aid), {}};
      for (const OverlayMark& mark : aid_marks_[static_cast<std::size_t>(aid)]) {
        frame.marks.push_back(ToMark(mark));
      }
      Send(m.id, frame);
    }
    m.new_aids = 0;
  }
  // A guest that has just said hello gets everything as it is now.
  for (Member& m : members_) {
    if (m.greeted || m.name.empty()) continue;
    SendWhole(m.id);
    SyncRows(machine, m.id, true);
    std::vector<ColourSwap> swaps;
    for (const auto& [from, into] : machine.overlay().display_colours()) {
      swaps.push_back({from, into});
    }
    Send(m.id, ColourSwaps{swaps});
    SyncWaiting(machine, m.id, true);
    Send(m.id, SeatsFrame(machine));
    // Set once everything has been sent; from the next pass on, the member needs only the
    // differences.
    m.greeted = true;
    m.new_aids = m.aids;  // sent at the next pass
  }
}

}  // namespace tob::room
