#include "game/input_helpers.h"

#include <algorithm>

#include "game/field_editing.h"

namespace tob::game {

namespace {
constexpr char kFieldFill = '\xB0';  // the light shade filling the empty part of a field
constexpr int kOverwriteShapeStart = 1;
constexpr int kInsertShapeStart = 5;
constexpr int kShapeEnd = 7;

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

std::string TrimTrailingBlanks(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// The field at (row, col): its text over a row of shades, the cursor at its cell, shaped for
// the mode.
void ShowField(Screen& screen, const FieldEdit& field, int16_t row, int16_t col) {
  std::string cells(static_cast<std::size_t>(field.width), kFieldFill);
  const std::size_t shown = std::min(field.text.size(), cells.size());
  cells.replace(0, shown, field.text, 0, shown);
  screen.SetCursorVisible(false);
  screen.Locate(row, col);
  screen.Print(cells);
  screen.Locate(row, col + field.pos - 1);
  screen.SetCursorVisible(true);
  screen.SetCursorShape(field.insert ? kInsertShapeStart : kOverwriteShapeStart, kShapeEnd);
}

// Blinks the cell under the cursor until a key comes; returns its code.
int16_t WaitForFieldKey(modules::Utility& util, InputState& input, const FieldEdit& field) {
  std::string key_text;
  int16_t key_code = 0, key_char = 0, digit = 0;
  for (;;) {
    util.PollKey(key_text, key_code, key_char, digit);
    if (key_code != 0) return key_code;
    const std::size_t at = static_cast<std::size_t>(field.pos) - 1;
    const std::string under = at < field.text.size() ? field.text.substr(at, 1) : " ";
    BlinkCursor(util, input, under, input.EditorAlt);
    util.machine().Idle();
  }
}

// The finished field: the text's own cells (a text given longer than the field must not run
// past it), no shades, the cursor hidden.
void ShowFinishedField(Screen& screen, const std::string& text, int16_t width, int16_t row,
                       int16_t col) {
  screen.SetCursorShape(kInsertShapeStart, kShapeEnd);
  screen.Locate(row, col);
  screen.SetCursorVisible(true);
  screen.Print(text.substr(0, static_cast<std::size_t>(width)));
  screen.SetCursorVisible(false);
}

}  // namespace

void LineEditor(modules::Utility& util, InputState& input, float sound_level, std::string& text,
                int16_t& max_len, int16_t& exit_code, int16_t row, int16_t col, int16_t& pos,
                float scheme) {
  Screen& screen = util.machine().screen();
  {
    std::string key_text;
    int16_t key_code = 0, key_char = 0, digit = 0;
    util.LastKey(key_text, key_code, key_char, digit);  // keys typed ahead belong to no field
  }
  exit_code = 0;
  if (max_len == 0) max_len = static_cast<int16_t>(std::min<std::size_t>(text.size(), 32767));
  // A field needs a cell to hold the cursor; an empty text with no width would have none.
  if (max_len < 1) max_len = 1;
  FieldEdit field{
      .text = text, .pos = static_cast<int16_t>(std::max<int>(pos, 1)), .width = max_len};
  util.ApplyScheme(scheme);

  FieldKey outcome = FieldKey::kEdited;
  while (outcome != FieldKey::kEnter && outcome != FieldKey::kEsc) {
    ShowField(screen, field, row, col);
    const int16_t key_code = WaitForFieldKey(util, input, field);
    int16_t shift = 0;
    util.ShiftState(shift);
    outcome = ApplyFieldKey(field, key_code, (shift & (shiftbit::kCtrl | shiftbit::kAlt)) != 0);
    if (outcome == FieldKey::kRefused) util.BeepTimes(sound_level, 1);
  }

  text = TrimTrailingBlanks(field.text);
  pos = 0;
  ShowFinishedField(screen, field.text, max_len, row, col);
  exit_code = outcome == FieldKey::kEsc ? modules::key::kEsc : 0;
}

}  // namespace tob::game
