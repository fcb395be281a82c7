#!/usr/bin/env python3
"""Writes src/console/numbers/power_of_ten_table.h: the Extended nearest to each power of ten that the
decimal scaling multiplies by, computed with exact rational arithmetic.

Usage: tools/gen_power_table.py [OUTPUT]   (default: src/console/numbers/power_of_ten_table.h)
"""

import os
import sys
from fractions import Fraction

BIAS = 16383

# (group, the powers of ten it holds, in the order of its three-bit digit 1..7)
GROUPS = [
    (0, [1, 2, 3, 4, 5, 6, 7]),
    (1, [8, 16, 24, 32, 40, 48, 56]),
    (2, [64, 128, 192, 256, 320]),
]


def nearest_extended(v):
    """(biased exponent, significand) of the Extended nearest the positive rational v, ties to
    even; also whether the rounding was exact and whether it was a tie."""
    assert v > 0
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Fraction(2) ** e > v:
        e -= 1
    assert Fraction(2) ** e <= v < Fraction(2) ** (e + 1)
    scaled = v / Fraction(2) ** (e - 63)  # in [2^63, 2^64)
    sig, rem = divmod(scaled.numerator, scaled.denominator)
    twice = 2 * rem
    tie = twice == scaled.denominator
    if twice > scaled.denominator or (tie and sig & 1):
        sig += 1
    if sig == 1 << 64:
        sig >>= 1
        e += 1
    biased = e + BIAS
    assert 0 < biased < 0x7FFF
    return biased, sig, rem == 0, tie


def entry(power):
    v = Fraction(10) ** power
    biased, sig, exact, tie = nearest_extended(v)
    assert not tie, "a power of ten can never lie halfway between two Extended values"
    return biased, sig, exact


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src/console/numbers/power_of_ten_table.h")
    lines = [
        "#pragma once",
        "// Written by tools/gen_power_table.py; do not edit. Each entry is the Extended nearest the",
        "// power of ten in its comment (rounded to nearest; no power of ten is a tie).",
        "",
        '#include "console/numbers/extended.h"',
        "",
        "namespace qv::power_table {",
        "",
        "// kGroups[sign][group][j - 1] is 10^(+-j), 10^(+-8j) or 10^(+-64j) for groups 0, 1 and 2;",
        "// sign 0 holds the positive powers, sign 1 the negative ones. Group 2 has five entries.",
        "inline constexpr int kGroupSize[3] = {7, 7, 5};",
        "inline constexpr Extended kGroups[2][3][7] = {",
    ]
    for sign in (1, -1):
        lines.append("    {")
        for group, powers in GROUPS:
            lines.append("        {")
            for p in powers:
                biased, sig, exact = entry(sign * p)
                note = "exact" if exact else "rounded"
                lines.append(
                    f"            Extended::FromBits(0x{biased:04X}, 0x{sig:016X}ull),  // 1e{sign * p} {note}"
                )
            lines.append("        },")
        lines.append("    },")
    lines += [
        "};",
        "",
        "}  // namespace qv::power_table",
        "",
    ]
    with open(out, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
