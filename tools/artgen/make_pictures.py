#!/usr/bin/env python3
"""Writes the window, title and surprise-picture sources of art/ and art/order.txt.

The surprise window is entry 2 (its frame, also the title screen's window) and entry 4 (its
ground); entry 3 is the title art. The thirteen pictures are plotted inside the window between
the two text lines the game draws from (108, 78) and (108, 222), so they keep to the panel
x 110..518, y 100..216. The game fills the window from (200, 174) bounded by white (15) when a
picture is missing, so the frame closes the inside with a white line all round.

usage: make_pictures.py [ART_FOLDER]   (default: art/ of the repository)
"""
import math
import os
import sys

sys.dont_write_bytecode = True

from artlib import ROUND, Art, arc_points

# The window: outer edge and the white line that closes its inside.
WIN_X1, WIN_Y1, WIN_X2, WIN_Y2 = 88, 60, 536, 262
# The picture panel between the two text lines.
PX1, PY1, PX2, PY2 = 110, 100, 518, 216
MIDX = (PX1 + PX2) // 2


def frame():
    a = Art("Window frame", "Window frame", "drawn over the board: title and surprise window")
    a.comment("Black ground, one band of a tall bar brush.")
    a.rect(0, WIN_X1, WIN_Y1, WIN_X2, WIN_Y2)
    a.comment("A yellow edge, a red line and the white line that closes the inside.")
    a.line(14, 3, (WIN_X1 + 1, WIN_Y1 + 1), (WIN_X2 - 1, WIN_Y1 + 1), (WIN_X2 - 1, WIN_Y2 - 1),
           (WIN_X1 + 1, WIN_Y2 - 1), (WIN_X1 + 1, WIN_Y1 + 1))
    a.line(12, 1, (WIN_X1 + 4, WIN_Y1 + 4), (WIN_X2 - 4, WIN_Y1 + 4), (WIN_X2 - 4, WIN_Y2 - 4),
           (WIN_X1 + 4, WIN_Y2 - 4), (WIN_X1 + 4, WIN_Y1 + 4))
    a.line(15, 1, (WIN_X1 + 6, WIN_Y1 + 6), (WIN_X2 - 6, WIN_Y1 + 6), (WIN_X2 - 6, WIN_Y2 - 6),
           (WIN_X1 + 6, WIN_Y2 - 6), (WIN_X1 + 6, WIN_Y1 + 6))
    a.comment("Jewels on the corners.")
    for x, y in ((WIN_X1 + 1, WIN_Y1 + 1), (WIN_X2 - 1, WIN_Y1 + 1), (WIN_X2 - 1, WIN_Y2 - 1),
                 (WIN_X1 + 1, WIN_Y2 - 1)):
        a.dot(13, x, y, 9)
    return a


def star(a, c, x, y, r=4):
    """A small twinkle: a plus sign with a dot in the middle."""
    a.line(c, 1, (x - r, y), (x + r, y))
    a.line(c, 1, (x, y - r), (x, y + r))


