// The bridge to the program (toberick.js and toberick.wasm): the data files and what the
// storage keeps are put into its file system, and it reaches the page through Module.tob (see
// the EM_JS functions of src/hosts/web/web_host.cpp).
import { Event } from './protocol.js';
import { game, push, stats, takeEvents, wait } from './events.js';
import { blit, canvas, pointerShown, viewportPixels } from './picture.js';
import { audio } from './sound.js';
import { choicesShown, showChoices, speech } from './choices.js';
import { FOLDER, keepGame, keepScores, loadKept, putKept, storage } from './storage.js';
import { SCORE_FILE } from './score_file.js';
import { endOfGame, plainWords, problem, say, setMissingFiles } from './words.js';

const DATA_FILES = ['TOBERICK.DWG', 'TOBERICK.FON', 'TOBERICK.MSC'];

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

// A hidden tab pauses the game as F1 does (its clock, its sound, the computer's turn) and
// goes on when it is shown again.
export function watchVisibility() {
  document.addEventListener('visibilitychange', () => {
    push(Event.Hidden, document.hidden ? 1 : 0);
    if (document.hidden) {
      audio.pause();
    } else {
      audio.resume();
      push(Event.Resize);
    }
  });
}

const cannotLoad = 'The game could not be loaded from this site (perhaps the connection is ' +
                   'gone): try again.';

export async function play() {
  const startBox = document.getElementById('start');
  document.getElementById('play').disabled = true;
  say('');
  audio.start();  // in the press of the button, as browsers want before sound may start
  const [data, db] = await Promise.all([fetchData(), storage.open()]);
  const scores = db ? await storage.load() : null;
  const kept = db ? await loadKept() : null;
  setMissingFiles(data.missing);
  storage.listen(() => { if (game.running) keepScores(); });

  let lastError = '';
  const speed = Number(new URLSearchParams(location.search).get('speed')) || 1;
  window.Module = {
    canvas,
    tob: {
      canvas,
      stats,
      speed,
      takeEvents,
      viewport(wPtr, hPtr) {
        const [w, h] = viewportPixels();
        Module.HEAP32[wPtr >> 2] = w;
        Module.HEAP32[hPtr >> 2] = h;
      },
      blit,
      pointerShown,
      audioRate() { return audio.ctx ? audio.ctx.sampleRate : 0; },
      audioPlay(ptr, n, start, now) { audio.play(ptr, n, start, now); },
      audioGain(gain) { audio.level = gain; audio.applyGain(); },
      choices: showChoices,
      choicesShown,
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
      if (scores) FS.writeFile(FOLDER + '/' + SCORE_FILE, scores);
      putKept(FS, kept);
    }],
    onRuntimeInitialized() {
      startBox.style.display = 'none';
      canvas.style.display = 'block';
      game.running = true;
      push(Event.Resize);
      if (document.hidden) push(Event.Hidden, 1);
      Module.callMain([]);
    },
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      if (/^toberick: /.test(text)) lastError = text.replace(/^toberick: /, '');
    },
    onExit: () => endOfGame(plainWords(lastError) || 'The game has ended.'),
    onAbort: (what) => {
      if (game.running) endOfGame(plainWords(String(what)));
      else problem(cannotLoad);
    },
  };
  const script = document.createElement('script');
  script.src = 'toberick.js';
  script.onerror = () => problem(cannotLoad);
  document.body.appendChild(script);
}
