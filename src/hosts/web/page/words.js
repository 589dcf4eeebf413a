// The page's words to a parent: the line under the Play button, the notice beside the strip,
// and what is said when the game cannot start or stops on a fault (one sentence, no codes).
import { game } from './events.js';

const $ = (id) => document.getElementById(id);
const message = $('message'), notice = $('notice');

export function say(text) { message.textContent = text; }

// A button that reloads the page, after a sentence that says what went wrong.
export function tryAgainButton(label) {
  const again = document.createElement('button');
  again.type = 'button';
  again.className = 'again';
  again.textContent = label || 'Try again';
  again.addEventListener('click', () => location.reload());
  return again;
}

export function problem(text) {
  $('start').style.display = '';
  $('screen').style.display = 'none';
  say(text + ' ');
  message.appendChild(tryAgainButton());
}

const noticeShown = {};
export function noticeOnce(key, text, button) {
  if (noticeShown[key]) return;
  noticeShown[key] = true;
  notice.textContent = text;
  if (button) {
    notice.append(' ', button);
  }
}
// The notice of that key goes, and may be shown again.
export function clearNotice(key) {
  noticeShown[key] = false;
  notice.textContent = '';
}

// The data files the page could not fetch, named when the game stops for want of one.
const missing = { files: [] };
export function setMissingFiles(names) { missing.files = names; }

export function plainWords(text) {
  const named = /TOBERICK\.(DWG|FON|MSC)/.exec(text) || (missing.files.length && [missing.files[0]]);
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
export function endOfGame(text) {
  if (document.body.classList.contains('ended')) return;
  game.running = false;
  document.body.classList.add('ended');
  notice.textContent = text + ' ';
  const again = tryAgainButton('Play again');
  again.id = 'again';
  notice.appendChild(again);
}
