#!/usr/bin/env python3
"""same_places.py TABLE_96 [TABLE_SCALED]: checks the places of the panel's
children that tests/windows/panel_places.cpp wrote.

TABLE_96, taken at 96 DPI: a few controls at the places the window is
published with. TABLE_SCALED, taken at another DPI: the same children in the
same order, each at its 96-DPI place scaled by DPI / 96 as the toolkit rounds
it, and at its 96-DPI size scaled wherever the code gives the size (other
sizes the toolkit fits to the text, in fonts that don't grow by the same
factor). In both, each size the code gives is kept, no control lies across
another, and a check box or label left at its default size shows its text
whole (its best size fits). Prints the table of every child; the status is 1 when a check fails."""
import sys

# What the published place table fixes: (class, text) -> x, y, w, h, None
# where it leaves the control's default.
PUBLISHED = {
    ("wxTextCtrl", None): (5, 280, 780, 380),
    ("wxStaticBox", "KML Converter"): (10, 50, 180, 225),
    ("wxCheckBox", "Höhe: "): (20, 120, None, None),
    ("wxComboBox", "Speed_Speed"): (40, 177, 130, None),
    ("wxButton", "Start"): (20, 245, 130, 20),
    ("wxStaticBox", "Additional features"): (200, 50, 150, 120),
    ("wxButton", "Exit"): (210, 245, 130, 20),
    ("wxStaticBox", "More options"): (360, 50, 420, 160),
    ("wxCheckBox", "Runden"): (470, 70, None, None),
    ("wxButton", "Strecke ..."): (550, 67, 100, 20),
    ("wxCheckBox", "Bericht"): (470, 95, None, None),
    ("wxGauge", ""): (360, 245, 420, 20),
}


class Child:
    def __init__(self, line):
        self.cls, self.name, self.text, *numbers = line.split("\t")
        self.x, self.y, self.w, self.h, *rest = map(int, numbers)
        self.asked, self.best = rest[0:2], rest[2:4]

    def key(self):
        return (self.cls, self.name, self.text)

    def label(self):
        text = self.text if len(self.text) <= 24 else self.text[:21] + "..."
        return f'{self.cls} {self.name} "{text}"'

    def rect(self):
        return (self.x, self.y, self.w, self.h)


def read(path):
    with open(path, encoding="utf-8") as f:
        head, *lines = f.read().splitlines()
    word, dpi = head.split()
    if word != "dpi":
        sys.exit(f"{path}: no DPI line")
    return int(dpi), [Child(line) for line in lines]


def scaled(v, dpi):
    """v 96-DPI pixels at dpi, rounded half away from zero as MulDiv does."""
    return (1 if v >= 0 else -1) * ((2 * abs(v) * dpi + 96) // 192)


def meet(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def holds(o, i):
    return o[0] <= i[0] and o[1] <= i[1] and i[0] + i[2] <= o[0] + o[2] and i[1] + i[3] <= o[1] + o[3]


def across(children, dpi):
    """Controls on top of one another; a frame (static box) may hold a
    control whole."""
    out = []
    for k, a in enumerate(children):
        for b in children[k + 1:]:
            ra, rb = a.rect(), b.rect()
            frame = "wxStaticBox" in (a.cls, b.cls)
            if meet(ra, rb) and not (frame and (holds(ra, rb) or holds(rb, ra))):
                out.append(f"at {dpi} DPI {a.label()} {ra} lies across {b.label()} {rb}")
    return out


def given_sizes(children, dpi):
    out = []
    for c in children:
        for what, asked, size in zip(("width", "height"), c.asked, (c.w, c.h)):
            if asked != -1 and asked != size:
                out.append(f"at {dpi} DPI {c.label()} has the {what} {size}, the code gives {asked}")
    return out


def whole_texts(children, dpi):
    out = []
    for c in children:
        if c.cls in ("wxCheckBox", "wxStaticText") and c.text:
            for what, best, size in zip(("width", "height"), c.best, (c.w, c.h)):
                if best > size:
                    out.append(f"at {dpi} DPI {c.label()} has the {what} {size}, its text needs {best}")
    return out


def published(children):
    out = []
    for (cls, text), place in PUBLISHED.items():
        found = [c for c in children if c.cls == cls and text in (None, c.text)]
        if len(found) != 1:
            out.append(f"{len(found)} controls {cls} \"{text}\" at 96 DPI, not one")
            continue
        for what, want, got in zip("xywh", place, found[0].rect()):
            if want is not None and want != got:
                out.append(f"at 96 DPI {found[0].label()} has the {what} {got}, published {want}")
    return out


def expected(c, dpi):
    """c's 96-DPI rectangle at dpi; None for a size the toolkit chooses."""
    sizes = [scaled(v, dpi) if asked != -1 else None for v, asked in zip((c.w, c.h), c.asked)]
    return (scaled(c.x, dpi), scaled(c.y, dpi), *sizes)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    ref_dpi, ref = read(sys.argv[1])
    failures = [] if ref_dpi == 96 else [f"{sys.argv[1]} was taken at {ref_dpi} DPI, not 96"]
    failures += published(ref) + given_sizes(ref, ref_dpi) + across(ref, ref_dpi) + whole_texts(ref, ref_dpi)
    dpi, other = ref_dpi, ref
    if len(sys.argv) == 3:
        dpi, other = read(sys.argv[2])
        if dpi == ref_dpi:
            failures.append(f"{sys.argv[2]} was taken at {dpi} DPI as well: nothing was scaled")
        if [c.key() for c in other] != [c.key() for c in ref]:
            failures.append(f"the panel's children at {dpi} DPI are not those at {ref_dpi} DPI")
            other = []
        failures += given_sizes(other, dpi) + across(other, dpi) + whole_texts(other, dpi)

    print(f"{'control':52} {'at 96 DPI':>19} | {f'at {dpi} DPI':>19} | expected (-: the toolkit's size)")
    for a, b in zip(ref, other):
        want = expected(a, dpi)
        wrong = any(w is not None and w != g for w, g in zip(want, b.rect()))
        if wrong:
            shown = ", ".join("-" if v is None else str(v) for v in want)
            failures.append(f"at {dpi} DPI {a.label()} is at {b.rect()}, expected ({shown})")
        cells = lambda r: " ".join(f"{'-' if v is None else v:>4}" for v in r)
        print(f"{a.label():52} {cells(a.rect())} | {cells(b.rect())} | {cells(want)}{'  <- wrong' if wrong else ''}")
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
