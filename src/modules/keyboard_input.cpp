/*
 * Reduces keys and mouse clicks to one set of codes and asks yes/no questions with them. PollKey
 * looks once without waiting and reports key_code 0 when nothing came; LastKey and WaitYesNo both
 * loop on it. AskYesNo prints the prompt, shows the cursor and then waits.
 */
#include "modules/utility.h"

namespace tob::modules {

void Utility::PollKey(std::string& key_text, int16_t& key_code, int16_t& key_char, int16_t& digit) {
  key_text = machine_.keyboard().Read();
  if (key_text.empty()) {
    digit = 0;
    key_code = 0;
    key_char = key::kNothing;
    if (mouse_.MousePresent != 0) {
      int16_t left = 0, middle = 0, right = 0, buttons = 0;
      mouse_.MouseClick(left, middle, right, buttons);
      // The button bits add up, so 3 is left and right together and acts as Esc. Combinations with
      // the middle button match no case and count as no key.
      switch (buttons) {
        case 1:
          key_code = key::kEnter;
          key_char = 'Y';
          break;
        case 2:
          key_code = key::kSpace;
          key_char = 'N';
          break;
        case 3:
          key_code = key::kEsc;
          key_char = key::kEsc;
          break;
        case 4:
          key_code = key::kEnter;
          key_char = 'X';
          break;
        default:
          break;
      }
      // With a mouse present the text is never empty, even without a click, so key_code is what
      // tells whether something came.
      key_text = std::string(1, static_cast<char>(key_char));
    }
    return;
  }
  if (key_text.size() == 1) {
    const int16_t code = static_cast<uint8_t>(key_text[0]);
    key_code = code;
    if (code >= '0' && code <= '9') digit = static_cast<int16_t>(code - '0');
    // Codes up to 26 leave key_char as the caller passed it; letters are folded to upper case, 'y'
    // (121) becoming 'Y' (89).
    if (code > 26) {
      key_char = code;
      if (key_char >= 'a' && key_char <= 'z') key_char = static_cast<int16_t>(key_char - 32);
    }
    return;
  }
  // An extended key: a zero byte, then the scan code.
  key_text = key_text.substr(1, 1);
  // The offset keeps extended keys clear of ordinary characters: scan code 72 gives 327.
  key_code = static_cast<int16_t>(static_cast<uint8_t>(key_text[0]) + 255);
}

void Utility::LastKey(std::string& key_text, int16_t& key_code, int16_t& key_char, int16_t& digit) {
  std::string last_text;
  int16_t last_code = 0, last_char = 0, last_digit = 0;
  std::string text;
  int16_t code = 0, ch = 0, dg = 0;
  for (;;) {
    PollKey(text, code, ch, dg);
    // The poll that finds nothing overwrites its variables, hence the separate copies of the last
    // key.
    if (code == 0) break;
    last_text = text;
    last_code = code;
    last_char = ch;
    last_digit = dg;
  }
  key_text = last_text;
  key_code = last_code;
  key_char = last_char;
  digit = last_digit;
}

void Utility::ShiftState(int16_t& state) {
  state = static_cast<int16_t>(machine_.keyboard().ShiftFlags());
}

void Utility::PrintYesNoPrompt(const std::string& answer) {
  Screen& screen = machine_.screen();
  screen.Print(answer == "N" ? " (y/N)?   " : " (Y/n)?   ");
  // Three blanks follow the question mark; stepping back two leaves one before the answer.
  screen.Locate(screen.cursor_row(), screen.cursor_col() - 2);
}

void Utility::WaitYesNo(std::string& answer, int16_t& key_code, int16_t& key_char,
                        const std::function<void()>& before_poll,
                        const std::function<void(bool answered)>& after_poll) {
  std::string key_text;
  int16_t digit = 0;
  for (;;) {
    if (before_poll) before_poll();
    PollKey(key_text, key_code, key_char, digit);
    const bool answered =
        key_char == 'N' || key_char == 'Y' || key_code == key::kEnter || key_code == key::kEsc;
    // A given after_poll also runs on the answering poll and replaces the Idle call, so it must
    // let the machine run itself.
    if (after_poll) {
      after_poll(answered);
    } else if (!answered) {
      machine_.Idle();
    }
    if (answered) break;
  }
  answer = std::string(1, static_cast<char>(key_char));
  if (key_code > key::kEsc) machine_.screen().Print(answer);
}

void Utility::AskYesNo(std::string& answer, int16_t& key_char, int16_t& key_code) {
  PrintYesNoPrompt(answer);
  machine_.screen().SetCursorVisible(true);
  // WaitYesNo takes the code before the character, the reverse of this method; both are int16_t,
  // so a swap would compile.
  WaitYesNo(answer, key_code, key_char);
}

}  // namespace tob::modules
