// The page around the game: the Play button, the canvas, the keys, the mouse and touch, Web
// Audio, the browser's storage for the score table, full screen and screenshots. The program
// (toberick.js) reaches all of it through Module.tob; the numbers of its events are those of
// src/platform/web/web_events.h and src/platform/present/bios_keys.h.
'use strict';

(function () {
  const DATA_FILES = ['TOBERICK.DWG', 'TOBERICK.FON', 'TOBERICK.MSC'];
  const SCORES = 'TOBERICK.TOP';
  const FOLDER = '/data';

  const EV_KEY = 1, EV_TEXT = 2, EV_SHIFT = 3, EV_POINTER = 4, EV_BUTTONS = 5, EV_RESIZE = 6,
    EV_SCREENSHOT = 7;
  const M_LSHIFT = 1, M_RSHIFT = 2, M_CTRL = 4, M_LALT = 8, M_RALT = 16, M_NUM = 32, M_CAPS = 64,
    M_SCROLL = 128;
  const LONG_PRESS_MS = 500;

  // KeyboardEvent.code to the host keys of bios_keys.h, by their position in that list.
  const HOST_KEYS = {
    Enter: 1, NumpadEnter: 2, Escape: 3, Tab: 4, Backspace: 5, Home: 6, ArrowUp: 7, PageUp: 8,
    ArrowLeft: 9, ArrowRight: 10, End: 11, ArrowDown: 12, PageDown: 13, Insert: 14, Delete: 15,
    Numpad7: 16, Numpad8: 17, Numpad9: 18, Numpad4: 19, Numpad6: 20, Numpad1: 21, Numpad2: 22,
    Numpad3: 23, Numpad0: 24, NumpadDecimal: 25,
    F1: 26, F2: 27, F3: 28, F4: 29, F5: 30, F6: 31, F7: 32, F8: 33, F9: 34, F10: 35, F11: 36,
  };
  // The unshifted character of the keys Ctrl and Alt combine with.
  const SYMBOLS = { Minus: '-', BracketLeft: '[', BracketRight: ']', Backslash: '\\' };

  const $ = (id) => document.getElementById(id);
  const stage = $('stage'), canvas = $('screen'), startBox = $('start'), playButton = $('play');
  const message = $('message'), notice = $('notice'), typing = $('typing');

  const events = [];
  let lastError = '';
  let wake = null;  // resolves the program's current wait
  let running = false;
  let leftAlt = false, rightAlt = false, lastBits = -1;
  const stats = { tonesScheduled: 0, samplesScheduled: 0, audibleBlocks: 0, blits: 0,
    blitPixels: 0, scoresSaved: 0, screenshots: 0, waits: 0 };

  function say(text) { message.textContent = text; }
  let noticeShown = {};
  function noticeOnce(key, text) {
    if (noticeShown[key]) return;
    noticeShown[key] = true;
    notice.textContent = text;
  }

  function push(type, a, b, c, d) {
    if (!running) return;
    events.push(type, a | 0, b | 0, c | 0, d | 0);
    if (wake) wake();
  }

  // ---- What the browser can do -----------------------------------------------------------------
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('This browser cannot run WebAssembly, which the game needs. ' +
        'Please open the page in a current browser.');
    return;
  }
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) say('This browser has no Web Audio: the game will play without sound.');

  // ---- The score table in the browser's storage ------------------------------------------------
  const storage = {
    db: null,
    refused: false,
    open() {
      return new Promise((resolve) => {
        let request;
        try {
          request = indexedDB.open('toberick', 1);
        } catch (e) {
          resolve(null);
          return;
        }
        request.onupgradeneeded = () => request.result.createObjectStore('files');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      }).then((db) => {
        this.db = db;
        if (!db) this.refuse();
        return db;
      });
    },
    refuse() {
      this.refused = true;
      noticeOnce('storage', 'This browser does not let the page keep the top ten: ' +
                 'scores will not be kept after the page closes.');
    },
    read(name) {
      if (!this.db) return Promise.resolve(null);
      return new Promise((resolve) => {
        try {
          const request = this.db.transaction('files').objectStore('files').get(name);
          request.onsuccess = () => resolve(request.result || null);
          request.onerror = () => resolve(null);
        } catch (e) {
          resolve(null);
        }
      });
    },
    write(name, bytes) {
      if (!this.db) {
        this.refuse();
        return;
      }
      try {
        const tx = this.db.transaction('files', 'readwrite');
        tx.objectStore('files').put(bytes, name);
        tx.oncomplete = () => { stats.scoresSaved++; };
        tx.onerror = tx.onabort = () => this.refuse();
      } catch (e) {
        this.refuse();
      }
    },
  };

  // ---- Sound -------------------------------------------------------------------------------------
  const audio = {
    ctx: null,
    gain: null,
    on: true,
    offset: undefined,  // audio clock minus machine clock
    start() {
      if (!AudioContextClass) return;
      try {
        this.ctx = new AudioContextClass();
        this.gain = this.ctx.createGain();
        this.gain.connect(this.ctx.destination);
        this.ctx.resume();
      } catch (e) {
        this.ctx = null;
        say('Web Audio could not start: the game will play without sound.');
      }
    },
    play(ptr, n, start, now) {
      if (!this.ctx || !this.on) return;
      const ctx = this.ctx;
      const offset = ctx.currentTime - now;
      // The two clocks drift slowly; follow them only when they have moved apart.
      if (this.offset === undefined || Math.abs(offset - this.offset) > 0.04) this.offset = offset;
      const samples = new Float32Array(Module.HEAPF32.buffer, ptr, n);
      const buffer = ctx.createBuffer(1, n, ctx.sampleRate);
      buffer.copyToChannel(samples, 0);
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(this.gain);
      const when = Math.max(ctx.currentTime, start + this.offset);
      source.start(when);
      this.keepAwakeUntil(when + n / ctx.sampleRate);
      stats.tonesScheduled++;
      stats.samplesScheduled += n;
      if (samples.some((v) => v !== 0)) stats.audibleBlocks++;
    },
    // A running audio context costs the tab a thread's work even in silence: it sleeps while
    // nothing is scheduled and wakes with the next sound.
    until: 0,
    sleeper: 0,
    keepAwakeUntil(end) {
      const ctx = this.ctx;
      if (ctx.state === 'suspended') ctx.resume();
      this.until = Math.max(this.until, end);
      clearTimeout(this.sleeper);
      this.sleeper = setTimeout(() => this.sleepIfQuiet(), 1000);
    },
    sleepIfQuiet() {
      const ctx = this.ctx;
      if (ctx.currentTime >= this.until) {
        ctx.suspend();
      } else {
        this.sleeper = setTimeout(() => this.sleepIfQuiet(), 500);
      }
    },
    level: 1,
    applyGain() {
      if (this.ctx) this.gain.gain.value = this.on ? this.level : 0;
    },
    toggle() {
      this.on = !this.on;
      this.applyGain();
      const b = $('sound');
      b.textContent = this.on ? 'Sound on' : 'Sound off';
      b.setAttribute('aria-pressed', this.on ? 'true' : 'false');
    },
  };

  // ---- The picture -------------------------------------------------------------------------------
  // A desynchronized canvas goes to the screen without a pass through the page's compositor,
  // which halves what a blinking cursor costs the tab.
  const screen2d = canvas.getContext('2d', { alpha: false, desynchronized: true });
  let canvasRect = { x: -1, y: -1, w: 0, h: 0 };

  function viewportPixels() {
    const dpr = window.devicePixelRatio || 1;
    return [Math.max(1, Math.round(stage.clientWidth * dpr)),
            Math.max(1, Math.round(stage.clientHeight * dpr))];
  }

  // The canvas lies at x, y of the page's viewport, w x h device pixels; ptr holds the dw x dh
  // pixels (R, G, B, A bytes) of its part at dx, dy, the only part that changed.
  function blit(ptr, x, y, w, h, dx, dy, dw, dh) {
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

  function screenshot(ptr) {
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, ptr, 640 * 350 * 4).slice();
    const c = document.createElement('canvas');
    c.width = 640;
    c.height = 350;
    c.getContext('2d').putImageData(new ImageData(pixels, 640, 350), 0, 0);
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
    }, 'image/png');
  }

  // ---- Waiting -----------------------------------------------------------------------------------
  // The program sleeps here between its passes: until an input event, the time it asked for, or
  // the next animation frame when it has a picture waiting. A hidden tab gets no frames and is
  // woken at most once a second, which is all the game's clock needs.
  function wait(ms, wantFrame) {
    stats.waits++;
    if (events.length) return Promise.resolve();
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
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) push(EV_RESIZE);
    else if (wake) wake();  // let the program go back to sleep on the hidden tab's terms
  });
  window.addEventListener('resize', () => push(EV_RESIZE));
  if (window.screen && window.screen.orientation) {
    window.screen.orientation.addEventListener('change', () => push(EV_RESIZE));
  }

  // ---- Keys --------------------------------------------------------------------------------------
  function modifierBits(e) {
    let bits = 0;
    const state = (k) => e.getModifierState && e.getModifierState(k);
    if (e.shiftKey) bits |= (e.code === 'ShiftRight' && e.type === 'keydown') ? M_RSHIFT : M_LSHIFT;
    const altGraph = state('AltGraph');
    if (e.ctrlKey && !altGraph) bits |= M_CTRL;
    if (leftAlt) bits |= M_LALT;
    if (rightAlt || altGraph) bits |= M_RALT;
    if (state('NumLock')) bits |= M_NUM;
    if (state('CapsLock')) bits |= M_CAPS;
    if (state('ScrollLock')) bits |= M_SCROLL;
    return bits;
  }

  function symbolOf(e) {
    if (/^Key[A-Z]$/.test(e.code)) {
      return /^[a-zA-Z]$/.test(e.key) ? e.key.toLowerCase() : e.code.slice(3).toLowerCase();
    }
    if (/^Digit[0-9]$/.test(e.code)) return e.code.slice(5);
    return SYMBOLS[e.code] || '';
  }

  function toggleFullscreen() {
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
      push(EV_SHIFT, bits);
    }
    if (e.type !== 'keydown' || !running) return;
    // Reloading stays the browser's.
    if (e.key === 'F5' || ((e.ctrlKey || e.metaKey) && (e.key === 'r' || e.key === 'R'))) return;
    e.preventDefault();
    if (e.code === 'F11' || ((e.code === 'Enter' || e.code === 'NumpadEnter') && leftAlt)) {
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (e.code === 'F12') {
      if (!e.repeat) push(EV_SCREENSHOT);
      return;
    }
    const hostKey = HOST_KEYS[e.code] || 0;
    const symbol = symbolOf(e);
    push(EV_KEY, hostKey, symbol ? symbol.codePointAt(0) : 0, bits);
    // Characters come as text, so that every layout and dead key types what it shows.
    const chars = Array.from(e.key);
    if (chars.length === 1 && !(bits & (M_CTRL | M_LALT))) {
      push(EV_TEXT, chars[0].codePointAt(0));
    }
  }
  document.addEventListener('keydown', onKey);
  document.addEventListener('keyup', onKey);
  window.addEventListener('blur', () => { leftAlt = rightAlt = false; });

  // The soft keyboard of a phone or tablet types into a hidden field; what it types goes on.
  typing.addEventListener('input', (e) => {
    if (e.inputType === 'deleteContentBackward') push(EV_KEY, HOST_KEYS.Backspace, 0, 0);
    for (const ch of Array.from(e.data || '')) push(EV_TEXT, ch.codePointAt(0));
    typing.value = '';
  });
  $('type').addEventListener('click', () => typing.focus());

  // The key strip, for devices without a keyboard.
  for (const b of document.querySelectorAll('#keys button[data-key]')) {
    b.addEventListener('click', (e) => {
      e.preventDefault();
      const k = b.dataset.key;
      const code = { Enter: 'Enter', Escape: 'Escape', ArrowLeft: 'ArrowLeft', ArrowUp: 'ArrowUp',
        ArrowDown: 'ArrowDown', ArrowRight: 'ArrowRight', Home: 'Home' }[k];
      if (code) {
        push(EV_KEY, HOST_KEYS[code], 0, 0);
      } else {
        push(EV_KEY, 0, k === ' ' ? 32 : k.codePointAt(0), 0);
        push(EV_TEXT, k.codePointAt(0));
      }
    });
  }

  // ---- Mouse and touch ---------------------------------------------------------------------------
  function pointerAt(clientX, clientY) {
    const r = stage.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    push(EV_POINTER, Math.round((clientX - r.left) * dpr), Math.round((clientY - r.top) * dpr));
  }
  stage.addEventListener('contextmenu', (e) => e.preventDefault());
  for (const type of ['pointerdown', 'pointermove', 'pointerup']) {
    stage.addEventListener(type, (e) => {
      if (e.pointerType === 'touch') return;  // touch has its own gestures below
      pointerAt(e.clientX, e.clientY);
      if (type !== 'pointermove') push(EV_BUTTONS, e.buttons & 7);
      if (type === 'pointerdown') e.preventDefault();
    });
  }

  // A tap is a left click, a long press a right click, a two-finger tap both buttons.
  const touch = { timer: 0, fingers: 0, long: false };
  function click(buttons) {
    push(EV_BUTTONS, buttons);
    push(EV_BUTTONS, 0);  // the program still sees the press: it is held until read
  }
  stage.addEventListener('touchstart', (e) => {
    e.preventDefault();
    document.body.classList.add('touch');
    const t = e.touches[0];
    touch.fingers = Math.max(touch.fingers, e.touches.length);
    if (e.touches.length === 1) {
      touch.long = false;
      pointerAt(t.clientX, t.clientY);
      clearTimeout(touch.timer);
      touch.timer = setTimeout(() => {
        if (touch.fingers === 1) {
          touch.long = true;
          click(2);
        }
      }, LONG_PRESS_MS);
    } else {
      clearTimeout(touch.timer);
    }
  }, { passive: false });
  stage.addEventListener('touchmove', (e) => {
    e.preventDefault();
    if (e.touches.length === 1) pointerAt(e.touches[0].clientX, e.touches[0].clientY);
  }, { passive: false });
  stage.addEventListener('touchend', (e) => {
    e.preventDefault();
    if (e.touches.length > 0) return;
    clearTimeout(touch.timer);
    if (touch.fingers >= 2) click(3);
    else if (!touch.long) click(1);
    touch.fingers = 0;
  }, { passive: false });
  stage.addEventListener('touchcancel', () => {
    clearTimeout(touch.timer);
    touch.fingers = 0;
  });
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) {
    document.body.classList.add('touch');
  }

  $('sound').addEventListener('click', () => audio.toggle());
  $('full').addEventListener('click', toggleFullscreen);

  // ---- The program -------------------------------------------------------------------------------
  async function fetchData() {
    const files = {};
    await Promise.all(DATA_FILES.map(async (name) => {
      try {
        const response = await fetch('data/' + name, { cache: 'no-cache' });
        // A missing file is left missing: the game reports it in its own words.
        if (response.ok) files[name] = new Uint8Array(await response.arrayBuffer());
      } catch (e) { /* as missing */ }
    }));
    return files;
  }

  // The last picture stays, since it may hold the game's own last words.
  function endOfGame(text) {
    if (document.body.classList.contains('ended')) return;
    running = false;
    document.body.classList.add('ended');
    notice.textContent = text + ' ';
    const again = document.createElement('button');
    again.id = 'again';
    again.type = 'button';
    again.textContent = 'Play again';
    again.addEventListener('click', () => location.reload());
    notice.appendChild(again);
  }

  async function play() {
    playButton.disabled = true;
    say('');
    audio.start();  // in the press of the button, as browsers want before sound may start
    const [files, db] = await Promise.all([fetchData(), storage.open()]);
    const scores = db ? await storage.read(SCORES) : null;

    const speed = Number(new URLSearchParams(location.search).get('speed')) || 1;
    window.Module = {
      canvas,
      tob: {
        canvas,
        stats,
        speed,
        takeEvents(ptr, capacity) {
          const n = Math.min(events.length, capacity - capacity % 5);
          Module.HEAP32.set(events.slice(0, n), ptr >> 2);
          events.splice(0, n);
          return n;
        },
        viewport(wPtr, hPtr) {
          const [w, h] = viewportPixels();
          Module.HEAP32[wPtr >> 2] = w;
          Module.HEAP32[hPtr >> 2] = h;
        },
        blit,
        pointerShown(shown) { stage.classList.toggle('pointer-hidden', !!shown); },
        audioRate() { return audio.ctx ? audio.ctx.sampleRate : 0; },
        audioPlay(ptr, n, start, now) { audio.play(ptr, n, start, now); },
        audioGain(gain) { audio.level = gain; audio.applyGain(); },
        saveScores(path) {
          let bytes;
          try {
            bytes = Module.FS.readFile(path);
          } catch (e) {
            return;
          }
          storage.write(SCORES, bytes);
        },
        screenshot,
        wait,
        ended: () => endOfGame(lastError || 'The game has ended.'),
      },
      preRun: [() => {
        const FS = Module.FS;
        FS.mkdir(FOLDER);
        for (const name of Object.keys(files)) FS.writeFile(FOLDER + '/' + name, files[name]);
        if (scores) FS.writeFile(FOLDER + '/' + SCORES, new Uint8Array(scores));
      }],
      onRuntimeInitialized() {
        startBox.style.display = 'none';
        canvas.style.display = 'block';
        running = true;
        push(EV_RESIZE);
        Module.callMain([]);
      },
      print: (text) => console.log(text),
      printErr: (text) => {
        console.warn(text);
        if (/^toberick: /.test(text)) lastError = text.replace(/^toberick: /, '');
      },
      onExit: () => endOfGame(lastError || 'The game has ended.'),
      onAbort: (what) => endOfGame('The game stopped: ' + what),
    };
    const script = document.createElement('script');
    script.src = 'toberick.js';
    script.onerror = () => {
      startBox.style.display = '';
      say('The game could not be loaded from this site.');
    };
    document.body.appendChild(script);
  }

  playButton.disabled = false;
  playButton.addEventListener('click', play, { once: true });
  window.toberickPage = { stats, storage, audio };
})();
