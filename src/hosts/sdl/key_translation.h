#pragma once
// SDL's key events to what the PC's keyboard BIOS would have put in its buffer, through the
// table the hosts share. Pure functions, so the tables are tested without a window.
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "hosts/shared/bios_keys.h"
#include "hosts/shared/shell_input.h"

namespace tob::sdl {

using hosts::BiosKey;
using hosts::TranslateText;
using hosts::UnicodeToCp437;

// What a key press delivers by itself. Printable characters are not delivered here but by the
// text-input event (so every keyboard layout and dead key works), unless Ctrl or the left Alt
// turns the key into a control code or an Alt combination.
std::optional<BiosKey> TranslateKeyDown(SDL_Keycode key, SDL_Scancode scancode, uint16_t mods);

// A key press as the host shell takes it: the key by its position, the character SDL names it
// by, the modifiers held.
hosts::KeyPress KeyPressOf(const SDL_Keysym& key, bool repeat);

// Whether text input should be taken while these modifiers are held (not with Ctrl or left Alt,
// which make combinations; AltGr, the right Alt, types characters on many layouts).
bool TextInputAllowed(uint16_t mods);

// The shift-flag byte from the host's modifier state and the Insert toggle.
uint8_t ShiftFlagsFromMods(uint16_t mods, bool insert_on);

// Mouse buttons as the driver reports them: bit 0 left, bit 1 right, bit 2 middle.
uint16_t DriverButtons(uint32_t sdl_button_mask);

}  // namespace tob::sdl
