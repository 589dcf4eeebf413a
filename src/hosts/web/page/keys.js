// Keys: the keyboard (as the host keys of bios_keys.h, each with its unshifted character, and
// what it types as text), the soft keyboard of a phone or tablet, and the key strip for devices
// without a keyboard. The page's own buttons are reached from the keyboard by Shift+Tab.
import { Event, HostKey, Modifier } from './protocol.js';
import { game, push, stats } from './events.js';
import { screenshot } from './picture.js';

// KeyboardEvent.code to the host keys.
export const HOST_KEYS = {
  Enter: HostKey.Enter, NumpadEnter: HostKey.KeypadEnter, Escape: HostKey.Escape,
  Tab: HostKey.Tab, Backspace: HostKey.Backspace, Home: HostKey.Home, ArrowUp: HostKey.Up,
  PageUp: HostKey.PageUp, ArrowLeft: HostKey.Left, ArrowRight: HostKey.Right, End: HostKey.End,
  ArrowDown: HostKey.Down, PageDown: HostKey.PageDown, Insert: HostKey.Insert,
  Delete: HostKey.Delete, Numpad7: HostKey.Keypad7, Numpad8: HostKey.Keypad8,
  Numpad9: HostKey.Keypad9, Numpad4: HostKey.Keypad4, Numpad6: HostKey.Keypad6,
  Numpad1: HostKey.Keypad1, Numpad2: HostKey.Keypad2, Numpad3: HostKey.Keypad3,
  Numpad0: HostKey.Keypad0, NumpadDecimal: HostKey.KeypadPeriod,
  F1: HostKey.F1, F2: HostKey.F2, F3: HostKey.F3, F4: HostKey.F4, F5: HostKey.F5,
  F6: HostKey.F6, F7: HostKey.F7, F8: HostKey.F8, F9: HostKey.F9, F10: HostKey.F10,
  F11: HostKey.F11,
};
// The unshifted character of the keys Ctrl and Alt combine with.
const SYMBOLS = { Minus: '-', BracketLeft: '[', BracketRight: ']', Backslash: '\\' };

const $ = (id) => document.getElementById(id);
const typing = $('typing');
let leftAlt = false, rightAlt = false, lastBits = -1;

export function pressHostKey(key) { push(Event.Key, key, 0, 0); }

function modifierBits(e) {
  let bits = 0;
  const state = (k) => e.getModifierState && e.getModifierState(k);
  if (e.shiftKey) {
    bits |= (e.code === 'ShiftRight' && e.type === 'keydown') ? Modifier.RightShift
                                                               : Modifier.LeftShift;
  }
  const altGraph = state('AltGraph');
  if (e.ctrlKey && !altGraph) bits |= Modifier.Ctrl;
  if (leftAlt) bits |= Modifier.LeftAlt;
  if (rightAlt || altGraph) bits |= Modifier.RightAlt;
  if (state('NumLock')) bits |= Modifier.NumLock;
  if (state('CapsLock')) bits |= Modifier.CapsLock;
  if (state('ScrollLock')) bits |= Modifier.ScrollLock;
  return bits;
}

// A soft keyboard (and some others) leaves code empty: the key's name says which it is.
function codeOf(e) {
  if (e.code && e.code !== 'Unidentified') return e.code;
  if (HOST_KEYS[e.key] || e.key === 'F12') return e.key;
  return '';
}

function symbolOf(e, code) {
  if (!code && /^[a-zA-Z0-9]$/.test(e.key)) return e.key.toLowerCase();
  if (/^Key[A-Z]$/.test(code)) {
    return /^[a-zA-Z]$/.test(e.key) ? e.key.toLowerCase() : code.slice(3).toLowerCase();
  }
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  return SYMBOLS[code] || '';
}

// The page's own buttons (Sound, Read aloud, Full screen, a notice's button) are reached from
// the keyboard by Shift+Tab, a key the game gives no meaning (Tab alone moves its name cursor);
// there Tab and Shift+Tab go from one to the next, Enter or Space press, and Esc goes back to
// the game. Any other key goes back to the game too, and to it.
function pageButtonFocused() {
  const f = document.activeElement;
  return f && f.tagName === 'BUTTON' && !f.closest('#keys') && !f.closest('#choices') &&
    f.id !== 'play';
}
function focusPageButtons() {
  const first = document.querySelector('#notice button') || $('sound');
  first.focus();
}

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}

