#!/usr/bin/python3
"""Renders a terminal screen, as `tmux capture-pane -e -p` gives it (text
with SGR colour sequences), to a PNG picture: each cell in the PC's colours,
the cursor as a block or an underline.

    render_screen.py SCREEN.txt OUT.png [COLUMN ROW [block|line]]
"""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

COLS, ROWS = 80, 25
CELL_W, CELL_H = 10, 20
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
# The 16 colours in the terminal's order (black, red, green, yellow, blue,
# magenta, cyan, white, then the bright ones) as the PC's screen showed them.
PALETTE = [
    (0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0),
    (0, 0, 170), (170, 0, 170), (0, 170, 170), (170, 170, 170),
    (85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85),
    (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255),
]
DEFAULT_FG, DEFAULT_BG = 7, 0


def colour_of_256(n):
    if n < 16:
        return PALETTE[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[n // 36], steps[(n // 6) % 6], steps[n % 6])
    grey = 8 + (n - 232) * 10
    return (grey, grey, grey)


class Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg = PALETTE[DEFAULT_FG], PALETTE[DEFAULT_BG]
        self.fg_index = DEFAULT_FG
        self.bold = self.reverse = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg, self.fg_index = PALETTE[c - 30], c - 30
            elif 90 <= c <= 97:
                self.fg, self.fg_index = PALETTE[c - 90 + 8], c - 90 + 8
            elif 40 <= c <= 47:
                self.bg = PALETTE[c - 40]
            elif 100 <= c <= 107:
                self.bg = PALETTE[c - 100 + 8]
            elif c == 39:
                self.fg, self.fg_index = PALETTE[DEFAULT_FG], DEFAULT_FG
            elif c == 49:
                self.bg = PALETTE[DEFAULT_BG]
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    rgb = colour_of_256(codes[i + 2])
                    if c == 38:
                        self.fg, self.fg_index = rgb, codes[i + 2]
                    else:
                        self.bg = rgb
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    rgb = tuple(codes[i + 2:i + 5])
                    if c == 38:
                        self.fg, self.fg_index = rgb, -1
                    else:
                        self.bg = rgb
                    i += 4
            i += 1

    def colours(self):
        fg = self.fg
        # Bold on the eight colours is the bright one, as on the PC.
        if self.bold and 0 <= self.fg_index < 8:
            fg = PALETTE[self.fg_index + 8]
        return (self.bg, fg) if self.reverse else (fg, self.bg)


SGR = re.compile(r"\x1b\[([0-9;]*)m")
OTHER_ESCAPE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][0-9A-B]")


def cells_of(text):
    """The screen as ROWS rows of COLS (character, fg, bg, bold)."""
    pen = Pen()
    rows = []
    for line in text.split("\n")[:ROWS]:
        row = []
        at = 0
        while at < len(line):
            m = SGR.match(line, at)
            if m:
                pen.apply(m.group(1))
                at = m.end()
                continue
            m = OTHER_ESCAPE.match(line, at)
            if m:
                at = m.end()
                continue
            fg, bg = pen.colours()
            row.append((line[at], fg, bg, pen.bold))
            at += 1
        fg, bg = pen.colours()
        # The rest of the row as tmux leaves it: blanks of the last colours
        # are trimmed, so they are filled in the default ones.
        default = (PALETTE[DEFAULT_FG], PALETTE[DEFAULT_BG])
        while len(row) < COLS:
            row.append((" ", default[0], default[1], False))
        rows.append(row[:COLS])
    while len(rows) < ROWS:
        rows.append([(" ", PALETTE[DEFAULT_FG], PALETTE[DEFAULT_BG], False)] * COLS)
    return rows


def render(text, out, cursor=None):
    image = Image.new("RGB", (COLS * CELL_W, ROWS * CELL_H), PALETTE[DEFAULT_BG])
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, 16)
    bold = ImageFont.truetype(FONT_BOLD, 16)
    for y, row in enumerate(cells_of(text)):
        for x, (ch, fg, bg, is_bold) in enumerate(row):
            box = (x * CELL_W, y * CELL_H, (x + 1) * CELL_W - 1, (y + 1) * CELL_H - 1)
            draw.rectangle(box, fill=bg)
            if ch != " ":
                draw_glyph(draw, x, y, ch, fg, bold if is_bold else font)
    if cursor:
        col, row, shape = cursor
        top = row * CELL_H + (0 if shape == "block" else CELL_H - 3)
        draw.rectangle((col * CELL_W, top, (col + 1) * CELL_W - 1, (row + 1) * CELL_H - 1),
                       fill=PALETTE[DEFAULT_FG])
    image.save(out, optimize=True)


