#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora into fuzz/corpus/<fuzzer>/seed-*: the shipped data files cut
into pieces (each drawing entry alone, the first entries, the music file's lines) and hand-made
edge cases of each format. Run it again after a change of the formats or the shipped files; the
minimised corpora of long campaigns sit beside the seeds, under names libFuzzer chose.

The kept-game fuzzer's seeds come from games the program played: write them with
    KEPT_GAME_RECORDS=/tmp/records build/tests/test_game --gtest_filter='KeptGame.Resumed*'
    fuzz/make_seed_corpus.py --kept-games /tmp/records"""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def write(fuzzer, name, data):
    folder = os.path.join(CORPUS, fuzzer)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def shipped(name):
    with open(os.path.join(ROOT, "data", name), "rb") as f:
        return f.read()


def drawing_entries(dwg):
    """The shipped drawing file cut after each end marker."""
    entries, start = [], 0
    marker = b"<END>"
    while True:
        end = dwg.find(marker, start)
        if end < 0:
            break
        end = dwg.find(b"\n", end)
        end = len(dwg) if end < 0 else end + 1
        entries.append(dwg[start:end])
        start = end
    return entries


def dwg_corpus():
    f = "fuzz_dwg_reader"
    entries = drawing_entries(shipped("TOBERICK.DWG"))
    for i, e in enumerate(entries):
        write(f, "entry-%02d" % (i + 1), e)
    for n in (1, 2, 3, 4, 5):
        write(f, "first-%d-entries" % n, b"".join(entries[:n]))
    write(f, "entries-2-to-4", b"".join(entries[1:4]))
    write(f, "pictures-only", b"".join(entries[:4]) + b"".join(entries[-3:]))
    head = '"T"\r\n3,2,10,10,"t","Board"\r\n'
    records = "-50,0,-249,2,0,87,-32,175,639,87,-32,175\r\n"
    end = "-30,-30,<END>\r\n"
    cases = {
        "empty": "",
        "title-only": '"T"\r\n',
        "header-only": head,
        "minimal": head + records + end,
        "bad-end-marker": head + records + "-30,-30,<FIN>\r\n",
        "lower-case-end": head + records + "-30,-30,<end>\r\n",
        "negative-count": '"T"\r\n-1,2,10,10,"t","Board"\r\n' + end,
        "count-over-capacity": '"T"\r\n100000,2,10,10,"t","Board"\r\n' + records + end,
        "huge-numbers": '"T"\r\n3,2,1E30,-1E30,"t","Board"\r\n' + "99999,-99999,1E38\r\n" + end,
        "fields-on-one-line": head.replace("\r\n", ",") + records.replace("\r\n", ",") + end,
        "lf-only": (head + records + end).replace("\r\n", "\n"),
        "cr-only": (head + records + end).replace("\r\n", "\r"),
        "ctrl-z-inside": head + "\x1a" + records + end,
        "quoted-newline-title": '"T\r\nU"\r\n3,2,10,10,"t","Board"\r\n' + records + end,
        "unclosed-quote": '"T\r\n3,2,10,10,"t,"Board"\r\n' + records,
        "big-brush-circles": '"T"\r\n8,2,10,10,"t","Board"\r\n'
        + "-57,255,320,175,-13,255,-57,255,0,0,-13,255\r\n" * 4 + end,
    }
    for name, data in cases.items():
        write(f, name, data)


def music_corpus():
    msc = shipped("TOBERICK.MSC")
    lines = [l for l in msc.split(b"\r\n") if l]
    f, g = "fuzz_music_file", "fuzz_music_strings"
    write(f, "shipped", msc)
    for n in (1, 2, 5, 10):
        write(f, "first-%d-lines" % n, b"\r\n".join(lines[:n]) + b"\r\n")
    write(f, "twenty-phrases", b"\r\n".join([lines[0]] + [lines[1]] * 20) + b"\r\n")
    write(f, "twenty-one-phrases", b"\r\n".join([lines[0]] + [lines[1]] * 21) + b"\r\n")
    for name, data in {
        "empty": "",
        "title-only": '"Tunes"\r\n',
        "unquoted": "Tunes\r\nT120 L4 CDE\r\n",
        "commas": '"Tunes","O3 C","O4 D","O5 E"\r\n',
        "unclosed": '"Tunes"\r\n"MB T160 O3\r\n',
        "ctrl-z": '"Tunes"\r\n"C"\x1a"D"\r\n',
        "long-phrase": '"Tunes"\r\n"' + "CDEFGAB" * 300 + '"\r\n',
    }.items():
        write(f, name, data)
    for i, line in enumerate(lines[1:]):
        write(g, "phrase-%02d" % (i + 1), line.strip(b'"'))
    for name, data in {
        "empty": "",
        "octaves": "O0 C O6 C O7 C > > > > > > > C < < < < < < < < C",
        "lengths": "L1 C L64 C L0 C L65 C C1 C64 C0 C.. C... P1 P64.",
        "tempo": "T32 C T255 C T31 C T256 C T0 C",
        "notes": "N0 N1 N84 N85 N-1 N999999999999",
        "modes": "MB MF ML MN MS C MZ",
        "sharps-flats": "C# C+ D- E# B+ C- X",
        "numbers": "L99999999999999999999 O99999999 T-5",
        "commas": "C,D,E,,F,",
        "lower-case": "t200 o4 l16 cdefgab",
        "blanks": " \t C  D\tE ",
    }.items():
        write(g, name, data)


def field_corpus():
    f = "fuzz_field_reader"
    for plan, name, text in [
        (0x00, "texts", 'a,b\r\nc\r\n'),
        (0x55, "numbers", "1,-2,3.5,.5,-.25,1E3,1D-3,1e400\r\n"),
        (0xAA, "int16", "32767,-32768,32768,2.5,3.5,-32768.5\r\n"),
        (0x1B, "mixed-plan", '"x",1,2,"y",3\r\n'),
        (0x00, "quoted-comma", '"has, comma","line\r\nend"\r\n'),
        (0x00, "junk-after-quote", '"q"junk,next\n'),
        (0x00, "unclosed", '"never closed, at all\r\n'),
        (0x55, "not-numbers", "abc,1x,0x20,--1,1e,.,+\r\n"),
        (0x00, "blank-lines", "\r\n\r\n  \r\n,\r\n"),
        (0x00, "cr-only", "a\rb\rc"),
        (0x00, "ctrl-z", "a,b\x1ac,d"),
        (0x55, "empty-fields", ",,,\r\n"),
        (0x00, "high-bytes", "\xff\xfe,\x80\r\n"),
        (0x00, "nul", "a\x00b,c\r\n"),
    ]:
        write(f, name, bytes([plan]) + text.encode("latin-1"))


def table_line(name, score, players=1, date="01JAN90"):
    return '"%s",%s,%s,"%s"\r\n' % (name, score, players, date)


def score_corpora():
    whole = "".join(table_line("P%d" % s, s) for s in range(100, 0, -10))
    blank = '"",0,0,""\r\n'
    tables = {
        "whole": whole,
        "fresh": blank * 10,
        "three-lines": whole[: whole.index('"P70"')],
        "bad-line-in-middle": table_line("A", 90) + "9x0\r\n" + table_line("B", 80) * 2,
        "field-missing": table_line("A", 90) + '"X",70,"01JAN90"\r\n' + table_line("B", 60),
        "field-too-many": table_line("A", 90) + '"X",70,2,"01JAN90",5\r\n',
        "more-than-ten": whole + table_line("Z", 5),
        "hex-score": table_line("A", "0x20"),
        "huge-score": table_line("A", "1E39") + table_line("B", "3.4E38"),
        "negative-score": table_line("A", -5) + table_line("B", "-.5"),
        "fractions": table_line("A", "2.5") + table_line("B", ".25", "1.5"),
        "lf-unquoted": "P90,90,2,01JAN90\nP80,80,2,01JAN90\n",
        "cr-only": whole.replace("\r\n", "\r"),
        "blank-lines": whole.replace("\r\n", "\r\n\r\n"),
        "ctrl-z": whole[:60] + "\x1a" + whole[60:],
        "unclosed-quote": '"X,70,2,"01JAN90\r\n',
        "comma-in-name": '"A, B",50,1,"01JAN90"\r\n',
        "equal-scores": table_line("A", 50) * 10,
        "empty": "",
        "binary": "\x00\x01\xff\xfe" * 8,
    }
    for name, text in tables.items():
        write("fuzz_score_table", name, text)
    # The save's fuzzer: which step fails, what the folder is like, then the old table.
    shapes = [0x00, 0x01, 0x02, 0x03, 0x04, 0x08, 0x10, 0x20, 0x05, 0x0A]
    picks = ["whole", "bad-line-in-middle", "three-lines", "more-than-ten", "empty", "huge-score"]
    n = 0
    for fail in [255, 0, 1, 2, 3, 4, 5, 6, 7, 8]:
        for shape in shapes[:: 1 + n % 3]:
            table = tables[picks[n % len(picks)]]
            write("fuzz_score_save", "fail-%d-shape-%02x-%d" % (fail, shape, n),
                  bytes([fail, shape]) + table.encode("latin-1"))
            n += 1


def script_corpus():
    f = "fuzz_script_parser"
    folder = os.path.join(ROOT, "tests", "scripts")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".script"):
            with open(os.path.join(folder, name), "rb") as s:
                write(f, name, s.read())
    for name, data in {
        "every-command": 'key Enter\ntype "Ann"\nclick left 10 20\nmove 1 2\npass 0.5\n'
        'wait-row 24 "x" 5\nexpect-row 1 x\nexpect-no-row 2 y\nwait-trace "t" 3\n'
        "expect-trace t\nexpect-no-trace u\nscreenshot a.png\nexpect-pixel 1 2 15\n"
        "aid symbols on\nwait-overlay o\nexpect-overlay o\nexpect-no-overlay p\n"
        "expect-mark ring 1 2\nexpect-no-mark ring 3 4\nchoose Yes\n"
        'wait-awaiting "await"\nexpect-awaiting await\n',
        "repeat-nested": "repeat 3\nkey a\nrepeat 2\nkey b\nend\nend\nrepeat 0\nkey c\nend\n",
        "repeat-unclosed": "repeat 2\nkey a\n",
        "end-alone": "key a\nend\n",
        "escapes": 'type "\\x41\\"\\\\"\nwait-row 1 "\\xff" 1\n',
        "bad-escape": 'type "\\q"\n',
        "keys": "key Ctrl+A\nkey Alt+X\nkey F10\nkey Shift+Tab\nkey \\x01\nkey PgDn\n",
        "crlf": "key Enter\r\npass 1\r\n",
        "comments-blanks": "# c\n\n   \n\t# d\nkey Esc\n",
        "limits": "pass 86400\npass 86401\nwait-row 25 x 99999\nexpect-pixel 639 349 -1\n",
    }.items():
        write(f, name, data)


def font_corpus():
    f = "fuzz_font_loader"
    fon = shipped("TOBERICK.FON")
    write(f, "shipped", fon)  # the format needs files this large: 47 KB
    for n in (64, 512, 2048, 8192, 24000):
        write(f, "first-%d-bytes" % n, fon[:n])
    # Patch lists (16-bit offset, byte) on the fuzzer's own small file.
    patches = {
        "no-patch": [],
        "header-bytes": [(0, 0), (1, 0), (0x3C, 0xFF)],
        "size-fields": [(0x40 + i, 0xFF) for i in range(8)],
        "glyph-widths": [(0x200 + 4 * i, 0x7F) for i in range(6)],
        "first-last-char": [(0x250, 0), (0x251, 0xFF)],
        "scattered": [(i * 97 % 1500, i) for i in range(20)],
    }
    for name, items in patches.items():
        write(f, name, b"".join(struct.pack("<HB", o, v) for o, v in items))


KEPT_MAGIC = b"TOBERICK kept game\r\n\x1a"
KEPT_HEADER = len(KEPT_MAGIC) + 2 + 8 + 4
FUZZ_DATA_CHECKSUM = 0x70F1  # the data checksum fuzz_kept_game.cpp reads with


def fnv1a(data, h=0xCBF29CE484222325):
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def kept_file(payload, version=1, data=FUZZ_DATA_CHECKSUM):
    body = KEPT_MAGIC + struct.pack("<HQI", version, data, len(payload)) + payload
    return body + struct.pack("<Q", fnv1a(body))


def kept_game_corpus(records):
    """Kept games of whole games, one record a turn (written by the resume test with
    KEPT_GAME_RECORDS=DIR), as the fuzzer takes them: the payload alone (it adds a header and a
    checksum that fit, so the state reader is reached), a few whole files under the fuzzer's
    data checksum, and records cut and altered."""
    f = "fuzz_kept_game"
    games = {}
    for name in os.listdir(records):
        start, turn = name.split("-turn-")
        games.setdefault(start, []).append((int(turn), name))
    payloads = {}
    for start, turns in sorted(games.items()):
        turns.sort()
        # Every turn of the shorter games; of a long one every sixth and the last.
        keep = turns if len(turns) <= 25 else turns[::6] + turns[-1:]
        for turn, name in keep:
            with open(os.path.join(records, name), "rb") as r:
                record = r.read()
            payload = record[KEPT_HEADER:-8]
            payloads[(start, turn)] = payload
            write(f, "%s-turn-%02d" % (start, turn), payload)
        for turn, _ in (keep[0], keep[-1]):
            write(f, "file-%s-turn-%02d" % (start, turn), kept_file(payloads[(start, turn)]))
    (start, turn), payload = sorted(payloads.items())[len(payloads) // 2]
    tag = "%s-turn-%02d" % (start, turn)
    n = len(payload)
    for cut in (4, 40, n // 4, n // 2, n * 9 // 10, n - 100, n - 1):
        write(f, "%s-cut-%d" % (tag, cut), payload[:cut])
    for at in (0, 3, 4, 12, 20, 40, 1000, n // 2, n - 600, n - 200, n - 40, n - 8, n - 1):
        altered = bytearray(payload)
        altered[at] ^= 0xFF
        write(f, "%s-flip-%d" % (tag, at), bytes(altered))
    whole = kept_file(payload)
    write(f, "%s-file-header-only" % tag, whole[:KEPT_HEADER])
    write(f, "%s-file-cut" % tag, whole[: len(whole) // 2])
    write(f, "%s-file-version-2" % tag, kept_file(payload, version=2))
    write(f, "%s-file-other-data" % tag, kept_file(payload, data=FUZZ_DATA_CHECKSUM + 1))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--kept-games":
        kept_game_corpus(sys.argv[2])
        return 0
    dwg_corpus()
    music_corpus()
    field_corpus()
    score_corpora()
    script_corpus()
    font_corpus()
    for name in sorted(os.listdir(CORPUS)):
        count = len([n for n in os.listdir(os.path.join(CORPUS, name)) if n.startswith("seed-")])
        print("%-20s %3d seeds" % (name, count))


if __name__ == "__main__":
    sys.exit(main())
