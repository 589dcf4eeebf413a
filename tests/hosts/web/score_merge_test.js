// The merge of a tab's top ten into the stored one (scores.js), run by node.
'use strict';
const assert = require('assert');
const path = require('path');
const { mergeTables } =
  require(path.join(__dirname, '../../../src/hosts/web/page/scores.js'));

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
    what: 'nothing new: nothing to write',
    stored: table(['ANN', 99], ...blanks(9)), base: table(...blanks(10)),
    mine: table(...blanks(10)),
    want: null,
  },
];

for (const c of cases) {
  const got = mergeTables(c.stored, c.base, c.mine);
  if (c.want === null) {
    assert.strictEqual(got, null, c.what);
  } else {
    assert.ok(got && !got.damaged, c.what);
    assert.strictEqual(got.text, c.want, c.what);
  }
}

// A stored table that is not one the game wrote is reported damaged, and the tab's is used.
const damaged = mergeTables('garbage\r\n', table(...blanks(10)), table(['ANN', 3], ...blanks(9)));
assert.ok(damaged.damaged);
assert.strictEqual(damaged.text, table(['ANN', 3], ...blanks(9)));

console.log('score merge: %d cases passed', cases.length + 1);
