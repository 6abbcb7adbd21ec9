#!/usr/bin/env python3
"""Writes the 8x14 text-screen font table from a console font in PSF format.

Each CP866 byte is looked up by its Unicode code point in the fonts' Unicode
tables: bytes 0x80..0xFF through code page 866, bytes 0x20..0x7E as ASCII, and
the control bytes 0x00..0x1F and 0x7F through the pictures a PC's text mode
shows for them. A code point is taken from the first font given that has it:

  python3 tools/fonts/psf_to_table.py \
      /usr/share/consolefonts/FullCyrSlav-VGA14.psf.gz \
      /usr/share/consolefonts/FullGreek-VGA14.psf.gz > src/platform/pc/console_font8x14.cpp

The first has the Cyrillic letters and most box pieces; the second, drawn on
the same grid (single lines at row 7 and column 3..4, double lines at rows 5
and 7 and columns 2..3 and 5..6), adds the eight mixed single/double pieces
that the first lacks.
"""
import gzip
import os
import re
import struct
import sys

# What a PC text screen shows for the control bytes 0x00..0x1F; 0x7F is a house.
CONTROL_PICTURES = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]
HOUSE = 0x2302

# Stand-ins where a font lacks a picture.
FALLBACKS = {
    0x25BA: [0x25B6], 0x25C4: [0x25C0], 0x2302: [0x0394], 0x00A0: [0x0020],
    0x2219: [0x00B7], 0x2022: [0x00B7],
}


def read_psf(path):
    """Returns (height, glyphs, {code point: glyph index})."""
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        data = f.read()
    mapping = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        if not mode & 6:
            sys.exit("the font has no Unicode table")
        pos = 4 + count * height
        for index in range(count):
            in_sequence = False
            while True:
                (value,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequence = True  # combining sequences are not single characters
                elif not in_sequence:
                    mapping.setdefault(value, index)
        return height, glyphs, mapping
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, headersize, flags, count, charsize, height, width = struct.unpack_from("<7I", data, 4)
        if width != 8 or charsize != height:
            sys.exit("the font is not 8 pixels wide")
        glyphs = [data[headersize + i * charsize:headersize + (i + 1) * charsize] for i in range(count)]
        if not flags & 1:
            sys.exit("the font has no Unicode table")
        pos = headersize + count * charsize
        for index in range(count):
            end = data.index(b"\xff", pos)
            entry = data[pos:end]
            pos = end + 1
            single = entry.split(b"\xfe")[0].decode("utf-8")
            for ch in single:
                mapping.setdefault(ord(ch), index)
        return height, glyphs, mapping
    sys.exit("not a PSF font")


def cp866_code_points():
    points = list(CONTROL_PICTURES) + list(range(0x20, 0x7F)) + [HOUSE]
    points += [ord(bytes([b]).decode("cp866")) for b in range(0x80, 0x100)]
    # The program's own table must say the same.
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "src", "platform", "cp866.cpp"), encoding="utf-8") as f:
        source = f.read()
    upper = source[source.index("kUpperHalf"):]
    upper = [int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]{4})\b", upper[:upper.index("};")])]
    if upper != points[0x80:]:
        sys.exit("cp866.cpp and this script disagree on code page 866")
    return points


def main():
    paths = sys.argv[1:]
    if not paths:
        sys.exit(__doc__)
    fonts = []
    for path in paths:
        height, glyphs, mapping = read_psf(path)
        if height != 14:
            sys.exit("%s is not 14 rows high" % path)
        fonts.append((os.path.basename(path), glyphs, mapping))
    rows = []
    for byte, point in enumerate(cp866_code_points()):
        found = None
        for candidate in [point] + FALLBACKS.get(point, []):
            found = next(((name if candidate == point else "%s U+%04X" % (name, candidate),
                           glyphs[mapping[candidate]]) for name, glyphs, mapping in fonts
                          if candidate in mapping), None)
            if found:
                break
        if found is None:
            sys.exit("no font has a glyph for U+%04X (byte 0x%02X)" % (point, byte))
        rows.append((byte, point, found[0], found[1]))
    out = sys.stdout
    out.write("// The 8x14 glyphs of the text screen, CP866 order, one byte per pixel row,\n")
    out.write("// bit 7 the leftmost pixel.\n")
    out.write("//\n")
    out.write("// Made from the console fonts %s\n" % " and ".join(f[0] for f in fonts))
    out.write("// of the Debian package console-setup-linux (public domain, as all its\n")
    out.write("// console fonts) by the one command\n")
    out.write("//   python3 tools/fonts/psf_to_table.py\n")
    for name, _, _ in fonts:
        out.write("//       /usr/share/consolefonts/%s\n" % name)
    out.write("//       > src/platform/pc/console_font8x14.cpp\n")
    out.write("// Do not edit: run the command again.\n")
    out.write('#include "platform/pc/console_font8x14.h"\n\n')
    out.write("const std::uint8_t kConsoleFont8x14[256][kConsoleGlyphHeightPx] = {\n")
    for byte, point, name, glyph in rows:
        source = "" if name == fonts[0][0] else " from " + name.replace(".psf.gz", "")
        out.write("    {%s},  // 0x%02X U+%04X%s\n" % (", ".join("0x%02X" % b for b in glyph), byte, point, source))
    out.write("};\n")


if __name__ == "__main__":
    main()
