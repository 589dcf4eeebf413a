// The page around the game: the Play button, and the modules that give the program the page's
// picture (picture.js), keys (keys.js), mouse and touch (pointer.js), sound (sound.js), choices
// and speech (choices.js), storage (storage.js) and the bridge that loads it (bridge.js); the
// words for a parent when something is wrong (words.js). The numbers the page and the program
// exchange are in protocol.js, which the build writes from the program's headers.
import { HostKey } from './protocol.js';
import { stats } from './events.js';
import { play, watchVisibility } from './bridge.js';
import { installKeys, giveFocusBack, pressHostKey, toggleFullscreen } from './keys.js';
import { installPointer } from './pointer.js';
import { watchSize } from './picture.js';
import { audio, hasWebAudio } from './sound.js';
import { keepScores, openStorage } from './storage.js';
import { clearNotice, noticeOnce, problem, say } from './words.js';

const $ = (id) => document.getElementById(id);

function start() {
  // ---- What the browser can do -----------------------------------------------------------------
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    problem('This browser is too old for the game (it cannot run WebAssembly): ' +
            'please open the page in a current browser.');
    return;
  }
  if (!hasWebAudio) say('This browser has no Web Audio: the game will play without sound.');

  const storage = openStorage(() => {
    const retry = document.createElement('button');
    retry.type = 'button';
    retry.textContent = 'Try again';
    retry.addEventListener('click', () => {
      clearNotice('storage');
      storage.open().then((db) => { if (db) keepScores(); });
    });
    noticeOnce('storage', 'This browser does not let the page keep the top ten, so scores ' +
               'will be lost when the page closes.', retry);
  });

  watchVisibility();
  watchSize();
  installKeys();
  installPointer();

  // The page's own buttons.
  $('read').addEventListener('click', (e) => {
    giveFocusBack(e);
    pressHostKey(HostKey.F8);  // the program switches it, as it does for the key
  });
  // The scoreboard beside the board, as F9 switches it.
  $('scores').addEventListener('click', (e) => {
    giveFocusBack(e);
    pressHostKey(HostKey.F9);
  });
  $('sound').addEventListener('click', (e) => {
    giveFocusBack(e);
    audio.toggle();
  });
  $('full').addEventListener('click', (e) => {
    giveFocusBack(e);
    toggleFullscreen();
  });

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

  const playButton = $('play');
  playButton.hidden = false;
  playButton.disabled = false;
  playButton.addEventListener('click', play, { once: true });
  window.toberickPage = { stats, storage, audio };
}

start();
