#!/usr/bin/env python3
"""Writes art/board.art from the readable map board.map.

The game has no table of squares: every rule reads the board back from its pixels. So the
board source is generated, not drawn by hand, to keep the rules the game relies on exact:
grey (7) borders on the grid lines x = 5 + 40i, y = 4 + 31j around every square, one flood fill
per square from its centre, centre pixels of 0 or 2 in every cell that is not a square, and
nothing drawn where the game draws its spinner and colour legend.

usage: make_board.py [MAP] [OUT]   (defaults: board.map next to this file, art/board.art)
"""
import os
import sys

sys.dont_write_bytecode = True

COLS, ROWS = 13, 10
CELL_W, CELL_H = 40, 31
COLOURS = {"G": 9, "B": 10, "P": 11, "R": 12, "O": 13, "Y": 14, "*": 13}
BORDER = 7
BACKGROUND = 2


def read_map(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            rows.append(line)
    if len(rows) != ROWS or any(len(r) != COLS for r in rows):
        sys.exit(f"{path}: the map must be {ROWS} lines of {COLS} cells")
    for j, r in enumerate(rows):
        for i, c in enumerate(r):
            if c not in COLOURS and c not in "#T~":
                sys.exit(f"{path}: unknown cell {c!r} at column {i}, row {j}")
    return rows


def is_square(rows, i, j):
    return 0 <= i < COLS and 0 <= j < ROWS and rows[j][i] in COLOURS


def left(i):
    return 5 + CELL_W * i


def top(j):
    return 4 + CELL_H * j


def centre(i, j):
    return left(i) + 20, top(j) + 15


def border_runs(rows):
    """Grid-line pieces that close a square, merged into straight runs."""
    runs = []
    for j in range(ROWS + 1):  # horizontal lines
        start = None
        for i in range(COLS + 1):
            needed = i < COLS and (is_square(rows, i, j - 1) or is_square(rows, i, j))
            if needed and start is None:
                start = i
            if not needed and start is not None:
                runs.append((left(start), top(j), left(i), top(j)))
                start = None
    for i in range(COLS + 1):  # vertical lines
        start = None
        for j in range(ROWS + 1):
            needed = j < ROWS and (is_square(rows, i - 1, j) or is_square(rows, i, j))
            if needed and start is None:
                start = j
            if not needed and start is not None:
                runs.append((left(i), top(start), left(i), top(j)))
                start = None
    return runs


def tree_pair(out, i, j):
    """Two small trees, one each side of the cell centre, which stays background."""
    cx, cy = centre(i, j)
    for tx in (cx - 10, cx + 10):
        out.append("colour 6")
        out.append(f"line 2 {tx} {cy - 2} {tx} {cy + 12}")
        out.append("colour 1")
        out.append(f"disc {tx} {cy - 4} 17")
        out.append("colour 9")
        out.append(f"disc {tx - 3} {cy - 7} 5")


def pond(out, i, j):
    """A pond over this cell and the next one to the right; dark ripples cross both centres."""
    x0 = left(i)
    cy = centre(i, j)[1]
    cx = x0 + CELL_W
    out.append("colour 4")
    out.append(f"at {cx} {cy}")
    out.append("circles 1 36 1 3")
    out.append(f"paint {cx} {cy} 4 4")
    out.append("colour 2")
    for rx in (centre(i, j)[0], centre(i + 1, j)[0]):
        out.append(f"line 1 {rx - 7} {cy} {rx + 7} {cy}")
        out.append(f"line 1 {rx - 3} {cy + 4} {rx + 9} {cy + 4}")
    out.append("colour 15")
    out.append(f"line 1 {cx - 4} {cy - 6} {cx + 6} {cy - 6}")
    out.append("colour 1")
    out.append(f"disc {cx + 24} {cy - 5} 6")
    out.append(f"disc {cx - 26} {cy + 5} 5")


def castle(out, i0, j0):
    """The King's castle over three columns and two rows. Its six cell centres fall on black
    windows and the gate (or on the background), so none of them reads as a square."""
    x0, y0 = left(i0), top(j0)  # top left corner of the castle's cells
    centres = [centre(i0 + a, j0 + b) for a in range(3) for b in range(2)]
    lx, mx, rx = centres[0][0], centres[2][0], centres[4][0]
    ty, by = centres[0][1], centres[1][1]
    bottom = y0 + 2 * CELL_H - 1
    out.append("shape 2")
    # Stone: two towers, the curtain wall and a turret, as solid bands of a tall bar brush.
    out.append("colour 7")
    for (xa, xb, ya) in ((lx - 14, lx + 12, ty - 3), (rx - 12, rx + 14, ty - 3),
                         (lx + 12, rx - 12, by - 22), (mx - 10, mx + 10, ty - 8)):
        h = bottom - ya + 1
        yc = ya + h // 2
        out.append(f"line {h} {xa} {yc} {xb} {yc}")
    # Battlements on the wall and the turret.
    out.append("shape 6")
    for x in range(lx + 15, rx - 12, 8):
        out.append(f"line 4 {x} {by - 24} {x + 2} {by - 24}")
    for x in (mx - 8, mx, mx + 8):
        out.append(f"line 4 {x} {ty - 10} {x + 1} {ty - 10}")
    # Red pointed roofs on the towers.
    out.append("colour 12")
    for x in (lx - 1, rx + 1):
        out.append(f"poly 1 {x - 17} {ty - 3} {x} {y0 + 2} {x + 17} {ty - 3} {x - 17} {ty - 3}")
        out.append(f"paint {x} {ty - 6} 12 12")
    # Windows, the gate and the turret window, black, over the cell centres.
    out.append("colour 0")
    out.append("shape 6")
    for (x, y) in ((lx, ty + 1), (rx, ty + 1), (lx, by), (rx, by)):
        out.append(f"line 3 {x} {y - 2} {x} {y + 2}")
    out.append(f"line 4 {mx} {ty - 3} {mx} {ty + 2}")
    out.append(f"disc {mx} {by - 3} 16")
    out.append(f"line 15 {mx} {by} {mx} {bottom - 7}")


def legend(out):
    """The four marker-colour boxes, each alone on the background so the game can blank it."""
    out.append("boxwidth 30")
    out.append("boxheight 18")
    out.append("shape 6")
    for colour, (sx, sy) in ((1, (558, 268)), (3, (602, 268)), (4, (602, 297)), (5, (558, 297))):
        out.append(f"colour {colour}")
        out.append(f"at {sx - 15} {sy - 9}")
        out.append("boxes 1")
        out.append(f"paint {sx} {sy} {colour} {colour}")


def crown(out):
    """The King's crown in the free space between the spinner and the legend."""
    cx, base = 590, 214
    pts = [(cx - 22, base), (cx - 22, base - 12), (cx - 28, base - 36), (cx - 12, base - 22),
           (cx, base - 42), (cx + 12, base - 22), (cx + 28, base - 36), (cx + 22, base - 12),
           (cx + 22, base), (cx - 22, base)]
    out.append("colour 14")
    out.append("poly 1 " + " ".join(f"{x} {y}" for x, y in pts))
    out.append(f"paint {cx} {base - 6} 14 14")
    out.append("colour 13")
    out.append(f"line 1 {cx - 22} {base - 12} {cx + 22} {base - 12}")
    for x, c in ((cx - 12, 12), (cx, 10), (cx + 12, 9)):
        out.append(f"colour {c}")
        out.append(f"disc {x} {base - 6} 5")
    out.append("colour 15")
    for x, y in ((cx - 28, base - 38), (cx, base - 44), (cx + 28, base - 38)):
        out.append(f"disc {x} {y} 5")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    map_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "board.map")
    out_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "..", "art",
                                                                  "board.art")
    rows = read_map(map_path)
    out = [
        "# Generated by tools/artgen/make_board.py from tools/artgen/board.map: edit those.",
        "title TOBERICK board",
        "sound 2",
        "box 10 10",
        "note the board",
        "name Board",
        "",
        "# The background: the whole page in two bands of a 175-row bar brush, so that whatever",
        "# the page held before (markers, a spinner, a window) is gone.",
        f"colour {BACKGROUND}",
        "shape 2",
        "line 175 0 87 639 87",
        "line 175 0 262 639 262",
        "shape 6",
    ]
    done = set()
    out.append("")
    out.append("# Decoration in the cells that are not squares (drawn before the borders).")
    for j in range(ROWS):
        for i in range(COLS):
            c = rows[j][i]
            if (i, j) in done:
                continue
            if c == "T":
                tree_pair(out, i, j)
                done.add((i, j))
            elif c == "~":
                if i + 1 >= COLS or rows[j][i + 1] != "~":
                    sys.exit(f"the pond at column {i}, row {j} needs a second cell to its right")
                pond(out, i, j)
                done |= {(i, j), (i + 1, j)}
            elif c == "#":
                castle(out, i, j)
                done |= {(i + a, j + b) for a in range(3) for b in range(2)}
    out.append("")
    out.append("# Borders of the squares.")
    out.append("colour 7")
    out.append("shape 6")
    for (xa, ya, xb, yb) in border_runs(rows):
        out.append(f"line 1 {xa} {ya} {xb} {yb}")
    out.append("")
    out.append("# The squares.")
    for j in range(ROWS):
        for i in range(COLS):
            c = rows[j][i]
            if c in COLOURS:
                x, y = centre(i, j)
                out.append(f"paint {x} {y} {COLOURS[c]} {BORDER}")
    out.append("")
    out.append("# The King's crown beside the board.")
    crown(out)
    out.append("")
    out.append("# The colour legend.")
    legend(out)
    with open(out_path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