def title():
    a = Art("Title", "Title", "the title art over the window; text row 10 stays free")
    # Eight letters 40 wide with gaps of 12, y 70..118; text row 10 (y 126..139) stays clear.
    top, bot, mid = 73, 119, 96
    x0s = [112 + 52 * k for k in range(8)]
    cols = [12, 13, 14, 9, 4, 11, 12, 13]
    size = 9
    a.comment("TOBERICK in round strokes, one colour a letter.")
    for k, (x0, c) in enumerate(zip(x0s, cols)):
        L = "TOBERICK"[k]
        if L == "T":
            a.line(c, size, (x0, top), (x0 + 40, top), shape=1)
            a.line(c, size, (x0 + 20, top), (x0 + 20, bot), shape=1)
        elif L == "O":
            a.line(c, size, *arc_points(x0 + 20, mid, 18, 24, 0, 360, 20), shape=1)
        elif L == "B":
            a.line(c, size, (x0, bot), (x0, top), (x0 + 26, top), (x0 + 35, top + 6),
                   (x0 + 35, mid - 6), (x0 + 26, mid), (x0, mid), shape=1)
            a.line(c, size, (x0 + 26, mid), (x0 + 39, mid + 7), (x0 + 39, bot - 7),
                   (x0 + 29, bot), (x0, bot), shape=1)
        elif L == "E":
            a.line(c, size, (x0 + 38, top), (x0, top), (x0, bot), (x0 + 38, bot), shape=1)
            a.line(c, size, (x0, mid), (x0 + 28, mid), shape=1)
        elif L == "R":
            a.line(c, size, (x0, bot), (x0, top), (x0 + 27, top), (x0 + 37, top + 7),
                   (x0 + 37, mid - 5), (x0 + 27, mid + 1), (x0, mid + 1), shape=1)
            a.line(c, size, (x0 + 18, mid + 1), (x0 + 39, bot), shape=1)
        elif L == "I":
            a.line(c, size, (x0 + 20, top), (x0 + 20, bot), shape=1)
            a.line(c, size, (x0 + 9, top), (x0 + 31, top), shape=1)
            a.line(c, size, (x0 + 9, bot), (x0 + 31, bot), shape=1)
        elif L == "C":
            a.line(c, size, *arc_points(x0 + 22, mid, 20, 24, 45, 315, 14), shape=1)
        elif L == "K":
            a.line(c, size, (x0, top), (x0, bot), shape=1)
            a.line(c, size, (x0 + 38, top), (x0 + 3, mid + 2), (x0 + 40, bot), shape=1)
    a.comment("The King's crown under the version line.")
    cx = MIDX
    crown = [(cx - 64, 232), (cx - 64, 212), (cx - 76, 160), (cx - 36, 192), (cx, 150),
             (cx + 36, 192), (cx + 76, 160), (cx + 64, 212), (cx + 64, 232)]
    a.polygon(14, crown, inside=(cx, 215), outline=13)
    a.line(13, 1, (cx - 64, 212), (cx + 64, 212))
    for x, y in ((cx - 76, 160), (cx, 150), (cx + 76, 160)):
        a.dot(15, x, y - 3, 8)
    for x, c in ((cx - 36, 12), (cx, 10), (cx + 36, 9)):
        a.dot(c, x, 222, 9)
    a.dot(11, cx, 196, 8)
    a.comment("Stars.")
    for x, y in ((150, 170), (190, 226), (470, 175), (440, 228)):
        star(a, 14, x, y)
    return a


def window_ground():
    a = Art("Window ground", "Window ground", "second layer of the surprise window")
    a.comment("Fresh black ground inside the white line (the title art is gone).")
    a.rect(0, WIN_X1 + 7, WIN_Y1 + 7, WIN_X2 - 7, WIN_Y2 - 7)
    a.comment("Small ornaments in the corners, clear of both text lines.")
    for x, y in ((100, 72), (524, 72), (100, 250), (524, 250)):
        a.dot(6, x, y, 5)
    return a


def grass(a, y1=204, c=1):
    a.rect(c, PX1, y1, PX2, PY2)


# --- the thirteen pictures -------------------------------------------------------------------

def wagon():
    a = Art("Broken Red Wagon", "Broken Red Wagon")
    a.comment("Grass.")
    grass(a, 204)
    a.comment("The red wagon, its back corner down in the grass where the wheel came off.")
    body = [(176, 136), (380, 150), (374, 196), (184, 172)]
    a.polygon(12, body, outline=5)
    a.line(5, 2, (178, 138), (380, 152))
    a.line(15, 2, (190, 154), (374, 168))
    a.comment("The handle.")
    a.line(7, 3, (178, 156), (128, 130))
    a.line(7, 3, (118, 136), (134, 118))
    a.comment("The good wheel.")
    a.oval(8, 226, 186, 19, 15, outline=7)
    a.dot(7, 226, 186, 7)
    for dx, dy in ((12, 0), (0, 9), (-12, 0), (0, -9), (8, 6), (-8, -6), (8, -6), (-8, 6)):
        a.line(7, 1, (226, 186), (226 + dx, 186 + dy))
    a.comment("The broken wheel rolls away, cracked right through.")
    wx, wy = 462, 188
    a.oval(8, wx, wy, 19, 15, outline=7)
    a.dot(7, wx, wy, 7)
    for dx, dy in ((12, 0), (-12, 0), (0, -9)):
        a.line(7, 1, (wx, wy), (wx + dx, wy + dy))
    a.line(0, 2, (wx - 2, wy - 16), (wx + 4, wy - 6), (wx - 3, wy + 2), (wx + 3, wy + 9),
           (wx - 1, wy + 16))
    a.comment("Motion lines behind it and a bump where the wagon fell.")
    for y in (178, 188, 198):
        a.line(15, 1, (wx - 50, y), (wx - 28, y))
    for p, q in (((386, 184), (398, 176)), ((388, 196), (402, 196)), ((380, 172), (386, 162))):
        a.line(14, 1, p, q)
    return a


