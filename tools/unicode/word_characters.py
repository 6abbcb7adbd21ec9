#!/usr/bin/env python3
"""Writes the table of the code points that a report's file name keeps.

A subject's name keeps its letters and digits of any script in the file name:
the letters (categories L*), the decimal digits (Nd) and the marks that belong
to letters (Mn, Mc, Me: a name typed in decomposed form keeps its accents).
The table is made from Python's own Unicode database:

  python3 tools/unicode/word_characters.py > src/output/word_characters_table.cpp
"""
import sys
import unicodedata

KEPT = ("Lu", "Ll", "Lt", "Lm", "Lo", "Nd", "Mn", "Mc", "Me")


def ranges():
    start = None
    for code in range(0x110001):
        kept = code <= 0x10FFFF and unicodedata.category(chr(code)) in KEPT
        if kept and start is None:
            start = code
        elif not kept and start is not None:
            yield start, code - 1
            start = None


def main():
    table = list(ranges())
    out = sys.stdout
    out.write("// The code points a report's file name keeps: letters, decimal digits and\n")
    out.write("// the marks of letters, as ranges in ascending order (Unicode %s).\n" % unicodedata.unidata_version)
    out.write("// Made by python3 tools/unicode/word_characters.py; do not edit.\n")
    out.write('#include "output/word_characters.h"\n\n#include <iterator>\n\nnamespace veld {\n\n')
    out.write("// clang-format off\n")
    out.write("const WordCharacterRange kWordCharacterRanges[] = {\n")
    for first, last in table:
        out.write("    {0x%04X, 0x%04X},\n" % (first, last))
    out.write("};\n")
    out.write("// clang-format on\n")
    out.write("const std::size_t kWordCharacterRangeCount = std::size(kWordCharacterRanges);\n")
    out.write("\n}  // namespace veld\n")


if __name__ == "__main__":
    main()
