#!/usr/bin/python3
"""Builds the small caption font: the CJK characters the program shows while its
English texts are in use (the native name of the Chinese language), cut out of the system's Noto Sans CJK SC and renamed, so that an English
window never has to open the 20 MB CJK collection for a handful of glyphs.

usage: make_caption_font.py SOURCE_FONT FONT_NUMBER FAMILY OUTPUT TEXT_FILE...
"""
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

CJK = re.compile(r"[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef]")


def characters(paths):
    found = set()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            found.update(CJK.findall(f.read()))
    return "".join(sorted(found))


def main(argv):
    if len(argv) < 6:
        sys.stderr.write(__doc__)
        return 2
    source, number, family, output = argv[1], int(argv[2]), argv[3], argv[4]
    text = characters(argv[5:])
    if not text:
        sys.stderr.write("no CJK characters found\n")
        return 1
    font = TTFont(source, fontNumber=number, lazy=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    # Its own name, so it never stands in for the full family in fontconfig.
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (4,):
            names.setName(family + " Regular", record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 6:
            names.setName(family.replace(" ", "") + "-Regular", record.nameID, record.platformID,
                          record.platEncID, record.langID)
    font.save(output)
    print(f"{output}: {len(text)} characters")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
