#!/usr/bin/env python3
"""Builds resources/fonts/a_digits.ttf, the readout font, from Debian's Roboto Regular.

Keeps the characters a readout can hold (printable ASCII: digits, ":", ".", ",", "d", space,
and a few space and separator variants), drops kerning and other layout features so that every
digit string of the same length has the same width, and names the family "a_Digits" so that the
program can ask for it by that name. Roboto's figures are tabular already.
Needs the Debian packages fonts-roboto-unhinted and python3-fonttools.
Run from the repository root: /usr/bin/python3 scripts/make_digits_font.py
"""
import os
import shutil

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"
LICENCE = "/usr/share/common-licenses/Apache-2.0"
FAMILY = "a_Digits"
CHARACTERS = list(range(0x20, 0x7F)) + [0xA0, 0x2009, 0x202F, 0x2236]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    target = os.path.join(root, "resources", "fonts", "a_digits.ttf")
    os.makedirs(os.path.dirname(target), exist_ok=True)

    font = TTFont(SOURCE)
    options = subset.Options()
    options.layout_features = []
    options.drop_tables += ["kern", "GPOS", "GSUB", "GDEF"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CHARACTERS)
    subsetter.subset(font)

    names = font["name"]
    for record in list(names.names):
        if record.nameID in (16, 17, 21, 22):
            names.removeNames(nameID=record.nameID)
    original = names.getDebugName(4) or "Roboto"
    names.setName(FAMILY, 1, 3, 1, 0x409)
    names.setName("Regular", 2, 3, 1, 0x409)
    names.setName(FAMILY + " Regular; subset of " + original, 3, 3, 1, 0x409)
    names.setName(FAMILY, 4, 3, 1, 0x409)
    names.setName(FAMILY + "-Regular", 6, 3, 1, 0x409)
    for record in list(names.names):
        if record.platformID == 1 and record.nameID in (1, 3, 4, 6):
            names.removeNames(nameID=record.nameID, platformID=1)
    font.save(target)
    shutil.copyfile(LICENCE, os.path.join(root, "resources", "fonts", "LICENSE-Apache-2.0.txt"))


if __name__ == "__main__":
    main()
