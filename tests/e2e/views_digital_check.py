#!/usr/bin/env python3
"""Reads what a user sees in a screenshot of the seven-segment clock view (Form10) or the GPS
receiver view (Form7), by colours and places alone.

  views_digital_check.py digits SHOT.ppm X Y        prints the six digits shown, "?" for none
  views_digital_check.py status SHOT.ppm X Y        prints the character count of the status
  views_digital_check.py notice SHOT.ppm X Y        prints yes when the rights notice shows
  views_digital_check.py mode SHOT.ppm X Y          prints the mode label's text, "User Mode" or
                                                    "Admin Mode", told apart by its width; "none"

X, Y: the window's inner top-left corner on the screen. The shot is a binary PPM (P6)."""
import sys

GREEN = (0, 255, 0)
YELLOW = (255, 255, 0)

# The seven segments a to g of a digit, as sample boxes in fractions of the digit's box.
SEGMENTS = {
    "a": (0.35, 0.65, 0.00, 0.15), "b": (0.75, 1.00, 0.20, 0.35),
    "c": (0.75, 1.00, 0.65, 0.80), "d": (0.35, 0.65, 0.85, 1.00),
    "e": (0.00, 0.25, 0.65, 0.80), "f": (0.00, 0.25, 0.20, 0.35),
    "g": (0.35, 0.65, 0.43, 0.57),
}
DIGITS = {
    "abcdef": "0", "bc": "1", "abdeg": "2", "abcdg": "3", "bcfg": "4", "acdfg": "5",
    "acdefg": "6", "abc": "7", "abcdefg": "8", "abcdfg": "9", "": " ",
}
# The six digit boxes in pixels within the window (twips / 15).
BOXES = [(48, 328, 115, 184), (176, 328, 115, 184), (352, 328, 115, 184),
         (472, 328, 115, 184), (680, 408, 75, 104), (784, 408, 75, 104)]


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit P6 image"
    return int(fields[1]), int(fields[2]), data[pos + 1:]


class Shot:
    def __init__(self, path, x0, y0):
        self.w, self.h, self.px = read_ppm(path)
        self.x0, self.y0 = x0, y0

    def count(self, left, top, width, height, colour):
        n = 0
        for y in range(self.y0 + top, self.y0 + top + height):
            for x in range(self.x0 + left, self.x0 + left + width):
                if 0 <= x < self.w and 0 <= y < self.h:
                    i = 3 * (y * self.w + x)
                    if tuple(self.px[i:i + 3]) == colour:
                        n += 1
        return n

    def rightmost(self, left, top, width, height, colour):
        for x in range(left + width - 1, left - 1, -1):
            if self.count(x, top, 1, height, colour):
                return x
        return None


def digits(shot):
    out = ""
    for (l, t, w, h) in BOXES:
        lit = ""
        for name, (x1, x2, y1, y2) in SEGMENTS.items():
            box = (l + int(x1 * w), t + int(y1 * h), max(1, int((x2 - x1) * w)),
                   max(1, int((y2 - y1) * h)))
            if shot.count(*box, GREEN) >= 3:
                lit += name
        out += DIGITS.get(lit, "?")
    return out


def main():
    what, path, x, y = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    shot = Shot(path, x, y)
    if what == "digits":
        print(digits(shot))
    elif what == "status":
        # Label4 (48, 88, 449 x 49) in a monospaced font 37 px high: 22.2 px a character.
        right = shot.rightmost(48, 88, 449, 49, GREEN)
        print(0 if right is None else round((right - 48) / 22.2))
    elif what == "notice":
        # Label46, at 592, 40 inside the panel.
        print("yes" if shot.count(592, 40, 216, 44, YELLOW) > 20 else "no")
    elif what == "mode":
        # Label41, at 80, 96 inside the panel, 16 px bold sans: "User Mode" runs about 80 px,
        # "Admin Mode" about 94.
        right = shot.rightmost(80, 96, 152, 22, GREEN)
        if right is None or shot.count(80, 96, 152, 22, GREEN) <= 20:
            print("none")
        else:
            print("User Mode" if right - 80 < 87 else "Admin Mode")


if __name__ == "__main__":
    main()
