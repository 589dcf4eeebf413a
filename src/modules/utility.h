#pragma once
// The utility library: the start-up palette, key polling with mouse clicks as keys, yes/no
// questions, colour schemes, blanked rows and flashing messages, delays and paced waits, beeps,
// the alert, colour clicks and random melodies.
//
// None of these operations serves the machine's periodic event: a wait in here holds the game's
// music back until the caller continues. Every wait busy-waits on the time of day and calls
// machine.Idle() once per pass.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "mmouse/mouse.h"
#include "modules/shared_settings.h"
#include "platform/machine.h"

namespace tob::modules {

// Key codes of the extended keys (255 + scan code).
namespace key {
inline constexpr int16_t kHome = 326, kUp = 327, kLeft = 330, kRight = 332, kEnd = 334, kDown = 335,
                         kIns = 337, kDel = 338;
inline constexpr int16_t kBackspace = 8, kTab = 9, kCtrlEnter = 10, kEnter = 13, kEsc = 27,
                         kSpace = 32;
inline constexpr int16_t kNothing = 95;  // KeyChar after a poll that found nothing ("_")
}  // namespace key

// Time of day as the waits compute with it: fixed point with four decimal places, held as
// ten-thousandths of a second.
using Fixed4 = int64_t;
Fixed4 ToFixed4(double seconds);

class Utility {
 public:
  Utility(Machine& machine, mmouse::Mouse& mouse) : machine_(machine), mouse_(mouse) {}

  SharedSettings shared;
  // When PaceWait last returned (0 at program start), shared by all its callers.
  Fixed4 PaceMark = 0;
  // The previous note of the melody generator (0 at program start).
  int16_t Prev = 0;

  // --- Start-up palette ---------------------------------------------------------------------
  // Fills palette[0..15] with the start-up colours and loads them; shared.Message becomes ""
  // on success and "< Palette not supported! >" when the display refuses.
  void SelectPalette(std::array<int16_t, 17>& palette);

  // --- Prompts and keyboard -----------------------------------------------------------------
  // Never waits. See the key record: KeyCode 0 nothing, 1..255 a character, 255 + scan code an
  // extended key; KeyChar upper-cased, left alone for codes 1..26; Digit for "0".."9". Clicks
  // (with a mouse) arrive as Enter "Y" (left), Space "N" (right), Esc (both), Enter "X" (middle).
  void PollKey(std::string& key_text, int16_t& key_code, int16_t& key_char, int16_t& digit);
  // Empties the key buffer and returns only the last key (all zero and "" when none).
  void LastKey(std::string& key_text, int16_t& key_code, int16_t& key_char, int16_t& digit);
  // The keyboard's shift flags (low byte: bit 2 Ctrl, bit 3 Alt...).
  void ShiftState(int16_t& state);
  // Finishes a yes/no question at the cursor: prints " (y/N)?   " or " (Y/n)?   ", waits for
  // Y, N, Enter, Esc or a click; answer becomes the character of key_char.
  void AskYesNo(std::string& answer, int16_t& key_char, int16_t& key_code);

  // The parts every yes/no question of the program shares. The prompt: " (y/N)?   " when the
  // default answer is "N", else " (Y/n)?   ", with the cursor on the answer's cell.
  void PrintYesNoPrompt(const std::string& answer);
  // Polls until Y, N, Enter, Esc or a click; answer becomes the character of key_char, printed
  // when it is a printable key. before_poll runs ahead of each poll (a blinking cursor);
  // after_poll, given whether the poll answered, runs after it, and when empty the wait idles
  // until the answer comes.
  void WaitYesNo(std::string& answer, int16_t& key_code, int16_t& key_char,
                 const std::function<void()>& before_poll = {},
                 const std::function<void(bool answered)>& after_poll = {});

  // --- Text layout --------------------------------------------------------------------------
  // Sets the text colours of the scheme (rounded half to even; clamped to 0..10).
  void ApplyScheme(float scheme);
  // Blanks the current row from the cursor to column width; the cursor stays.
  void ClearToLineEnd(int16_t width, float scheme);
  // Blanks rows top..bottom, columns 1..width; the cursor stays where it was, hidden.
  void ClearRows(int16_t width, int16_t top, int16_t bottom, float scheme);
  // Flashes text centred on row up to four times with the alert until a key or click arrives.
  // width 0 becomes 80 and text is cut to width - 2, both in the caller's variables.
  void FlashMessage(int16_t& width, std::string& text, int16_t row, int16_t& key_char, float sound,
                    float scheme);

  // --- Delays and pacing --------------------------------------------------------------------
  void DelaySeconds(double seconds);
  // Returns once seconds have passed since the previous PaceWait returned.
  void PaceWait(double seconds);

  // --- Sound --------------------------------------------------------------------------------
  void BeepTimes(float sound, float count);
  void Warble(float sound);
  // Pitch is clamped to 0..55 in the caller's variable.
  void ToneClick(float sound, int16_t& pitch);
  // Appends a random melody to tune_text and plays it all; tempo is limited to 32..255 in the
  // caller's variable; an empty tune_text is left empty.
  void RandomTune(float sound, int16_t notes, std::string& tune_text, int16_t& tempo);

  Machine& machine() { return machine_; }
  mmouse::Mouse& mouse() { return mouse_; }

 private:
  Machine& machine_;
  mmouse::Mouse& mouse_;
};

}  // namespace tob::modules