function onKey(e) {
  if (e.code === 'AltLeft') leftAlt = e.type === 'keydown';
  if (e.code === 'AltRight') rightAlt = e.type === 'keydown';
  const bits = modifierBits(e);
  if (bits !== lastBits) {
    lastBits = bits;
    push(Event.ShiftFlags, bits);
  }
  if (e.type !== 'keydown' || !game.running) return;
  // Reloading stays the browser's.
  if (e.key === 'F5' || ((e.ctrlKey || e.metaKey) && (e.key === 'r' || e.key === 'R'))) return;
  const code = codeOf(e);
  if (pageButtonFocused()) {
    if (code === 'Tab' || code === 'Enter' || code === 'NumpadEnter' || e.key === ' ') return;
    document.activeElement.blur();
    if (code === 'Escape') {
      e.preventDefault();
      return;
    }
  }
  e.preventDefault();
  if (code === 'Tab' && e.shiftKey) {
    focusPageButtons();
    return;
  }
  if (code === 'F11' || ((code === 'Enter' || code === 'NumpadEnter') && leftAlt)) {
    if (!e.repeat) toggleFullscreen();
    return;
  }
  if (code === 'F12') {
    if (!e.repeat) screenshot();
    return;
  }
  // Enter ends a name typed on the soft keyboard, which then goes away from the board.
  if (e.target === typing && (code === 'Enter' || code === 'NumpadEnter')) typing.blur();
  const hostKey = HOST_KEYS[code] || 0;
  const symbol = symbolOf(e, code);
  if (!hostKey && !symbol && e.key.length !== 1) return;  // a soft keyboard's unnamed key
  push(Event.Key, hostKey, symbol ? symbol.codePointAt(0) : 0, bits);
  // Characters come as text, so that every layout and dead key types what it shows.
  const chars = Array.from(e.key);
  if (chars.length === 1 && !(bits & (Modifier.Ctrl | Modifier.LeftAlt))) {
    push(Event.Text, chars[0].codePointAt(0));
  }
}

// A button pressed by a finger or the mouse gives the focus back, so that keys go on to the
// game; pressed from the keyboard (detail 0) it keeps it.
export function giveFocusBack(e) {
  if (e.detail > 0 && e.currentTarget !== $('type')) e.currentTarget.blur();
}

// A press of a strip's button sends the soft keyboard away, so it no longer covers the board.
export function dropSoftKeyboard() {
  if (document.activeElement === typing) typing.blur();
}

export function installKeys() {
  document.addEventListener('keydown', onKey);
  document.addEventListener('keyup', onKey);
  window.addEventListener('blur', () => { leftAlt = rightAlt = false; });

  // The soft keyboard of a phone or tablet types into a hidden field; what it types goes on.
  // The field always holds one space, so that Backspace has something to delete (a soft
  // keyboard sends nothing for Backspace in an empty field).
  const KEEP = ' ';
  function emptyTyping() {
    typing.value = KEEP;
    typing.setSelectionRange(1, 1);
  }
  typing.addEventListener('input', (e) => {
    if (e.inputType === 'deleteContentBackward') pressHostKey(HostKey.Backspace);
    else if (e.inputType === 'insertLineBreak') pressHostKey(HostKey.Enter);
    for (const ch of Array.from(e.data || '')) push(Event.Text, ch.codePointAt(0));
    emptyTyping();
  });
  typing.addEventListener('focus', emptyTyping);
  $('type').addEventListener('click', () => {
    emptyTyping();
    typing.focus();
  });

  // The key strip, for devices without a keyboard.
  for (const b of document.querySelectorAll('#keys button[data-key]')) {
    b.addEventListener('click', (e) => {
      e.preventDefault();
      giveFocusBack(e);
      dropSoftKeyboard();
      stats.stripPresses++;
      const k = b.dataset.key;
      if (HOST_KEYS[k]) {
        pressHostKey(HOST_KEYS[k]);
      } else {
        push(Event.Key, 0, k === ' ' ? 32 : k.codePointAt(0), 0);
        push(Event.Text, k.codePointAt(0));
      }
    });
  }
}
