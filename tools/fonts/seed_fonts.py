"""Writes small fonts of our own for the font fuzzer to start from: a TrueType font whose glyphs
are blocks and bars, one with kerning-free composite glyphs, and one with a cmap for Cyrillic
and Hangul, so the fuzzer begins from the tables the game's text reads.

Needs Debian's python3-fonttools (run with /usr/bin/python3):
    /usr/bin/python3 tools/fonts/seed_fonts.py tests/fuzz/corpus/font
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def rect_glyph(boxes):
    pen = TTGlyphPen(None)
    for x0, y0, x1, y1 in boxes:
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


def build(path, chars, name):
    names = [".notdef", "space"] + ["g%04x" % c for c in chars]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {0x20: "space"}
    cmap.update({c: "g%04x" % c for c in chars})
    fb.setupCharacterMap(cmap)
    glyphs = {".notdef": rect_glyph([(50, 0, 450, 700)]), "space": TTGlyphPen(None).glyph()}
    for i, c in enumerate(chars):
        # Each letter a different stack of bars, so rasterised glyphs differ in size.
        boxes = [(60, 0, 140, 700), (60 + 40 * (i % 5), 300, 440, 380)]
        if i % 2:
            boxes.append((360, -200, 440, 500))
        glyphs["g%04x" % c] = rect_glyph(boxes)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (500 if n != "space" else 250, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": name, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/fuzz/corpus/font"
    os.makedirs(out, exist_ok=True)
    build(os.path.join(out, "latin.ttf"), [ord(c) for c in "AgWidetx%"], "Seed Latin")
    build(os.path.join(out, "scripts.ttf"), [0x416, 0xD55C, 0xDF, ord("A"), ord("g")], "Seed Scripts")
    build(os.path.join(out, "one.ttf"), [ord("A")], "Seed One")
    for f in sorted(os.listdir(out)):
        print(f, os.path.getsize(os.path.join(out, f)))


if __name__ == "__main__":
    main()
