#!/usr/bin/python3
"""Turns the <text> elements of an SVG into filled paths set in one font.

    scripts/outline-svg-text.py SOURCE.svg OUTPUT.svg FONT.ttf [DECIMALS]

Qt's SVG renderer draws text by loading every glyph outline anew on each paint (about
two thirds of the keyboard picture's paint time); paths cost a fraction of that and
look the same. The keyboard picture is made this way from its editable source:

    scripts/outline-svg-text.py docs/art/keyboard.svg skin/common/keyboard.svg \
        /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 1

Handles what that picture uses: x, y, font-size and fill on each <text>, plain text
without <tspan>, left to right, no kerning. Needs fontTools (python3-fonttools).
"""
import html
import re
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

TEXT = re.compile(r'<text ([^>]*)>([^<]*)</text>')


def attribute(attrs, name):
    match = re.search(r'(?:^|\s)%s="([^"]+)"' % name, attrs)
    if not match:
        sys.exit('a <text> without %s: %s' % (name, attrs))
    return match.group(1)


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    source, output, font_file = sys.argv[1:4]
    decimals = int(sys.argv[4]) if len(sys.argv) == 5 else 1
    font = TTFont(font_file)
    glyphs, cmap, advances = font.getGlyphSet(), font.getBestCmap(), font['hmtx']
    units_per_em = font['head'].unitsPerEm

    def number(value):
        text = ('%.*f' % (decimals, value)).rstrip('0').rstrip('.')
        return '0' if text in ('', '-0') else text

    def outline(match):
        attrs, text = match.group(1), html.unescape(match.group(2))
        x, y = float(attribute(attrs, 'x')), float(attribute(attrs, 'y'))
        scale = float(attribute(attrs, 'font-size')) / units_per_em
        pen = SVGPathPen(glyphs, ntos=number)
        for char in text:
            name = cmap.get(ord(char))
            if name is None:
                sys.exit('%s has no glyph for %r' % (font_file, char))
            # Font units grow upwards from the baseline; SVG's y grows downwards.
            glyphs[name].draw(TransformPen(pen, (scale, 0, 0, -scale, x, y)))
            x += advances[name][0] * scale
        return '<path d="%s" fill="%s"/>' % (pen.getCommands(), attribute(attrs, 'fill'))

    with open(source, encoding='utf-8') as f:
        svg = f.read()
    with open(output, 'w', encoding='utf-8') as f:
        f.write(TEXT.sub(outline, svg))


if __name__ == '__main__':
    main()
