// What the game waits for, as buttons of the strip, and its words read aloud. The program hands
// over its choices whenever they change (see ChoicesJson in web_host.cpp); a press goes back as
// the choice's place in that list, and the program gives the game exactly that choice's key.
import { Event } from './protocol.js';
import { push, stats } from './events.js';
import { dropSoftKeyboard, giveFocusBack } from './keys.js';
import { audio } from './sound.js';
import { noticeOnce } from './words.js';

const SYMBOL_GLYPHS = { circle: '\u25CF', triangle: '\u25B2', square: '\u25A0', plus: '\u271A',
  diamond: '\u25C6', star: '\u2605' };
const ARROW_GLYPHS = ['\u2191', '\u2197', '\u2192', '\u2198', '\u2193', '\u2199', '\u2190',
  '\u2196'];
const choicesBox = document.getElementById('choices');

function darkColour(hex) {
  const v = parseInt(hex.slice(1), 16);
  return ((v >> 16) * 3 + ((v >> 8) & 255) * 6 + (v & 255)) / 10 < 140;
}

export function showChoices(list) {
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
      dropSoftKeyboard();
      stats.choicePresses++;
      push(Event.Choose, i, list.list);
    });
    choicesBox.appendChild(b);
  });
}

export function choicesShown(on) { document.body.classList.toggle('choices', !!on); }

// Read aloud with the browser's own voice (the Web Speech API). The program decides what is
// said and when; the page button and F8 switch it, and the sound button silences it too.
export const speech = {
  on: false,
  set(on) {
    this.on = !!on;
    const b = document.getElementById('read');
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
