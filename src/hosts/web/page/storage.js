// What the page keeps in the browser's storage (IndexedDB), shared by every tab of the game: the
// top ten, and the game kept at every turn. A tab keeps the table it last read (its base); when
// its game writes the table, the entries that are new since the base are merged into the stored
// table in one read-and-write transaction (with the program's merge), so tabs finishing
// together all keep their entries. A tab that wrote tells the others, which read the table
// again at once.
import { stats, game } from './events.js';
import { mergeTables } from './score_merge.js';
import { SCORE_FILE } from './score_file.js';

// The game's folder in the program's file system, and the kept game's place beside it.
export const FOLDER = '/data';
export const KEPT_FOLDER = '/kept';
const KEPT = 'kept-game';

const sameBytes = (a, b) =>
  a === b || (!!a && !!b && a.length === b.length && a.every((v, i) => v === b[i]));

export class ScoreStore {
  // merge(stored, base, mine): as mergeTables of score_merge.js, with the program given.
  constructor(fileName, onRefused, merge) {
    this.fileName = fileName;
    this.onRefused = onRefused;
    this.merge = merge;
    this.db = null;
    this.base = null;       // the table as this tab last read or wrote it (bytes)
    this.queue = Promise.resolve();
    this.channel = null;
    this.saves = 0;
  }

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
      if (!db) this.onRefused();
      return db;
    });
  }

  // The stored table's bytes (or null), which become this tab's base.
  load() {
    return this.run((files, done) => {
      const request = files.get(this.fileName);
      request.onsuccess = () => {
        const bytes = request.result ? new Uint8Array(request.result) : null;
        this.base = bytes;
        done(bytes);
      };
    }, 'readonly');
  }

  // Merges what this tab's game wrote (bytes) into the stored table; resolves with the table
  // the game should now see (bytes), or null when it has nothing newer to see.
  save(mine) {
    return this.run((files, done) => {
      const request = files.get(this.fileName);
      request.onsuccess = () => {
        const stored = request.result ? new Uint8Array(request.result) : null;
        const merged = this.merge(stored, this.base, mine);
        if (!merged) {
          // Nothing new here; the game should see what the others stored meanwhile.
          this.base = stored;
          done(stored !== null && !sameBytes(stored, mine) ? stored : null);
          return;
        }
        if (merged.damaged) {
          files.put(request.result, this.fileName.replace(/\.TOP$/, '') + '-' +
                    new Date().toISOString().replace(/\D/g, '').slice(0, 12) + '.TOP');
        }
        files.put(merged.bytes, this.fileName);
        this.base = merged.bytes;
        this.saves++;
        done(!sameBytes(merged.bytes, mine) ? merged.bytes : null, true);
      };
    }, 'readwrite');
  }

  // One transaction at a time per tab, each reading and writing the store in one go: the
  // storage runs the transactions of all tabs one after the other.
  run(body, mode) {
    const next = this.queue.then(() => new Promise((resolve) => {
      if (!this.db) {
        if (mode === 'readwrite') this.onRefused();
        resolve(null);
        return;
      }
      let result = null, wrote = false;
      try {
        const tx = this.db.transaction('files', mode);
        body(tx.objectStore('files'), (value, written) => { result = value; wrote = !!written; });
        tx.oncomplete = () => {
          if (wrote) this.tellOthers();
          resolve(result);
        };
        tx.onerror = tx.onabort = () => {
          if (mode === 'readwrite') this.onRefused();
          resolve(null);
        };
      } catch (e) {
        if (mode === 'readwrite') this.onRefused();
        resolve(null);
      }
    }));
    this.queue = next;
    return next;
  }

  // Another tab's save: onChange runs, so that this tab reads the table again.
  listen(onChange) {
    if (typeof BroadcastChannel !== 'function') return;
    this.channel = new BroadcastChannel('toberick-scores');
    this.channel.onmessage = () => onChange();
  }

  tellOthers() {
    if (this.channel) this.channel.postMessage('saved');
  }
}

// The page's one store; onRefused says so to the player when the browser keeps nothing.
export let storage = null;
export function openStorage(onRefused) {
  storage = new ScoreStore(SCORE_FILE, onRefused,
                           (stored, base, mine) => mergeTables(window.Module, stored, base, mine));
  return storage;
}

// The score table the game wrote goes into the browser's storage, merged with what other tabs
// stored meanwhile; the game then sees the merged table.
export function keepScores() {
  if (!window.Module || !Module.FS) return;
  const path = FOLDER + '/' + SCORE_FILE;
  let bytes = null;
  try {
    bytes = Module.FS.readFile(path);
  } catch (e) { /* no table yet */ }
  storage.save(bytes).then((merged) => {
    if (merged && game.running) {
      try {
        Module.FS.writeFile(path, merged);
      } catch (e) { /* the game's folder is gone: it has ended */ }
    }
    if (storage.saves) stats.scoresSaved = storage.saves;
  });
}

// The kept game as the program last wrote it (or removed it) goes into the browser's storage,
// under its own key beside the score table; at the next visit it is put back for the program.
export function keepGame(path) {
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

export function loadKept() {
  return storage.run((files, done) => {
    const request = files.get(KEPT);
    request.onsuccess = () => done(request.result ? new Uint8Array(request.result) : null);
  }, 'readonly');
}

export function putKept(FS, kept) {
  FS.mkdir(KEPT_FOLDER);
  if (kept) FS.writeFile(KEPT_FOLDER + '/' + KEPT, kept);
}