# Lines of the box-drawing set drawn as lines, so that frames join from
# cell to cell whatever the font's metrics.
def draw_glyph(draw, x, y, ch, fg, font):
    lines = BOX.get(ch)
    if lines is None:
        draw.text((x * CELL_W, y * CELL_H + 1), ch, font=font, fill=fg)
        return
    left, top = x * CELL_W, y * CELL_H
    cx, cy = left + CELL_W // 2, top + CELL_H // 2
    right, bottom = left + CELL_W - 1, top + CELL_H - 1
    for part in lines:
        for (x0, y0, x1, y1) in SEGMENTS[part](left, top, right, bottom, cx, cy):
            draw.line((x0, y0, x1, y1), fill=fg)


def single(left, top, right, bottom, cx, cy):
    return {"l": [(left, cy, cx, cy)], "r": [(cx, cy, right, cy)],
            "u": [(cx, top, cx, cy)], "d": [(cx, cy, cx, bottom)]}


def segments_for(part):
    direction, kind = part[0], part[1]

    def seg(left, top, right, bottom, cx, cy):
        if kind == "1":
            return single(left, top, right, bottom, cx, cy)[direction]
        # doubled: two lines 2 pixels either side of the middle
        if direction in "lr":
            x0, x1 = (left, cx + 2) if direction == "l" else (cx - 2, right)
            return [(x0, cy - 2, x1, cy - 2), (x0, cy + 2, x1, cy + 2)]
        y0, y1 = (top, cy + 2) if direction == "u" else (cy - 2, bottom)
        return [(cx - 2, y0, cx - 2, y1), (cx + 2, y0, cx + 2, y1)]
    return seg


SEGMENTS = {d + k: segments_for(d + k) for d in "lrud" for k in "12"}
# Each box character: which arms it has, single (1) or double (2).
BOX = {
    "─": ["l1", "r1"], "│": ["u1", "d1"], "┌": ["r1", "d1"], "┐": ["l1", "d1"],
    "└": ["r1", "u1"], "┘": ["l1", "u1"], "├": ["u1", "d1", "r1"], "┤": ["u1", "d1", "l1"],
    "┬": ["l1", "r1", "d1"], "┴": ["l1", "r1", "u1"], "┼": ["l1", "r1", "u1", "d1"],
    "═": ["l2", "r2"], "║": ["u2", "d2"], "╔": ["r2", "d2"], "╗": ["l2", "d2"],
    "╚": ["r2", "u2"], "╝": ["l2", "u2"],
    "╒": ["r2", "d1"], "╕": ["l2", "d1"], "╘": ["r2", "u1"], "╛": ["l2", "u1"],
    "╓": ["r1", "d2"], "╖": ["l1", "d2"], "╙": ["r1", "u2"], "╜": ["l1", "u2"],
    "╞": ["u1", "d1", "r2"], "╡": ["u1", "d1", "l2"],
}


def main():
    if len(sys.argv) not in (3, 5, 6):
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        text = f.read()
    cursor = None
    if len(sys.argv) >= 5:
        cursor = (int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] if len(sys.argv) == 6 else "line")
    render(text, sys.argv[2], cursor)


if __name__ == "__main__":
    main()
