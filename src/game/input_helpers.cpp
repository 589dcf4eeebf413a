#include "game/input_helpers.h"

#include <algorithm>

namespace tob::game {

namespace {
constexpr char kFieldFill = '\xB0';  // the light shade filling the empty part of a field
constexpr int kOverwriteShapeStart = 1;
constexpr int kInsertShapeStart = 5;
constexpr int kShapeEnd = 7;
constexpr int16_t kInsertMode = 2;

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

std::string CharText(int16_t code) { return std::string(1, static_cast<char>(code)); }
}  // namespace

void BlinkCursor(modules::Utility& util, InputState& input, const std::string& shown,
                 std::string& alt) {
  if (alt.empty()) alt = "_";
  Clock& clock = util.machine().clock();
  const float now = clock.PeekTimeOfDay();
  // The clock reading less than the last blink means midnight passed: blink at once.
  if (!(now > input.BlinkLast + 0.1f) && !(now < input.BlinkLast)) {
    clock.DueWhenPast(input.BlinkLast + 0.1f);  // nothing to do here until the next blink
    return;
  }
  Screen& screen = util.machine().screen();
  const int row = screen.cursor_row();
  const int col = screen.cursor_col();
  input.BlinkLast = now;
  screen.Print(input.BlinkShown);
  input.BlinkShown = (alt == input.BlinkShown) ? shown : alt;
  screen.Locate(row, col);
  clock.DueWhenPast(input.BlinkLast + 0.1f);
}

void MenuKey(modules::Utility& util, InputState& input, std::string& allowed, int16_t& key_code,
             int16_t& key_char, int16_t& digit) {
  const std::string search = allowed.size() > 1 ? UpperCase(allowed) : std::string();
  std::string key_text;
  for (;;) {
    allowed = " ";
    BlinkCursor(util, input, allowed, input.MenuAlt);
    util.PollKey(key_text, key_code, key_char, digit);
    std::size_t found = key_code > 0 ? 1 : 0;
    if (found > 0) {
      allowed = CharText(key_char);
      if (!search.empty()) {
        const std::size_t at = search.find(allowed);
        found = at == std::string::npos ? 0 : at + 1;
      }
    }
    if (found > 0 || key_code == modules::key::kEnter || key_code == modules::key::kEsc) break;
    util.machine().Idle();
  }
  if (key_code > modules::key::kEsc) util.machine().screen().Print(allowed);
}

std::function<void()> BlinkingYesNoCursor(modules::Utility& util, InputState& input) {
  return [&util, &input] {
    const std::string blank = " ";
    BlinkCursor(util, input, blank, input.YesNoAlt);
  };
}

void AskYesNoBlink(modules::Utility& util, InputState& input, std::string& answer,
                   int16_t& key_code, int16_t& key_char) {
  util.PrintYesNoPrompt(answer);
  util.WaitYesNo(answer, key_code, key_char, BlinkingYesNoCursor(util, input));
}

namespace {

// Ctrl+G, Ctrl+K, Ctrl+L, Ctrl+Z and the codes 28..31 have no meaning in a field.
bool IsRejectedControl(int code) {
  switch (code) {
    case 7:
    case 11:
    case 12:
    case 26:
    case 28:
    case 29:
    case 30:
    case 31:
      return true;
    default:
      return false;
  }
}

std::string TrimTrailingBlanks(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

void LineEditor(modules::Utility& util, InputState& input, float sound_level, std::string& text,
                int16_t& max_len, int16_t& exit_code, int16_t row, int16_t col, int16_t& pos,
                float scheme) {
  namespace key = modules::key;
  Machine& machine = util.machine();
  Screen& screen = machine.screen();

  std::string key_text;
  int16_t key_code = 0, key_char = 0, digit = 0;
  util.LastKey(key_text, key_code, key_char, digit);  // keys typed ahead belong to no field

  int shape_start = kOverwriteShapeStart;
  exit_code = 0;
  if (max_len == 0) max_len = static_cast<int16_t>(std::min<std::size_t>(text.size(), 32767));
  // A field needs a cell to hold the cursor; an empty text with no width would have none.
  if (max_len < 1) max_len = 1;
  if (pos < 1) pos = 1;
  std::string work = text;
  util.ApplyScheme(scheme);

  for (;;) {
    if (exit_code == 0) shape_start = kOverwriteShapeStart;
    std::string field(static_cast<std::size_t>(max_len), kFieldFill);
    field.replace(0, std::min(work.size(), field.size()), work, 0,
                  std::min(work.size(), field.size()));
    screen.SetCursorVisible(false);
    screen.Locate(row, col);
    screen.Print(field);
    screen.Locate(row, col + pos - 1);
    screen.SetCursorVisible(true);
    screen.SetCursorShape(shape_start, kShapeEnd);

    for (;;) {
      util.PollKey(key_text, key_code, key_char, digit);
      if (key_code != 0) break;
      const std::string under = static_cast<std::size_t>(pos) <= work.size()
                                    ? work.substr(static_cast<std::size_t>(pos) - 1, 1)
                                    : " ";
      BlinkCursor(util, input, under, input.EditorAlt);
      machine.Idle();
    }

    int16_t shift = 0;
    util.ShiftState(shift);
    const bool ctrl_or_alt = (shift & (shiftbit::kCtrl | shiftbit::kAlt)) != 0;
    const bool insert = exit_code == kInsertMode;
    int k = key_code;
    bool finish = false;

    switch (k) {
      case key::kBackspace: {
        const int length = static_cast<int>(work.size());
        if (!insert) {
          pos = static_cast<int16_t>(std::max(pos - 1, 1));
        } else if (pos > 1) {
          if (pos <= length) {
            --pos;
            work.erase(static_cast<std::size_t>(pos) - 1, 1);
          } else if (pos == length + 1) {
            work.pop_back();
            --pos;
          } else {
            pos = static_cast<int16_t>(length + 1);
          }
        }
        k = 0;
        break;
      }
      case key::kTab:
        if (!insert) {
          pos = static_cast<int16_t>(std::min(pos + 5, static_cast<int>(max_len)));
          k = 0;
        }
        break;  // in insert mode the tab is typed like a character
      case key::kCtrlEnter:
      case key::kEnter:
        finish = true;
        break;
      case key::kEsc:
        exit_code = key::kEsc;
        finish = true;
        break;
      case key::kUp:
      case key::kDown:
        k = 0;
        break;
      case key::kIns:
        k = 0;
        if (exit_code == 0) {
          exit_code = kInsertMode;
          shape_start = kInsertShapeStart;
        } else {
          exit_code = 0;
        }
        break;
      case key::kDel:
        if (static_cast<std::size_t>(pos) <= work.size())
          work.erase(static_cast<std::size_t>(pos) - 1, 1);
        break;
      default:
        break;
    }
    if (finish) break;

    bool error = false;
    if (k == key::kHome) {
      pos = 1;
    } else if (k == key::kEnd) {
      pos = static_cast<int16_t>(std::min<std::size_t>(work.size() + 1, 32767));
    } else if (k == key::kLeft) {
      pos = static_cast<int16_t>(std::max(pos - 1, 1));
    } else if (k == key::kRight) {
      pos = static_cast<int16_t>(std::min(pos + 1, static_cast<int>(max_len)));
    } else if (IsRejectedControl(k) || (k < 32 && ctrl_or_alt)) {
      error = true;
    } else if (k > 255) {
      k = 0;  // other extended keys (Del included, already done) do nothing here
    }
    if (error) {
      util.BeepTimes(sound_level, 1);
      k = 0;  // the key is refused, not typed
    }

    if (pos > max_len) pos = max_len;

    if (k >= 1 && k <= 255) {
      if (work.size() < static_cast<std::size_t>(pos))
        work.resize(static_cast<std::size_t>(pos), ' ');
      const std::size_t at = static_cast<std::size_t>(pos) - 1;
      if (!insert) {
        work[at] = static_cast<char>(k);
      } else {
        work.insert(at, 1, static_cast<char>(k));
        if (work.size() > static_cast<std::size_t>(max_len))
          work.resize(static_cast<std::size_t>(max_len));
      }
      if (pos < max_len) ++pos;
    }
  }

  text = TrimTrailingBlanks(work);
  screen.SetCursorShape(kInsertShapeStart, kShapeEnd);
  pos = 0;
  screen.Locate(row, col);
  screen.SetCursorVisible(true);
  // Only the field's own cells: a text given longer than the field must not run past it.
  screen.Print(work.substr(0, static_cast<std::size_t>(max_len)));
  if (exit_code != key::kEsc) exit_code = 0;
  screen.SetCursorVisible(false);
}

}  // namespace tob::game
