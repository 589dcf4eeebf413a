// The top ten in the browser's storage (IndexedDB), shared by every tab of the game. A tab keeps
// the table it last read (its base); when its game writes the table, the entries that are new
// since the base are merged into the stored table in one read-and-write transaction, so tabs
// finishing together all keep their entries. A tab that wrote tells the others, which read the
// table again at once.
'use strict';

(function (root) {
  const BEST = 10;

  // The lines of a table file (CR LF ended), without empty ones.
  function linesOf(text) {
    return text.split('\r\n').filter((line) => line !== '');
  }

  // The score of a line: "name",score,players,"date" as the game writes it; NaN when it is not
  // such a line.
  function scoreOf(line) {
    const m = /^"[^"]*",([^,]*),[^,]*,"[^"]*"$/.exec(line);
    if (!m || !/^-?(\d+\.?\d*|\.\d+)(E[+-]?\d+)?$/i.test(m[1])) return NaN;
    return Number(m[1]);
  }

  // The table to store after a game wrote mine over the base it had read, when stored is what
  // the storage holds now (each a table file as text, or null when there is none). The entries
  // of mine that base does not have are added to stored, each below the stored entries of its
  // score or better, as the game itself adds a winner; then the best ten are kept. Returns null
  // when there is nothing to add. A stored table that is not a table the game wrote is replaced
  // by mine, and reported as damaged so that it can be kept aside first.
  function mergeTables(stored, base, mine) {
    const baseCount = new Map();
    for (const line of linesOf(base || '')) baseCount.set(line, (baseCount.get(line) || 0) + 1);
    const added = [];
    for (const line of linesOf(mine || '')) {
      const n = baseCount.get(line) || 0;
      if (n > 0) {
        baseCount.set(line, n - 1);
      } else if (!Number.isNaN(scoreOf(line))) {
        added.push(line);
      }
    }
    if (!added.length) return null;
    const table = linesOf(stored || '');
    if (table.some((line) => Number.isNaN(scoreOf(line)))) {
      return { text: mine, damaged: true };
    }
    for (const line of added) {
      const score = scoreOf(line);
      let at = 0;
      while (at < table.length && scoreOf(table[at]) >= score) at++;
      table.splice(at, 0, line);
    }
    return { text: table.slice(0, BEST).map((line) => line + '\r\n').join(''), damaged: false };
  }

  const latin1 = (bytes) => (bytes ? new TextDecoder('latin1').decode(bytes) : null);
  // The game's text is single bytes: each character goes back as its own byte.
  const bytesOf = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff);

  class ScoreStore {
    constructor(fileName, onRefused) {
      this.fileName = fileName;
      this.onRefused = onRefused;
      this.db = null;
      this.base = null;       // the table as this tab last read or wrote it (text)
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
          this.base = latin1(bytes);
          done(bytes);
        };
      }, 'readonly');
    }

    // Merges what this tab's game wrote (bytes) into the stored table; resolves with the table
    // the game should now see (bytes), or null when it has nothing newer to see.
    save(bytes) {
      const mine = latin1(bytes);
      return this.run((files, done) => {
        const request = files.get(this.fileName);
        request.onsuccess = () => {
          const stored = latin1(request.result ? new Uint8Array(request.result) : null);
          const merged = mergeTables(stored, this.base, mine);
          if (!merged) {
            // Nothing new here; the game should see what the others stored meanwhile.
            this.base = stored;
            done(stored !== null && stored !== mine ? bytesOf(stored) : null);
            return;
          }
          if (merged.damaged) {
            files.put(request.result, this.fileName.replace(/\.TOP$/, '') + '-' +
                      new Date().toISOString().replace(/\D/g, '').slice(0, 12) + '.TOP');
          }
          files.put(bytesOf(merged.text), this.fileName);
          this.base = merged.text;
          this.saves++;
          done(merged.text !== mine ? bytesOf(merged.text) : null, true);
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

  const api = { mergeTables, scoreOf, ScoreStore };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.toberickScores = api;
})(typeof window === 'object' ? window : globalThis);
