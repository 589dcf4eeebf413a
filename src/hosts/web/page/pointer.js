// The mouse and touch on the picture: the pointer's place in the stage's device pixels and the
// buttons held, as the mouse driver takes them. A finger makes clicks of its gestures.
import { Event, MouseButton } from './protocol.js';
import { game, push } from './events.js';

const LONG_PRESS_MS = 500;
// Fingers that move further than this (CSS pixels) are a pinch or a drag, not a tap.
const TAP_SLOP = 12;
const BUTTON_BITS = MouseButton.LeftButton | MouseButton.RightButton | MouseButton.MiddleButton;

const stage = document.getElementById('stage');
const startBox = document.getElementById('start');

function pointerAt(clientX, clientY) {
  const r = stage.getBoundingClientRect();
  const dpr = window.devicePixelRatio || 1;
  push(Event.Pointer, Math.round((clientX - r.left) * dpr), Math.round((clientY - r.top) * dpr));
}

function installMouse() {
  stage.addEventListener('contextmenu', (e) => e.preventDefault());
  for (const type of ['pointerdown', 'pointermove', 'pointerup']) {
    stage.addEventListener(type, (e) => {
      if (e.pointerType === 'touch') return;  // touch has its own gestures below
      pointerAt(e.clientX, e.clientY);
      if (type !== 'pointermove') push(Event.Buttons, e.buttons & BUTTON_BITS);
      if (type === 'pointerdown') e.preventDefault();
    });
  }
}

// A tap is a left click, a long press a right click, a two-finger tap both buttons. Fingers
// that move apart or together are a pinch, which zooms the page and clicks nothing. The
// browser keeps its own gestures (pinch-zoom) since no touchstart is cancelled; the clicks a
// browser would make of a tap are cancelled at its end.
function installTouch() {
  const touch = { timer: 0, fingers: 0, long: false, moved: false, starts: new Map() };
  function click(buttons) {
    push(Event.Buttons, buttons);
    push(Event.Buttons, 0);  // the program still sees the press: it is held until read
  }
  const onPicture = (e) => game.running && !startBox.contains(e.target);
  stage.addEventListener('touchstart', (e) => {
    document.body.classList.add('touch');
    if (!onPicture(e)) return;
    for (const t of e.changedTouches) touch.starts.set(t.identifier, [t.clientX, t.clientY]);
    const t = e.touches[0];
    touch.fingers = Math.max(touch.fingers, e.touches.length);
    if (e.touches.length === 1) {
      touch.long = false;
      touch.moved = false;
      pointerAt(t.clientX, t.clientY);
      clearTimeout(touch.timer);
      touch.timer = setTimeout(() => {
        if (touch.fingers === 1) {
          touch.long = true;
          click(MouseButton.RightButton);
        }
      }, LONG_PRESS_MS);
    } else {
      clearTimeout(touch.timer);
    }
  }, { passive: true });
  stage.addEventListener('touchmove', (e) => {
    if (!onPicture(e)) return;
    for (const t of e.changedTouches) {
      const from = touch.starts.get(t.identifier);
      if (from && Math.hypot(t.clientX - from[0], t.clientY - from[1]) > TAP_SLOP) {
        touch.moved = true;
      }
    }
    if (e.touches.length === 1 && touch.fingers === 1) {
      pointerAt(e.touches[0].clientX, e.touches[0].clientY);
    }
  }, { passive: true });
  stage.addEventListener('touchend', (e) => {
    if (!onPicture(e)) return;
    if (e.cancelable) e.preventDefault();  // no mouse events, no click made of the tap
    if (e.touches.length > 0) return;
    clearTimeout(touch.timer);
    if (touch.fingers >= 2) {
      if (!touch.moved) click(MouseButton.LeftButton | MouseButton.RightButton);
    } else if (!touch.long) {
      click(MouseButton.LeftButton);
    }
    touch.fingers = 0;
    touch.starts.clear();
  }, { passive: false });
  stage.addEventListener('touchcancel', () => {
    clearTimeout(touch.timer);
    touch.fingers = 0;
    touch.starts.clear();
  });
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) {
    document.body.classList.add('touch');
  }
}

export function installPointer() {
  installMouse();
  installTouch();
}
