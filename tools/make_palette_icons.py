#!/usr/bin/env python3
"""Writes the tool palette's button pictures resources/images/pict_NNN.png: a label (a word, a sign
or a small formula) on a bevelled button face, 24 x 24 pixels (24 x 8 for the one-cell-high
buttons). The image id of each code is read from the command and composite tables in
src/shell/palette/palette_designs.cpp, so the pictures follow the tables. Also writes the plain button face
(12992) and the toggle buttons' off and on pictures. Needs ImageMagick's convert and the DejaVu
fonts. Run from the repository's top folder."""
import os
import re
import subprocess

TABLES = "src/shell/palette/palette_designs.cpp"
OUT = "resources/images"
COMMAND, TEMPLATE, FACE = "#00007F", "#7F001E", "#003264"

LABELS = {
    0x6641: "New\nMath", 0x6642: "New\nText", 0x6300: "In", 0x6301: "Out", 0x6303: "First", 0x6304: "Next",
    0x6306: "All", 0x6111: "Undo", 0x6113: "Cut", 0x6114: "Copy", 0x6115: "Paste", 0x6116: "Clear",
    0x7001: "Simp", 0x7005: "Exp1", 0x7002: "Expd", 0x7006: "Coll", 0x7007: "Fact", 0x7004: "Calc",
    0x700E: "UnC", 0x7009: "Isol", 0x700A: "Move", 0x7010: "Subs", 0x7003: "Rule", 0x700D: "Both",
    0x700F: "Parts", 0x700B: "Swap", 0x700C: "Tayl", 0x7520: "Table", 0x7400: "Curve", 0x7401: "Surf",
    0x7402: "Scat", 0x7403: "Cont", 0x740B: "Vect", 0x7408: "Param", 0x740A: "Impl", 0x740D: "Polar",
    0x7410: "PScat", 0x740E: "3Scat", 0x740F: "3Vect", 0x7407: "Cyl", 0x7406: "Sph", 0x7409: "3Crv",
    0x7447: "+Axis", 0x7448: "+Grid", 0x7449: "+Title", 0x7461: "Anim", 0x7507: "Info", 0x6643: "Indep",
    0x6645: "Var", 0x7505: "Case", 0x6644: "Rule", 0x750D: "Def", 0x750E: "Lock", 0x7502: "Clar",
    0x7441: "+Crv", 0x7442: "+Surf", 0x7443: "+Cont", 0x7444: "+Impl", 0x7445: "+Scat", 0x7446: "+Fld",
    0x6A01: "Aa", 0x6A02: "[ ]", 0x6A03: "+ =", 0x6A04: "Σ", 0x6A05: "lim", 0x6A06: "ⁿ√", 0x6A07: "∂",
    0x6A1C: "∫ᵃ", 0x6A1D: "∫", 0x6A16: "2D", 0x6A17: "Scat", 0x6A19: "Polar", 0x6A1A: "3D", 0x6A1B: "Plot",
    0x6A1E: "More", 0x6A20: "Sel", 0x6A21: "Decl",
    0x4721: "n!", 0x473D: "=", 0x4803: "≠", 0x472B: "+", 0x480D: "−", 0x472A: "×", 0x472F: "a/b",
    0x473C: "<", 0x473E: ">", 0x4804: "≤", 0x4802: "≥", 0x480C: "−x", 0x4801: "{:", 0x480A: "Σ",
    0x480B: "Π", 0x4304: "√", 0x4303: "ⁿ√", 0x480E: "lim", 0x4812: "lim⁻", 0x4811: "lim⁺", 0x4809: "∂",
    0x4814: "d/dx", 0x4800: "∫", 0x4815: "∫dy", 0x4600: "∫ᵃ", 0x4816: "∫ᵃdy", 0x4806: "a·b",
    0x4805: "a×b", 0x4808: "Aᵀ", 0x4001: "( )", 0x4004: "|x|", 0x4202: "xⁿ", 0x4203: "xᵢ", 0x4608: "f|ₐ",
    0x4810: "a..b", 0x5321: "ħ", 0x5322: "∃", 0x5323: "≤", 0x5324: "⇔", 0x5325: "′", 0x5326: "×",
    0x5327: "≅", 0x4900: "0 1", 0x4902: "2 3", 0x4904: "4 5", 0x4906: "6 7", 0x4908: "8 9", 0x490A: "∞ .",
    0x5330: "e",
}
for r in range(1, 5):
    for k in range(1, 5):
        LABELS[0x5200 + 16 * r + k] = "%d×%d" % (r, k)

# The button face, and the toggle buttons' pictures: (id, label, on).
EXTRA = [(12992, "", False), (13152, "Ruler", False), (13136, "Ruler", True), (15040, "Auto\nSimp", False),
         (15024, "Auto\nSimp", True), (15072, "Auto\nCase", False), (15056, "Auto\nCase", True)]


def number(image_id):
    return 800 + (image_id - 0x3000) // 16


def colour(code):
    group = code >> 8
    if group == 0x6A:
        return FACE
    return TEMPLATE if 0x40 <= group <= 0x53 else COMMAND


def render(image_id, label, ink, on=False, height=24):
    path = os.path.join(OUT, "pict_%d.png" % number(image_id))
    face, light, dark = ("#C8C8C8", "#888888", "#FFFFFF") if on else ("#F4F4F4", "#FFFFFF", "#9A9A9A")
    lines = label.count("\n") + 1
    word = sum(c.isascii() and c.isalpha() for c in label) >= 2 or lines > 1
    longest = max(len(line) for line in label.split("\n"))
    size = 7 if height < 24 or longest >= 5 else (8 if word and lines > 1 else 9 if word else 13)
    font = "DejaVu-Sans-Condensed-Bold" if word or height < 24 else "DejaVu-Serif"
    cmd = ["convert", "-size", "24x%d" % height, "xc:" + face,
           "-fill", "none", "-stroke", light, "-draw", "line 0,%d 0,0 line 0,0 23,0" % (height - 1),
           "-stroke", dark, "-draw", "line 1,%d 23,%d line 23,%d 23,1" % (height - 1, height - 1, height - 1)]
    if label:
        cmd += ["-stroke", "none", "-fill", ink, "-font", font, "-pointsize", str(size), "-gravity", "center",
                "-interline-spacing", "-2", "-annotate", "+0+0", label]
    cmd += ["-define", "png:exclude-chunks=date,time", "PNG24:" + path]
    subprocess.run(cmd, check=True)


def main():
    text = open(TABLES, encoding="utf-8").read()
    icons = {}
    for code, icon in re.findall(r"\{0x([0-9A-F]{4}), (\d+),", text):
        icons.setdefault(int(code, 16), int(icon))
    for code, icon in sorted(icons.items()):
        if icon <= 0 or icon in (12992, 13136, 13152, 15024, 15040, 15056, 15072):
            continue
        if code not in LABELS:
            raise SystemExit("no label for code 0x%04X" % code)
        one_row = code == 0x5330 or code >> 8 == 0x49
        render(icon, LABELS[code], colour(code), height=8 if one_row else 24)
    for image_id, label, on in EXTRA:
        render(image_id, label, COMMAND, on)


if __name__ == "__main__":
    main()
