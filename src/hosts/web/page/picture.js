// The game's picture: the canvas the program draws into (only the boxes that changed), the
// stage's size in device pixels it fits the picture to, and the screenshot of it as seen.
import { Event } from './protocol.js';
import { push, stats } from './events.js';

const stage = document.getElementById('stage');
export const canvas = document.getElementById('screen');
// A desynchronized canvas goes to the screen without a pass through the page's compositor,
// which halves what a blinking cursor costs the tab.
const screen2d = canvas.getContext('2d', { alpha: false, desynchronized: true });
let canvasRect = { x: -1, y: -1, w: 0, h: 0 };

// The stage's whole device pixels: rounded up, the picture would reach under the keys.
export function viewportPixels() {
  const dpr = window.devicePixelRatio || 1;
  const r = stage.getBoundingClientRect();
  return [Math.max(1, Math.floor(r.width * dpr + 0.01)),
          Math.max(1, Math.floor(r.height * dpr + 0.01))];
}

// The canvas lies at x, y of the page's viewport, w x h device pixels; ptr holds the dw x dh
// pixels (R, G, B, A bytes) of its part at dx, dy, the only part that changed.
export function blit(ptr, x, y, w, h, dx, dy, dw, dh) {
  if (canvasRect.x !== x || canvasRect.y !== y || canvasRect.w !== w || canvasRect.h !== h) {
    const dpr = window.devicePixelRatio || 1;
    canvas.width = w;
    canvas.height = h;
    canvas.style.left = (x / dpr) + 'px';
    canvas.style.top = (y / dpr) + 'px';
    canvas.style.width = (w / dpr) + 'px';
    canvas.style.height = (h / dpr) + 'px';
    canvasRect = { x, y, w, h };
  }
  const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, ptr, dw * dh * 4);
  screen2d.putImageData(new ImageData(pixels, dw, dh), dx, dy);
  stats.blits++;
  stats.blitPixels += dw * dh;
}

// The picture as it is seen, overlay and all: the canvas is the screen at 4:3.
export function screenshot() {
  if (canvas.style.display === 'none') return;
  const c = canvas;
  const t = new Date();
  const two = (v) => String(v).padStart(2, '0');
  const name = 'toberick-' + t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' +
               two(t.getHours()) + two(t.getMinutes()) + two(t.getSeconds()) + '.png';
  c.toBlob((blob) => {
    if (!blob) return;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    stats.screenshots++;
    stats.screenshotSize = [c.width, c.height];
  }, 'image/png');
}

// The program fits the picture again whenever the stage changes size: with the window, when
// the tab is shown again, and without the window, when the strip below takes another row of
// choices or loses one. That happens even at a prompt where nothing on the picture changes
// (the surprise window), or it would lie over the strip's keys.
export function watchSize() {
  window.addEventListener('resize', () => push(Event.Resize));
  if (window.ResizeObserver) new ResizeObserver(() => push(Event.Resize)).observe(stage);
  if (window.screen && window.screen.orientation) {
    window.screen.orientation.addEventListener('change', () => push(Event.Resize));
  }
}

export function pointerShown(shown) { stage.classList.toggle('pointer-hidden', !!shown); }
