// The merge of a tab's top ten into the stored one, as the page does it: score_merge.js handing
// the tables to the built program's merge (toberick.js and toberick.wasm of the site), run by
// node:  node score_merge_test.js <site folder>
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const site = process.argv[2] || path.join(__dirname, '../../../build-web/site');

// The program as the page loads it, without a page: only its exports are called.
function loadProgram() {
  return new Promise((resolve, reject) => {
    const program = {
      wasmBinary: fs.readFileSync(path.join(site, 'toberick.wasm')),
      noInitialRun: true,
      onRuntimeInitialized: () => resolve(program),
      onAbort: reject,
      print: () => {}, printErr: () => {},
    };
    const context = vm.createContext({
      Module: program, console, WebAssembly, TextDecoder, TextEncoder, URL, setTimeout,
      clearTimeout, performance, crypto: require('crypto').webcrypto,
      location: { href: 'http://localhost/' }, window: {}, navigator: {},
    });
    context.self = context;
    vm.runInContext(fs.readFileSync(path.join(site, 'toberick.js'), 'utf8'), context);
  });
}

// score_merge.js is a module of the page with no imports of its own.
function loadScoreMerge() {
  const source = fs.readFileSync(path.join(site, 'score_merge.js'), 'utf8');
  return import('data:text/javascript,' + encodeURIComponent(source));
}

// Tables are written as text of single-byte characters, each its own byte.
const bytes = (text) => (text === null ? null : Uint8Array.from(text, (c) => c.charCodeAt(0)));
const text = (b) => String.fromCharCode(...b);
const line = (name, score) => '"' + name + '",' + score + ',1,"25DEC26"';
const table = (...entries) => entries.map(([n, s]) => line(n, s) + '\r\n').join('');
const blanks = (n) => Array.from({ length: n }, () => ['', 0]);

const cases = [
  {
    what: 'two tabs won over the same table: the second keeps the first one\'s entry',
    stored: table(['ANN', 99], ['OLD', 87], ...blanks(8)),
    base: table(['OLD', 87], ...blanks(9)),
    mine: table(['BOB', 99], ['OLD', 87], ...blanks(8)),
    want: table(['ANN', 99], ['BOB', 99], ['OLD', 87], ...blanks(7)),
  },
  {
    what: 'an equal score goes below the stored ones, as the game adds a winner',
    stored: table(['A', 50], ['B', 50], ...blanks(8)),
    base: table(['A', 50], ...blanks(9)),
    mine: table(['A', 50], ['C', 50], ...blanks(8)),
    want: table(['A', 50], ['B', 50], ['C', 50], ...blanks(7)),
  },
  {
    what: 'the same name and score twice are two entries',
    stored: table(['ANN', 40], ...blanks(9)),
    base: table(['ANN', 40], ...blanks(9)),
    mine: table(['ANN', 40], ['ANN', 40], ...blanks(8)),
    want: table(['ANN', 40], ['ANN', 40], ...blanks(8)),
  },
  {
    what: 'a full table keeps the best ten',
    stored: table(...Array.from({ length: 10 }, (_, i) => ['S' + i, 100 - i])),
    base: table(...Array.from({ length: 10 }, (_, i) => ['S' + i, 100 - i])),
    mine: table(...Array.from({ length: 9 }, (_, i) => ['S' + i, 100 - i]), ['NEW', 95.5]),
    want: table(...Array.from({ length: 5 }, (_, i) => ['S' + i, 100 - i]), ['NEW', 95.5],
                ...Array.from({ length: 4 }, (_, i) => ['S' + (i + 5), 95 - i])),
  },
  {
    what: 'nothing stored yet, nothing read: the tab\'s table is stored',
    stored: null, base: null,
    mine: table(['ANN', 12], ...blanks(9)),
    want: table(['ANN', 12], ...blanks(9)),
  },
  {
    what: 'two first tables: both winners, then blanks',
    stored: table(['ANN', 12], ...blanks(9)), base: null,
    mine: table(['BOB', 20], ...blanks(9)),
    want: table(['BOB', 20], ['ANN', 12], ...blanks(8)),
  },
  {
    what: 'a score BASIC prints without a leading zero, and an exponent',
    stored: table(['A', '1.5E+07'], ...blanks(9)), base: table(...blanks(10)),
    mine: table(['B', '.5'], ...blanks(9)),
    want: table(['A', '1.5E+07'], ['B', '.5'], ...blanks(8)),
  },
  {
    what: 'a name in the game\'s own characters (code page 437 bytes) stays as it was typed',
    stored: table(['J\x84RG', 30], ...blanks(9)), base: table(...blanks(10)),
    mine: table(['\x8eMIL', 31], ...blanks(9)),
    want: table(['\x8eMIL', 31], ['J\x84RG', 30], ...blanks(8)),
  },
  {
    what: 'nothing new: nothing to write',
    stored: table(['ANN', 99], ...blanks(9)), base: table(...blanks(10)),
    mine: table(...blanks(10)),
    want: null,
  },
];

(async () => {
  const program = await loadProgram();
  const { mergeTables } = await loadScoreMerge();
  const merge = (stored, base, mine) =>
    mergeTables(program, bytes(stored), bytes(base), bytes(mine));
  for (const c of cases) {
    const got = merge(c.stored, c.base, c.mine);
    if (c.want === null) {
      assert.strictEqual(got, null, c.what);
    } else {
      assert.ok(got && !got.damaged, c.what);
      assert.strictEqual(text(got.bytes), c.want, c.what);
    }
  }

  // A stored table that is not one the game wrote is reported damaged, and the tab's is used.
  const damaged = merge('garbage\r\n', table(...blanks(10)), table(['ANN', 3], ...blanks(9)));
  assert.ok(damaged.damaged);
  assert.strictEqual(text(damaged.bytes), table(['ANN', 3], ...blanks(9)));

  console.log('score merge: %d cases passed', cases.length + 1);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