def umbrella():
    a = Art("Umbrella Day", "Umbrella Day")
    a.comment("Grey clouds.")
    for x, y, rx, ry in ((160, 114, 34, 12), (210, 113, 30, 11), (420, 114, 36, 12),
                         (470, 116, 30, 10), (320, 110, 26, 8)):
        a.oval(7, x, y, rx, ry)
    a.comment("Rain.")
    for k in range(34):
        x = 118 + (k * 53) % 392
        y = 124 + (k * 37) % 80
        a.line(4, 1, (x, y), (x - 4, y + 9))
    a.comment("The umbrella: a red and yellow canopy on a bent handle.")
    cx, top, rim = MIDX, 124, 168
    rx = 92
    ribs = [cx - rx + k * (2 * rx) // 6 for k in range(7)]
    outline = arc_points(cx, rim, rx, rim - top, 180, 0, 16)
    a.line(15, 1, *outline)
    # Scalloped rim between the rib ends.
    for k in range(6):
        xa, xb = ribs[k], ribs[k + 1]
        a.line(15, 1, *arc_points((xa + xb) / 2, rim, (xb - xa) / 2, 6, 180, 360, 6))
    apex = (cx, top)
    for k in range(1, 6):
        a.line(15, 1, apex, (ribs[k], rim))
    for k in range(6):
        xm = (ribs[k] + ribs[k + 1]) / 2
        a.paint(xm + (cx - xm) * 0.25, rim - 6, 12 if k % 2 == 0 else 14, 15)
    a.line(6, 3, (cx, rim + 6), (cx, 204))
    a.line(6, 3, *arc_points(cx - 8, 204, 8, 6, 0, -180, 6))
    a.dot(14, cx, top - 3, 5)
    a.comment("Splashes.")
    for x in (150, 236, 400, 480):
        a.line(4, 1, *arc_points(x, 212, 10, 3, 180, 0, 4))
    return a


def swing():
    a = Art("Broken Swing", "Broken Swing")
    a.comment("A sunny sky over the grass.")
    a.rect(4, PX1, PY1, PX2, 205)
    grass(a, 206)
    a.oval(14, 500, 118, 12, 9)
    a.comment("The swing frame.")
    a.line(6, 5, (170, 112), (458, 112))
    for x in (176, 452):
        a.line(6, 4, (x, 112), (x - 32, 206))
        a.line(6, 4, (x, 112), (x + 28, 206))
    a.comment("One rope holds, the other has snapped.")
    a.line(8, 2, (282, 115), (282, 184))
    a.line(8, 2, (346, 115), (346, 140))
    a.line(8, 1, (346, 140), (340, 146))
    a.line(8, 1, (346, 140), (352, 147))
    a.comment("The seat hangs down crooked to the grass.")
    a.polygon(12, [(274, 181), (290, 181), (346, 203), (336, 211)], outline=5)
    a.line(8, 1, (338, 206), (346, 190), (342, 176))
    a.comment("Snap!")
    for (x1, y1), (x2, y2) in (((356, 134), (366, 128)), ((358, 142), (370, 142)),
                               ((354, 150), (364, 156))):
        a.line(15, 1, (x1, y1), (x2, y2))
    return a


def snowman():
    a = Art("Too cold outside", "Too cold outside")
    a.comment("A dark winter sky and deep snow.")
    a.rect(2, PX1, PY1, PX2, PY2)
    a.rect(15, PX1, 200, PX2, PY2)
    a.comment("The snowman.")
    cx = MIDX - 40
    a.oval(15, cx, 192, 34, 22)
    a.oval(15, cx, 156, 25, 17)
    a.oval(15, cx, 126, 18, 13)
    a.rect(0, cx - 14, 112, cx + 14, 114)
    a.rect(0, cx - 9, 100, cx + 9, 113)
    a.dot(0, cx - 6, 123, 3)
    a.dot(0, cx + 6, 123, 3)
    a.polygon(13, [(cx, 127), (cx + 16, 130), (cx, 131)], inside=(cx + 3, 129))
    a.line(12, 4, (cx - 18, 139), (cx + 18, 139))
    a.line(12, 3, (cx + 10, 140), (cx + 14, 152))
    for y in (150, 160, 170):
        a.dot(0, cx, y, 3)
    a.line(6, 2, (cx - 24, 152), (cx - 52, 136), (cx - 58, 128))
    a.line(6, 2, (cx + 24, 152), (cx + 52, 136), (cx + 60, 132))
    a.comment("A thermometer down at the bottom.")
    tx = 450
    a.line(15, 1, (tx - 5, 112), (tx - 5, 180))
    a.line(15, 1, (tx + 5, 112), (tx + 5, 180))
    a.line(15, 1, *arc_points(tx, 112, 5, 5, 0, 180, 6))
    a.oval(10, tx, 188, 10, 8, outline=15)
    a.rect(10, tx - 2, 168, tx + 2, 182)
    for y in (120, 132, 144, 156):
        a.line(15, 1, (tx + 8, y), (tx + 13, y))
    a.comment("Snowflakes.")
    for x, y in ((122, 108), (150, 130), (131, 160), (170, 184), (190, 112), (214, 146),
                 (226, 190), (170, 150), (350, 110), (372, 142), (360, 186), (392, 124),
                 (410, 170), (420, 110), (480, 120), (498, 150), (478, 180), (506, 194),
                 (250, 106), (430, 196), (140, 196), (395, 196)):
        a.dot(15, x, y, 3)
    return a


def puddle():
    a = Art("Mud Puddle", "Mud Puddle")
    a.comment("Sky, grass, and a big brown puddle on it.")
    a.rect(4, PX1, PY1, PX2, 149)
    a.rect(1, PX1, 150, PX2, PY2)
    a.oval(6, MIDX, 186, 130, 24, outline=8)
    a.ellipse(8, MIDX - 30, 184, 50, 9)
    a.ellipse(8, MIDX + 50, 190, 30, 5)
    a.comment("Splash!")
    for x, y, s in ((MIDX - 10, 130, 8), (MIDX + 20, 120, 6), (MIDX - 40, 118, 7),
                    (MIDX + 52, 136, 7), (MIDX - 70, 140, 6), (MIDX + 80, 148, 5),
                    (MIDX, 108, 5)):
        a.dot(6, x, y, s)
    a.line(6, 3, (MIDX - 20, 160), (MIDX - 36, 142))
    a.line(6, 3, (MIDX + 18, 160), (MIDX + 34, 144))
    a.line(6, 3, (MIDX, 158), (MIDX, 140))
    a.comment("A pair of yellow rain boots at the edge.")
    for bx in (140, 166):
        a.rect(14, bx, 150, bx + 13, 182)
        a.oval(14, bx + 12, 184, 11, 6)
        a.rect(13, bx - 1, 148, bx + 14, 152)
    return a


def skunk():
    a = Art("Skunk Blocking the way", "Skunk Blocking the way")
    a.comment("Blue sky, green grass, a brown path.")
    a.rect(4, PX1, PY1, PX2, 170)
    a.rect(1, PX1, 171, PX2, PY2)
    a.polygon(6, [(PX1, 196), (PX2, 180), (PX2, 196), (PX1, 214)], inside=(MIDX, 196))
    a.comment("The skunk: black with a white stripe and a big bushy tail.")
    a.oval(0, MIDX - 10, 176, 56, 22)
    tail = [(MIDX + 40, 170, 20), (MIDX + 54, 156, 24), (MIDX + 64, 141, 28),
            (MIDX + 70, 127, 30), (MIDX + 64, 116, 28), (MIDX + 50, 113, 24),
            (MIDX + 38, 117, 18)]
    for x, y, size in tail:
        a.dot(0, x, y, size)
    a.line(15, 5, (MIDX - 50, 160), (MIDX - 10, 156), (MIDX + 30, 160), (MIDX + 52, 154),
           (MIDX + 64, 140), (MIDX + 68, 127), (MIDX + 62, 118), (MIDX + 48, 116), shape=1)
    a.oval(0, MIDX - 70, 172, 20, 15)
    a.polygon(0, [(MIDX - 84, 168), (MIDX - 104, 180), (MIDX - 80, 184)], inside=(MIDX - 86, 178))
    a.line(15, 3, (MIDX - 70, 160), (MIDX - 86, 172), shape=1)
    a.dot(11, MIDX - 103, 180, 4)
    a.dot(15, MIDX - 76, 167, 4)
    a.polygon(0, [(MIDX - 68, 158), (MIDX - 62, 148), (MIDX - 58, 160)], inside=(MIDX - 62, 156))
    for x in (MIDX - 44, MIDX - 24, MIDX + 4, MIDX + 24):
        a.rect(0, x, 190, x + 7, 204)
    return a


def castle():
    a = Art("Toberick's Castle", "Toberick's Castle")
    a.comment("Green hill.")
    a.rect(1, PX1, 200, PX2, PY2)
    a.comment("Stone walls and towers.")
    cx = MIDX
    a.rect(7, cx - 90, 150, cx + 90, 204)       # curtain wall
    a.rect(7, cx - 130, 128, cx - 90, 204)      # left tower
    a.rect(7, cx + 90, 128, cx + 130, 204)      # right tower
    a.rect(7, cx - 28, 120, cx + 28, 204)       # keep
    for x in range(cx - 86, cx + 88, 14):
        a.rect(7, x, 142, x + 7, 150)
    for x in range(cx - 26, cx + 26, 13):
        a.rect(7, x, 112, x + 7, 120)
    a.comment("Red roofs.")
    for tx in (cx - 110, cx + 110):
        a.polygon(12, [(tx - 26, 128), (tx, 102), (tx + 26, 128)], inside=(tx, 120))
    a.comment("The gate and the windows.")
    a.dot(0, cx, 178, 24)
    a.rect(0, cx - 12, 178, cx + 12, 204)
    for x, y in ((cx - 110, 144), (cx + 110, 144), (cx - 110, 172), (cx + 110, 172),
                 (cx - 14, 140), (cx + 14, 140), (cx - 55, 170), (cx + 55, 170)):
        a.rect(0, x - 3, y - 6, x + 3, y + 6)
    a.comment("Stones.")
    for x, y in ((cx - 80, 162), (cx - 66, 188), (cx + 62, 162), (cx + 76, 188),
                 (cx - 122, 190), (cx + 100, 190)):
        a.line(8, 1, (x, y), (x + 10, y))
    a.comment("A golden crown above the keep, and stars.")
    a.polygon(14, [(cx - 14, 110), (cx - 16, 101), (cx - 7, 105), (cx, 99), (cx + 7, 105),
                   (cx + 16, 101), (cx + 14, 110)], inside=(cx, 107))
    for x, y in ((150, 110), (480, 112), (200, 104), (430, 104)):
        star(a, 14, x, y, 3)
    return a


def clover():
    a = Art("Four Leaf Clover", "Four Leaf Clover")
    cx, cy = MIDX, 150
    a.comment("The stem.")
    a.line(1, 4, (cx, cy), (cx + 30, cy + 26), (cx + 36, 214))
    a.comment("Four heart-shaped leaves, their points in the middle.")
    # Per leaf: the direction out from the middle, and across it (screen pixels are taller
    # than wide, so horizontal lengths are stretched by 1 / ROUND).
    k = 1 / ROUND
    for (ox, oy), (sx, sy) in (((0, -1), (1, 0)), ((k, 0), (0, 1)), ((0, 1), (1, 0)),
                               ((-k, 0), (0, 1))):
        tip = (cx + ox * 3, cy + oy * 3)
        out = 28
        spread = 12 if sx else 10
        lobe1 = (cx + ox * out + sx * spread * k, cy + oy * out + sy * spread)
        lobe2 = (cx + ox * out - sx * spread * k, cy + oy * out - sy * spread)
        far1 = (cx + ox * (out + 2) + sx * 2 * spread * k, cy + oy * (out + 2) + sy * 2 * spread)
        far2 = (cx + ox * (out + 2) - sx * 2 * spread * k, cy + oy * (out + 2) - sy * 2 * spread)
        a.polygon(9, [tip, far1, far2], inside=(cx + ox * (out - 8), cy + oy * (out - 8)))
        a.dot(9, *lobe1, 26)
        a.dot(9, *lobe2, 26)
        a.line(1, 1, tip, (cx + ox * (out + 6), cy + oy * (out + 6)))
    a.comment("Lucky sparkles.")
    for x, y in ((200, 116), (430, 120), (220, 196), (410, 190), (170, 160), (460, 156)):
        star(a, 14, x, y, 5)
    return a


def rabbit_foot():
    a = Art("Lucky Rabbit's Foot", "Lucky Rabbit's Foot")
    cx = MIDX
    a.comment("Key ring and chain.")
    a.ellipse(14, cx, 110, 9, 7)
    a.ellipse(14, cx, 110, 8, 6)
    a.line(14, 2, (cx, 117), (cx, 126))
    a.comment("The soft white foot: a furry leg, a round paw and three toes.")
    a.rect(15, cx - 17, 134, cx + 17, 180)
    a.dot(15, cx, 182, 50)
    for dx, dy in ((-17, 200), (0, 205), (17, 200)):
        a.dot(15, cx + dx, dy, 17)
    a.comment("Fur.")
    for x, y, dx in ((cx - 20, 142, -5), (cx - 21, 156, -5), (cx - 22, 170, -5),
                     (cx + 20, 142, 5), (cx + 21, 156, 5), (cx + 22, 170, 5),
                     (cx - 27, 186, -5), (cx + 27, 186, 5)):
        a.line(15, 1, (x, y), (x + dx, y + 3))
    for x, y in ((cx - 8, 146), (cx + 6, 154), (cx - 4, 164), (cx + 9, 170)):
        a.line(7, 1, (x, y), (x + 3, y + 4))
    a.comment("Pink pads.")
    for dx, dy in ((-17, 203), (0, 208), (17, 203)):
        a.dot(11, cx + dx, dy, 7)
    a.dot(11, cx, 188, 13)
    a.comment("Golden cap.")
    a.polygon(14, [(cx - 14, 126), (cx + 14, 126), (cx + 19, 136), (cx - 19, 136)],
              inside=(cx, 131))
    a.line(13, 1, (cx - 17, 133), (cx + 17, 133))
    a.comment("Lucky sparkles.")
    for x, y in ((240, 130), (390, 130), (230, 190), (400, 196)):
        star(a, 14, x, y, 5)
    return a


def rainbow():
    a = Art("RainBow", "RainBow")
    a.comment("Blue sky.")
    a.rect(4, PX1, PY1, PX2, PY2)
    a.comment("Six bands from red outside to purple inside.")
    cx, cy = MIDX, 226
    for k, c in enumerate((12, 13, 14, 9, 10, 11)):
        r = 180 - 8 * k
        a.arc(c, 8, cx, cy, r, 112 - 8 * k * 112 / 180, 10, 170, 24, shape=1)
    a.comment("White clouds hide both ends.")
    for x in (150, 478):
        for dx, dy, s in ((-22, 206, 22), (0, 204, 30), (22, 206, 22), (-10, 192, 22),
                          (12, 190, 24)):
            a.dot(15, x + dx, dy, s)
    a.comment("Sun.")
    a.oval(14, 490, 118, 12, 9)
    return a


def horse_shoe():
    a = Art("Lucky Horse Shoe", "Lucky Horse Shoe")
    cx, cy = MIDX, 154
    a.comment("A silver horse shoe, its ends turned up to hold the luck.")
    outer = arc_points(cx, cy, 58, 52, 125, 415, 26)
    inner = arc_points(cx, cy, 32, 29, 415, 125, 26)
    a.polygon(7, outer + inner, inside=(cx, cy + 42), outline=15)
    a.line(8, 1, *arc_points(cx, cy, 38, 34, 135, 405, 24))
    a.comment("Nail holes.")
    for ang in (150, 178, 206, 234, 306, 334, 362, 390):
        r = math.radians(ang)
        a.dot(0, cx + 46 * math.cos(r), cy - 41 * math.sin(r), 4)
    a.comment("Sparkles.")
    for x, y in ((210, 120), (420, 118), (200, 190), (430, 192), (cx, 108)):
        star(a, 14, x, y, 6)
    return a


def penny():
    a = Art("Lucky Penny", "Lucky Penny")
    cx, cy = MIDX, 156
    a.comment("A shiny copper coin with a raised rim.")
    a.oval(13, cx, cy, 58, 44, outline=6)
    a.ellipse(6, cx, cy, 52, 39)
    a.ellipse(6, cx, cy, 51, 38)
    a.comment("One cent.")
    a.line(6, 4, (cx - 20, cy - 14), (cx - 10, cy - 22), (cx - 10, cy + 22))
    a.line(6, 4, (cx - 22, cy + 22), (cx + 2, cy + 22))
    a.line(6, 3, *arc_points(cx + 22, cy + 4, 12, 12, 50, 310, 10))
    a.line(6, 2, (cx + 24, cy - 14), (cx + 20, cy + 22))
    a.comment("Shine.")
    a.line(15, 2, *arc_points(cx, cy, 44, 32, 110, 150, 5))
    for x, y in ((220, 118), (410, 122), (230, 200), (400, 198)):
        star(a, 14, x, y, 6)
    return a


def ghost():
    a = Art("Ghost", "Ghost")
    cx = MIDX
    a.comment("Night: a dark blue sky and a yellow moon.")
    a.rect(2, PX1, PY1, PX2, PY2)
    a.oval(14, 470, 122, 16, 12)
    a.oval(2, 478, 118, 14, 11)
    a.comment("The ghost: round head, wavy hem, arms up.")
    head = arc_points(cx, 140, 40, 34, 0, 180, 14)
    hem = [(cx - 40, 200)]
    for k in range(8):
        x = cx - 40 + 10 * (k + 1)
        hem.append((x - 5, 208 if k % 2 == 0 else 200))
        hem.append((x, 200 if k % 2 == 0 else 208))
    body = head + hem[:1] + hem[1:] + [(cx + 40, 140)]
    a.polygon(15, body, inside=(cx, 170))
    a.polygon(15, [(cx - 38, 160), (cx - 62, 138), (cx - 56, 132), (cx - 36, 150)],
              inside=(cx - 48, 146))
    a.polygon(15, [(cx + 38, 160), (cx + 62, 138), (cx + 56, 132), (cx + 36, 150)],
              inside=(cx + 48, 146))
    a.comment("Big eyes and an open mouth.")
    a.oval(0, cx - 14, 136, 7, 9)
    a.oval(0, cx + 14, 136, 7, 9)
    a.oval(0, cx, 162, 9, 10)
    a.comment("Stars.")
    for x, y in ((150, 112), (200, 130), (430, 170), (160, 190), (470, 196), (250, 108)):
        star(a, 15, x, y, 3)
    return a


ENTRIES = [
    ("frame.art", frame), ("title.art", title), ("window.art", window_ground),
    ("pic01_wagon.art", wagon), ("pic02_umbrella.art", umbrella), ("pic03_swing.art", swing),
    ("pic04_cold.art", snowman), ("pic05_puddle.art", puddle), ("pic06_skunk.art", skunk),
    ("pic07_castle.art", castle), ("pic08_clover.art", clover),
    ("pic09_rabbit_foot.art", rabbit_foot), ("pic10_rainbow.art", rainbow),
    ("pic11_horse_shoe.art", horse_shoe), ("pic12_penny.art", penny), ("pic13_ghost.art", ghost),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "art")
    header = "# Generated by tools/artgen/make_pictures.py: edit that script, then run it.\n"
    for fname, make in ENTRIES:
        with open(os.path.join(folder, fname), "w", encoding="ascii", newline="\n") as f:
            f.write(header + make().text())
    with open(os.path.join(folder, "order.txt"), "w", encoding="ascii", newline="\n") as f:
        f.write("# The entries of TOBERICK.DWG in file order: the board, the window frame, the\n"
                "# title art, the window ground, then the thirteen surprise pictures.\n")
        f.write("board.art\n")
        for fname, _ in ENTRIES:
            f.write(fname + "\n")


if __name__ == "__main__":
    main()
