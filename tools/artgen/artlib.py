"""A small builder for drawing sources (the statements of docs/drawing-source.md).

Pictures are easier to read and change as calls like oval() and arc() than as the hundreds of
cursor moves they become, so the sources of art/ are written by the scripts of this folder.
"""
import math

# Screen pixels are taller than wide (640 x 350 on a 4:3 tube): a circle that looks round is
# this much lower than wide, in pixels.
ROUND = 0.73


class Art:
    def __init__(self, title, name, note=""):
        self.head = [f"title {title}", "sound 2", "box 10 10"]
        if note:
            self.head.append(f"note {note}")
        self.head.append(f"name {name}")
        self.body = []
        self._shape = 6
        self._colour = 15

    # --- state --------------------------------------------------------------------------------
    def comment(self, text):
        self.body.append("")
        self.body.append(f"# {text}")

    def colour(self, c):
        if c != self._colour:
            self.body.append(f"colour {c}")
            self._colour = c

    def shape(self, s):
        if s != self._shape:
            self.body.append(f"shape {s}")
            self._shape = s

    # --- strokes ------------------------------------------------------------------------------
    def line(self, c, size, *pts, shape=6):
        """A polyline through pts with a brush of the given size and shape."""
        self.colour(c)
        self.shape(shape)
        pts = [(round(x), round(y)) for x, y in pts]
        flat = " ".join(f"{x} {y}" for x, y in pts)
        self.body.append(f"poly {size} {flat}" if len(pts) > 2 else f"line {size} {flat}")

    def rect(self, c, x1, y1, x2, y2):
        """A solid rectangle, corners inclusive, as one band of a vertical bar brush."""
        self.colour(c)
        self.shape(2)
        h = y2 - y1 + 1
        yc = y1 + h // 2
        self.body.append(f"line {h} {x1} {yc} {x2} {yc}")

    def dot(self, c, x, y, size):
        self.colour(c)
        self.body.append(f"disc {round(x)} {round(y)} {size}")

    def paint(self, x, y, fill, border):
        self.body.append(f"paint {round(x)} {round(y)} {fill} {border}")

    # --- shapes -------------------------------------------------------------------------------
    def ellipse(self, c, cx, cy, rx, ry):
        """An ellipse outline of horizontal radius rx and vertical radius ry."""
        self.colour(c)
        self.shape(6)
        rx, ry = max(1, round(rx)), max(1, round(ry))
        self.body.append(f"at {round(cx)} {round(cy)}")
        self.body.append(f"circles 1 {max(rx, ry)} {ry} {rx}")

    def oval(self, c, cx, cy, rx, ry, outline=None):
        """A filled ellipse; with outline, drawn in that colour around a fill of c."""
        edge = c if outline is None else outline
        self.ellipse(edge, cx, cy, rx, ry)
        self.paint(cx, cy, c, edge)

    def polygon(self, c, pts, inside=None, outline=None, size=1):
        """A closed polygon filled from inside (default: the average of the corners)."""
        edge = c if outline is None else outline
        pts = list(pts)
        self.line(edge, size, *(pts + [pts[0]]))
        if inside is None:
            inside = (sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts))
        self.paint(inside[0], inside[1], c, edge)

    def arc(self, c, size, cx, cy, rx, ry, a0, a1, steps, shape=6):
        """Part of an ellipse from angle a0 to a1 (degrees, 0 right, 90 up) as a polyline."""
        self.line(c, size, *arc_points(cx, cy, rx, ry, a0, a1, steps), shape=shape)

    def text(self):
        return "\n".join(self.head + self.body) + "\n"


def arc_points(cx, cy, rx, ry, a0, a1, steps):
    pts = []
    for k in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        pts.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return pts
