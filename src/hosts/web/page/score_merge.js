// The top-ten merge is the program's (MergeTables in src/game/score_table_file.cpp, exported as
// tob_merge_tables by src/app/web_score_merge.cpp): the page hands it the tables as bytes, so a
// name in the game's own characters comes back as it went in.

// program: the loaded program (Module); stored, base, mine: a table file's bytes, or null when
// there is none. Returns null when mine adds nothing to base, else the table to store (bytes)
// and whether the stored one was damaged (and mine replaced it).
export function mergeTables(program, stored, base, mine) {
  const tables = [stored, base, mine].map((bytes) => bytes || new Uint8Array(0));
  const ptr = program._malloc(Math.max(1, tables.reduce((n, t) => n + t.length, 0)));
  try {
    const args = [];
    let at = ptr;
    for (const t of tables) {
      program.HEAPU8.set(t, at);
      args.push(at, t.length);
      at += t.length;
    }
    const size = program._tob_merge_tables(...args);
    if (size < 0) return null;
    const from = program._tob_merged_table();
    return { bytes: program.HEAPU8.slice(from, from + size),
             damaged: program._tob_merged_table_damaged() !== 0 };
  } finally {
    program._free(ptr);
  }
}
