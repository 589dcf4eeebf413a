// What goes from the page to the program: its events, five numbers each (see
// src/hosts/web/web_events.h), taken between two of its passes, and the wait that ends its pass.
// The page's counters (stats) are here too, read by the page's tests.

export const stats = { tonesScheduled: 0, samplesScheduled: 0, audibleBlocks: 0, blits: 0,
  blitPixels: 0, scoresSaved: 0, screenshots: 0, waits: 0, stripPresses: 0, hiddenPauses: 0,
  choicePresses: 0, utterances: 0 };

// running: the program is under way and takes events.
export const game = { running: false };

const queue = [];
let wake = null;  // resolves the program's current wait

export function push(type, a, b, c, d) {
  if (!game.running) return;
  queue.push(type, a | 0, b | 0, c | 0, d | 0);
  if (wake) wake();
}

// Up to capacity numbers (whole events) into the program's memory at ptr; returns how many.
export function takeEvents(ptr, capacity) {
  const n = Math.min(queue.length, capacity - capacity % 5);
  Module.HEAP32.set(queue.slice(0, n), ptr >> 2);
  queue.splice(0, n);
  return n;
}

// The program sleeps here between its passes: until an input event, the time it asked for, or
// the next animation frame when it has a picture waiting. A hidden tab gets no frames and is
// woken at most once a second, which is all the game's clock needs.
export function wait(ms, wantFrame) {
  stats.waits++;
  if (queue.length) return Promise.resolve();
  return new Promise((resolve) => {
    let timer = 0, frame = 0;
    const done = () => {
      wake = null;
      clearTimeout(timer);
      if (frame) cancelAnimationFrame(frame);
      resolve();
    };
    wake = done;
    if (document.hidden) {
      timer = setTimeout(done, Math.max(ms, 1000));
    } else {
      timer = setTimeout(done, ms);
      if (wantFrame) frame = requestAnimationFrame(done);
    }
  });
}
