// The page around the game: the Play button, the canvas, the keys, the mouse and touch, Web
// Audio, the score table (scores.js), full screen, screenshots and the words for a parent when
// something is wrong. The program (toberick.js) reaches all of it through Module.tob; the
// numbers of its events are those of src/hosts/web/web_events.h and
// src/hosts/shared/bios_keys.h.
'use strict';

(function () {
  const DATA_FILES = ['TOBERICK.DWG', 'TOBERICK.FON', 'TOBERICK.MSC'];
  const SCORES = toberickScoreFile;  // score_file.js, from the program's own name for it
  const FOLDER = '/data';
  // The game kept at every turn: the program writes it here, the page keeps it in its storage.
  const KEPT_FOLDER = '/kept';
  const KEPT = 'kept-game';

  const EV_KEY = 1, EV_TEXT = 2, EV_SHIFT = 3, EV_POINTER = 4, EV_BUTTONS = 5, EV_RESIZE = 6,
    EV_CHOOSE = 8, EV_HIDDEN = 9;
  const M_LSHIFT = 1, M_RSHIFT = 2, M_CTRL = 4, M_LALT = 8, M_RALT = 16, M_NUM = 32, M_CAPS = 64,
    M_SCROLL = 128;
  const LONG_PRESS_MS = 500;
  // Fingers that move further than this (CSS pixels) are a pinch or a drag, not a tap.
  const TAP_SLOP = 12;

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
    blitPixels: 0, scoresSaved: 0, screenshots: 0, waits: 0, stripPresses: 0, hiddenPauses: 0,
    choicePresses: 0, utterances: 0 };

  function say(text) { message.textContent = text; }
  // A button that reloads the page, after a sentence that says what went wrong.
  function tryAgainButton(label) {
    const again = document.createElement('button');
    again.type = 'button';
    again.className = 'again';
    again.textContent = label || 'Try again';
    again.addEventListener('click', () => location.reload());
    return again;
  }
  function problem(text) {
    startBox.style.display = '';
    canvas.style.display = 'none';
    say(text + ' ');
    message.appendChild(tryAgainButton());
  }
  let noticeShown = {};
  function noticeOnce(key, text, button) {
    if (noticeShown[key]) return;
    noticeShown[key] = true;
    notice.textContent = text;
    if (button) {
      notice.append(' ', button);
    }
  }

  function push(type, a, b, c, d) {
    if (!running) return;
    events.push(type, a | 0, b | 0, c | 0, d | 0);
    if (wake) wake();
  }

  // ---- What the browser can do -----------------------------------------------------------------
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    problem('This browser is too old for the game (it cannot run WebAssembly): ' +
            'please open the page in a current browser.');
    return;
  }
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) say('This browser has no Web Audio: the game will play without sound.');

  // ---- The score table in the browser's storage ------------------------------------------------
  const storage = new toberickScores.ScoreStore(SCORES, () => {
    const retry = document.createElement('button');
    retry.type = 'button';
    retry.textContent = 'Try again';
    retry.addEventListener('click', () => {
      noticeShown.storage = false;
      notice.textContent = '';
      storage.open().then((db) => { if (db) keepScores(); });
    });
    noticeOnce('storage', 'This browser does not let the page keep the top ten, so scores ' +
               'will be lost when the page closes.', retry);
  });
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
      if (ctx.state === 'suspended' && !this.held) ctx.resume();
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
    // A hidden tab holds its sound: what was scheduled waits, and plays on when shown.
    held: false,
    pause() {
      this.held = true;
      if (this.ctx) this.ctx.suspend();
    },
    resume() {
      this.held = false;
      if (this.ctx && this.ctx.currentTime < this.until) this.ctx.resume();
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
      if (!this.on && window.speechSynthesis) window.speechSynthesis.cancel();
      b.setAttribute('aria-pressed', this.on ? 'true' : 'false');
    },
  };

  // ---- The picture -------------------------------------------------------------------------------
  // A desynchronized canvas goes to the screen without a pass through the page's compositor,
  // which halves what a blinking cursor costs the tab.
  const screen2d = canvas.getContext('2d', { alpha: false, desynchronized: true });
  let canvasRect = { x: -1, y: -1, w: 0, h: 0 };

  // The stage's whole device pixels: rounded up, the picture would reach under the keys.
  function viewportPixels() {
    const dpr = window.devicePixelRatio || 1;
    const r = stage.getBoundingClientRect();
    return [Math.max(1, Math.floor(r.width * dpr + 0.01)),
            Math.max(1, Math.floor(r.height * dpr + 0.01))];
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

  // The picture as it is seen, overlay and all: the canvas is the screen at 4:3.
  function screenshot() {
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
  // A hidden tab pauses the game as F1 does (its clock, its sound, the computer's turn) and
  // goes on when it is shown again.
  function visibilityChanged() {
    push(EV_HIDDEN, document.hidden ? 1 : 0);
    if (document.hidden) {
      audio.pause();
    } else {
      audio.resume();
      push(EV_RESIZE);
    }
  }
  document.addEventListener('visibilitychange', visibilityChanged);
  window.addEventListener('resize', () => push(EV_RESIZE));
  // The stage also changes size without the window: the strip below takes another row of
  // choices, or loses one. The picture is fitted again at once, even at a prompt where nothing
  // on it changes (the surprise window), or it would lie over the strip's keys.
  if (window.ResizeObserver) new ResizeObserver(() => push(EV_RESIZE)).observe(stage);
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
  // The field always holds one space, so that Backspace has something to delete (a soft
  // keyboard sends nothing for Backspace in an empty field).
  const KEEP = ' ';
  function emptyTyping() {
    typing.value = KEEP;
    typing.setSelectionRange(1, 1);
  }
  typing.addEventListener('input', (e) => {
    if (e.inputType === 'deleteContentBackward') push(EV_KEY, HOST_KEYS.Backspace, 0, 0);
    else if (e.inputType === 'insertLineBreak') push(EV_KEY, HOST_KEYS.Enter, 0, 0);
    for (const ch of Array.from(e.data || '')) push(EV_TEXT, ch.codePointAt(0));
    emptyTyping();
  });
  typing.addEventListener('focus', emptyTyping);
  $('type').addEventListener('click', () => {
    emptyTyping();
    typing.focus();
  });
  // A button pressed by a finger or the mouse gives the focus back, so that keys go on to the
  // game; pressed from the keyboard (detail 0) it keeps it.
  function giveFocusBack(e) {
    if (e.detail > 0 && e.currentTarget !== $('type')) e.currentTarget.blur();
  }

  // The key strip, for devices without a keyboard.
  for (const b of document.querySelectorAll('#keys button[data-key]')) {
    b.addEventListener('click', (e) => {
      e.preventDefault();
      giveFocusBack(e);
      if (document.activeElement === typing) typing.blur();  // the soft keyboard goes
      stats.stripPresses++;
      const k = b.dataset.key;
      if (HOST_KEYS[k]) {
        push(EV_KEY, HOST_KEYS[k], 0, 0);
      } else {
        push(EV_KEY, 0, k === ' ' ? 32 : k.codePointAt(0), 0);
        push(EV_TEXT, k.codePointAt(0));
      }
    });
  }

  // ---- What the game waits for, as buttons, and its words read aloud --------------------------
  // The program hands over its choices whenever they change (see ChoicesJson in web_host.cpp);
  // a press goes back as the choice's place in that list, and the program gives the game
  // exactly that choice's key.
  const SYMBOL_GLYPHS = { circle: '\u25CF', triangle: '\u25B2', square: '\u25A0', plus: '\u271A',
    diamond: '\u25C6', star: '\u2605' };
  const ARROW_GLYPHS = ['\u2191', '\u2197', '\u2192', '\u2198', '\u2193', '\u2199', '\u2190',
    '\u2196'];
  const choicesBox = $('choices');
  function darkColour(hex) {
    const v = parseInt(hex.slice(1), 16);
    return ((v >> 16) * 3 + ((v >> 8) & 255) * 6 + (v & 255)) / 10 < 140;
  }
  function showChoices(list) {
    choicesBox.textContent = '';
    choicesBox.dataset.kind = list.kind;
    list.choices.forEach((c, i) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = (c.default ? 'default' : '') + (c.label.length > 1 ? ' word' : '');
      b.dataset.label = c.label;
      const icon = c.symbol ? SYMBOL_GLYPHS[c.symbol] : c.arrow >= 0 ? ARROW_GLYPHS[c.arrow] : '';
      if (icon) {
        const span = document.createElement('span');
        span.className = 'icon';
        span.setAttribute('aria-hidden', 'true');
        span.textContent = icon;
        b.appendChild(span);
      }
      b.appendChild(document.createTextNode(c.label));
      if (c.face) {
        b.style.background = c.face;
        b.style.color = darkColour(c.face) ? '#fff' : '#000';
      }
      b.addEventListener('click', (e) => {
        e.preventDefault();
        giveFocusBack(e);
        if (document.activeElement === typing) typing.blur();
        stats.choicePresses++;
        push(EV_CHOOSE, i, list.list);
      });
      choicesBox.appendChild(b);
    });
  }

  // Read aloud with the browser's own voice (the Web Speech API). The program decides what is
  // said and when; the page button and F8 switch it, and the sound button silences it too.
  const speech = {
    on: false,
    set(on) {
      this.on = !!on;
      const b = $('read');
      b.textContent = this.on ? 'Read aloud on' : 'Read aloud';
      b.setAttribute('aria-pressed', this.on ? 'true' : 'false');
      if (!this.on && window.speechSynthesis) window.speechSynthesis.cancel();
    },
    say(text) {
      if (!this.on || !audio.on) return;
      const synth = window.speechSynthesis;
      if (!synth || typeof SpeechSynthesisUtterance !== 'function') {
        noticeOnce('voice', 'This browser has no voice to read aloud: the game plays on.');
        return;
      }
      const u = new SpeechSynthesisUtterance(text);
      u.lang = 'en';
      u.rate = 0.9;
      u.volume = audio.level;
      u.onerror = (e) => {
        if (e.error !== 'interrupted' && e.error !== 'canceled') {
          noticeOnce('voice', 'This browser has no voice to read aloud: the game plays on.');
        }
      };
      synth.speak(u);
      stats.utterances++;
    },
  };
  $('read').addEventListener('click', (e) => {
    giveFocusBack(e);
    push(EV_KEY, HOST_KEYS.F8, 0, 0);  // the program switches it, as it does for the key
  });
  // The scoreboard beside the board, as F9 switches it.
  $('scores').addEventListener('click', (e) => {
    giveFocusBack(e);
    push(EV_KEY, HOST_KEYS.F9, 0, 0);
  });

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

  // A tap is a left click, a long press a right click, a two-finger tap both buttons. Fingers
  // that move apart or together are a pinch, which zooms the page and clicks nothing. The
  // browser keeps its own gestures (pinch-zoom) since no touchstart is cancelled; the clicks a
  // browser would make of a tap are cancelled at its end.
  const touch = { timer: 0, fingers: 0, long: false, moved: false, starts: new Map() };
  function click(buttons) {
    push(EV_BUTTONS, buttons);
    push(EV_BUTTONS, 0);  // the program still sees the press: it is held until read
  }
  const onPicture = (e) => running && !startBox.contains(e.target);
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
          click(2);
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
      if (!touch.moved) click(3);
    } else if (!touch.long) {
      click(1);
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

  $('sound').addEventListener('click', (e) => {
    giveFocusBack(e);
    audio.toggle();
  });
  $('full').addEventListener('click', (e) => {
    giveFocusBack(e);
    toggleFullscreen();
  });

  // ---- The program -------------------------------------------------------------------------------
  // Each data file, or the reason it is not there: a missing file is left missing, and the game
  // reports it in its own words on its screen.
  async function fetchData() {
    const files = {}, missing = [];
    await Promise.all(DATA_FILES.map(async (name) => {
      try {
        const response = await fetch('data/' + name, { cache: 'no-cache' });
        if (response.ok) files[name] = new Uint8Array(await response.arrayBuffer());
        else missing.push(name);
      } catch (e) {
        missing.push(name);
      }
    }));
    return { files, missing };
  }

  // What the page says to a parent when the game stops on a fault: one sentence, no codes.
  let missingFiles = [];
  function plainWords(text) {
    const named = /TOBERICK\.(DWG|FON|MSC)/.exec(text) || (missingFiles.length && [missingFiles[0]]);
    if (named) {
      return 'A file the game needs (' + named[0] + ') is missing or damaged on this site: ' +
             'try again, and if it stays so, tell whoever looks after the site.';
    }
    if (/error \d+|abort|RuntimeError|fetch/i.test(text)) {
      return 'The game stopped because something went wrong: try again.';
    }
    return text;
  }

  // The last picture stays, since it may hold the game's own last words.
  function endOfGame(text) {
    if (document.body.classList.contains('ended')) return;
    running = false;
    document.body.classList.add('ended');
    notice.textContent = text + ' ';
    const again = tryAgainButton('Play again');
    again.id = 'again';
    notice.appendChild(again);
  }

  // The score table the game wrote goes into the browser's storage, merged with what other tabs
  // stored meanwhile; the game then sees the merged table.
  function keepScores() {
    if (!window.Module || !Module.FS) return;
    const path = FOLDER + '/' + SCORES;
    let bytes = null;
    try {
      bytes = Module.FS.readFile(path);
    } catch (e) { /* no table yet */ }
    storage.save(bytes).then((merged) => {
      if (merged && running) {
        try {
          Module.FS.writeFile(path, merged);
        } catch (e) { /* the game's folder is gone: it has ended */ }
      }
      if (storage.saves) stats.scoresSaved = storage.saves;
    });
  }

  // The kept game as the program last wrote it (or removed it) goes into the browser's storage,
  // under its own key beside the score table; at the next visit it is put back for the program.
  function keepGame(path) {
    if (!window.Module || !Module.FS) return;
    let bytes = null;
    try {
      // The folder's list says whether it is there: a file read by its name can still be found
      // for a while after it was removed.
      if (Module.FS.readdir(KEPT_FOLDER).includes(KEPT)) bytes = Module.FS.readFile(path);
    } catch (e) { /* removed: the game was won or the offer declined */ }
    storage.run((files, done) => {
      if (bytes) files.put(bytes, KEPT);
      else files.delete(KEPT);
      done(null, false);
    }, 'readwrite').then(() => { stats.keptSaved = (stats.keptSaved || 0) + 1; });
  }

  function loadKept() {
    return storage.run((files, done) => {
      const request = files.get(KEPT);
      request.onsuccess = () => done(request.result ? new Uint8Array(request.result) : null);
    }, 'readonly');
  }

  async function play() {
    playButton.disabled = true;
    say('');
    audio.start();  // in the press of the button, as browsers want before sound may start
    const [data, db] = await Promise.all([fetchData(), storage.open()]);
    const scores = db ? await storage.load() : null;
    const kept = db ? await loadKept() : null;
    missingFiles = data.missing;
    storage.listen(() => { if (running) keepScores(); });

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
        choices(list) { showChoices(list); },
        choicesShown(on) { document.body.classList.toggle('choices', !!on); },
        say(text) { speech.say(text); },
        readAloud(on) { speech.set(on); },
        saveScores: keepScores,
        keepGame,
        wait,
        ended: () => endOfGame(plainWords(lastError) || 'The game has ended.'),
      },
      preRun: [() => {
        const FS = Module.FS;
        FS.mkdir(FOLDER);
        for (const name of Object.keys(data.files)) FS.writeFile(FOLDER + '/' + name, data.files[name]);
        if (scores) FS.writeFile(FOLDER + '/' + SCORES, scores);
        FS.mkdir(KEPT_FOLDER);
        if (kept) FS.writeFile(KEPT_FOLDER + '/' + KEPT, kept);
      }],
      onRuntimeInitialized() {
        startBox.style.display = 'none';
        canvas.style.display = 'block';
        running = true;
        push(EV_RESIZE);
        if (document.hidden) push(EV_HIDDEN, 1);
        Module.callMain([]);
      },
      print: (text) => console.log(text),
      printErr: (text) => {
        console.warn(text);
        if (/^toberick: /.test(text)) lastError = text.replace(/^toberick: /, '');
      },
      onExit: () => endOfGame(plainWords(lastError) || 'The game has ended.'),
      onAbort: (what) => {
        if (running) endOfGame(plainWords(String(what)));
        else problem('The game could not be loaded from this site (perhaps the connection ' +
                     'is gone): try again.');
      },
    };
    const script = document.createElement('script');
    script.src = 'toberick.js';
    script.onerror = () => problem('The game could not be loaded from this site (perhaps the ' +
                                   'connection is gone): try again.');
    document.body.appendChild(script);
  }

  // A newer version of the site is ready: the page says so, and a game under way goes on with
  // the version it started with until the player reloads.
  const offline = window.toberickOffline || {};
  offline.onUpdateReady = () => {
    const reload = document.createElement('button');
    reload.type = 'button';
    reload.id = 'update';
    reload.textContent = 'Reload';
    reload.addEventListener('click', () => offline.applyUpdate());
    noticeOnce('update', 'A new version of the game is ready.', reload);
    stats.updateReady = true;
  };
  if (offline.updateReady) offline.onUpdateReady();
  // Another tab took the new version: a page that has not started its game loads it too, so
  // that it never starts with files of two versions; a game under way has all it needs.
  if ('serviceWorker' in navigator) {
    let hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (hadController && !window.Module) location.reload();
      hadController = true;
    });
  }

  playButton.hidden = false;
  playButton.disabled = false;
  playButton.addEventListener('click', play, { once: true });
  window.toberickPage = { stats, storage, audio };
})();
