#!/usr/bin/python3
"""Writes tests/data/hard_cases.txt: operands of y*log2 x, 2^x - 1 and the partial tangent whose
exact result lies close to a halfway point between two Extended neighbours, with the correctly
rounded result (64-bit significand, nearest-even) worked out by mpmath at 480 bits.

Needs mpmath: Debian's python3-mpmath (apt-get install python3-mpmath), run with /usr/bin/python3
(a pyenv or virtualenv python may lack it). Runs offline in a few seconds; its output is
committed, so the tests never need mpmath.

How the cases are found:
- y * log2 x with y free: for a fixed x the significand of y*log2 x is Y * L for the 64-bit
  significand Y of y, a linear function of Y. The Y whose product lies within 2^-58 of a unit's
  half is found directly (the smallest k with a*k mod m in an interval, by Euclid-like descent),
  so these lie far closer to the halfway point than any rounding error of a fast evaluation.
- 2^x - 1 for tiny x: 2^x - 1 = x ln 2 (1 + x ln 2 / 2 + ...), linear in x's significand to far
  below the last bit when |x| < 2^-200: the same search.
- Everywhere else (2^x - 1 on (-1, 1), the tangent on [2^-8, pi/4]): in a window of 2^20
  neighbouring operands the result is linear in the step to well below 2^-17 units, so a step
  within 2^-17 units of a halfway point is found the same way, and its distance then measured
  exactly. y = 2 or 3 with Double bases x (the power function's calls) bend faster: windows of
  2^12 Doubles, 2^-10 units.

Line format (numbers as signExponent:significand in hex, the Extended bit pattern), then the
distance of the exact result from the halfway point as -log2 of a fraction of the last unit:
    ylog2x Y X R D        exp2m1 X R D        tan X R D

Usage: /usr/bin/python3 tools/find_hard_cases.py [OUTPUT]   (default: tests/data/hard_cases.txt)
"""

import os
import random
import struct
import sys

import mpmath

mpmath.mp.prec = 480

BIAS = 16383
QUARTER_PI = mpmath.mpf(0xC90FDAA22168C235) * mpmath.mpf(2) ** -64  # the Extended nearest pi/4


def ext_value(se, sig):
    exp = se & 0x7FFF
    v = mpmath.mpf(sig) * mpmath.mpf(2) ** (max(exp, 1) - BIAS - 63)
    return -v if se & 0x8000 else v


def ext_str(se, sig):
    return f"{se:04x}:{sig:016x}"


def rounded(v):
    """(signExponent, significand, distance) of the Extended nearest v (normal results only);
    distance: how far the exact value lies from the halfway point, in units of the last place."""
    negative = v < 0
    a = -v if negative else v
    _, exp = mpmath.frexp(a)  # a = m * 2^exp, 1/2 <= m < 1
    e = int(exp) - 1
    scaled = mpmath.ldexp(a, 63 - e)
    lo = int(mpmath.floor(scaled))
    frac = scaled - lo
    distance = abs(frac - mpmath.mpf(0.5))
    assert distance > mpmath.mpf(2) ** -400, "too close to call at this precision"
    sig = lo + 1 if frac > 0.5 else lo
    if sig == 1 << 64:
        sig >>= 1
        e += 1
    biased = e + BIAS
    assert 0 < biased < 0x7FFF
    return ((0x8000 if negative else 0) | biased), sig, distance


def first_hit(a, m, lo, hi):
    """The smallest k >= 0 with lo <= a*k mod m <= hi (0 <= lo <= hi < m), or None."""
    a %= m
    if lo == 0:
        return 0
    if a == 0:
        return None
    k = (lo + a - 1) // a
    if a * k <= hi:
        return k
    t = first_hit(m % a, a, (-hi) % a, (-lo) % a)
    if t is None:
        return None
    k = (lo + m * t + a - 1) // a
    return k if a * k - m * t <= hi else None


def near_half(slope, offset, count, width):
    """The smallest k in [0, count) with frac(offset + k * slope) within width of 1/2 (all
    three given as fractions of M = 2^320 of a unit), or None."""
    m = 1 << 320
    lo = (m // 2 - width - offset) % m
    hi = (m // 2 + width - offset) % m
    if lo <= hi:
        k = first_hit(slope, m, lo, hi)
    else:  # the interval wraps around 0
        hits = [h for h in (first_hit(slope, m, lo, m - 1), first_hit(slope, m, 0, hi)) if h is not None]
        k = min(hits) if hits else None
    return k if k is not None and k < count else None


def fixed(v):
    """v mod 1 as a fraction of 2^320."""
    return int(mpmath.floor((v - mpmath.floor(v)) * mpmath.mpf(2) ** 320))


def log2_hard_y(x_se, x_sig, rng):
    """A y whose product with log2 x lies within 2^-58 of a halfway point, or None."""
    log2x = mpmath.log(ext_value(x_se, x_sig), 2)
    m, e = mpmath.frexp(abs(log2x))
    lm = 2 * m  # in [1, 2): the product's significand is Y * lm
    top = int(mpmath.floor(mpmath.mpf(2) ** 64 / lm))  # Y below this keeps Y * lm below 2^64
    start = rng.randrange(1 << 63, top)
    k = near_half(fixed(lm), fixed(start * lm), top - start, 1 << (320 - 58))
    if k is None:
        return None
    y_exp = rng.choice([0, 0, 1, 1, -3, 5, 40, -40])
    y_se = (0x8000 if rng.random() < 0.3 else 0) | (BIAS + y_exp)
    return y_se, start + k


def window(f, se, sig, step_bits=0, count_bits=20, width_bits=17):
    """The operand among 2^count_bits neighbours of (se, sig), step 2^step_bits units, whose f
    lies within 2^-width_bits units of a halfway point by the linear model, or None."""
    count = 1 << count_bits
    step = 1 << step_bits
    if sig + count * step >= 1 << 64:
        sig = (1 << 64) - count * step - 1
    x0 = ext_value(se, sig)
    h = mpmath.mpf(2) ** ((se & 0x7FFF) - BIAS - 63) * step
    if se & 0x8000:
        h = -h  # the magnitude grows with the step
    f0 = f(x0)
    slope = (f(x0 + h * 1024) - f0) / 1024  # per step, the curvature far below a unit here
    _, exp = mpmath.frexp(abs(f0))
    unit = mpmath.mpf(2) ** (int(exp) - 64)
    sign = -1 if f0 < 0 else 1
    k = near_half(fixed(sign * slope / unit), fixed(abs(f0) / unit), count, 1 << (320 - width_bits))
    if k is None:
        return None
    return se, sig + k * step


def double_ext(d):
    bits = struct.unpack("<Q", struct.pack("<d", d))[0]
    exp = (bits >> 52) & 0x7FF
    sig = ((bits & ((1 << 52) - 1)) | (1 << 52)) << 11
    return (0x8000 if bits >> 63 else 0) | (exp - 1023 + BIAS), sig


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests/data/hard_cases.txt")
    rng = random.Random(20261224)
    lines = [
        "# Written by tools/find_hard_cases.py; do not edit.",
        "# ylog2x Y X R D | exp2m1 X R D | tan X R D: Extended bits (signExponent:significand, hex),",
        "# R the correctly rounded result, D = -log2 of the exact result's distance from the",
        "# halfway point in units of the last place.",
    ]

    def emit(name, operands, value):
        se, sig, distance = rounded(value)
        d = -mpmath.log(distance, 2)
        lines.append(" ".join([name] + [ext_str(*o) for o in operands] + [ext_str(se, sig), f"{float(d):.1f}"]))

    # y * log2 x, y free: x next to 1 (just above and below), Double bases as the calculators
    # type them, and x anywhere.
    xs = []
    for _ in range(120):
        xs.append(double_ext(rng.uniform(1.0078125, 1.0390625)))
        xs.append(double_ext(rng.uniform(0.98046875, 0.99609375)))
    for _ in range(60):
        xs.append((BIAS, (1 << 63) | rng.getrandbits(63 - rng.randint(1, 40))))  # 1 + a little
        xs.append((BIAS - 1, (1 << 64) - 1 - rng.getrandbits(63 - rng.randint(1, 40))))
    for _ in range(60):
        xs.append(double_ext(float(f"{rng.randint(1, 99999)}e{rng.randint(-6, 4)}")))
        xs.append((BIAS + rng.randint(-16000, 16000), (1 << 63) | rng.getrandbits(63)))
    for x in xs:
        if x[1] == 1 << 63:
            continue  # a power of two: an exact logarithm
        found = log2_hard_y(*x, rng)
        if found:
            y = found
            emit("ylog2x", [y, x], ext_value(*y) * mpmath.log(ext_value(*x), 2))

    # y = 2 or 3 and Double bases (the power function), steps of one Double unit.
    def pow_cases(lo, hi, n):
        for _ in range(n):
            x = double_ext(rng.uniform(lo, hi))
            y_val = rng.choice([2, 3])
            y = double_ext(float(y_val))
            w = window(lambda v: y_val * mpmath.log(v, 2), *x, step_bits=11, count_bits=12, width_bits=10)
            if w:
                emit("ylog2x", [y, w], y_val * mpmath.log(ext_value(*w), 2))

    pow_cases(1.0078125, 1.0390625, 50)
    pow_cases(0.98046875, 0.99609375, 50)
    pow_cases(1e-6, 1e6, 100)

    # 2^x - 1, tiny x: linear in the significand.
    ln2 = mpmath.log(2)
    lm = 2 * ln2
    top = int(mpmath.floor(mpmath.mpf(2) ** 64 / lm))
    for _ in range(200):
        start = rng.randrange(1 << 63, top)
        k = near_half(fixed(lm), fixed(start * lm), top - start, 1 << (320 - 58))
        if k is None:
            continue
        se = (0x8000 if rng.random() < 0.5 else 0) | (BIAS + rng.randint(-16000, -201))
        x = (se, start + k)
        emit("exp2m1", [x], mpmath.expm1(ext_value(*x) * ln2))

    # 2^x - 1 on [-1/2, 1/2] and near the ends of [-1, 1], in windows.
    def exp2m1(v):
        return mpmath.expm1(v * ln2)

    for i in range(300):
        e = rng.randint(-60, -2) if i < 250 else -1
        x = ((0x8000 if rng.random() < 0.5 else 0) | (BIAS + e), (1 << 63) | rng.getrandbits(63))
        w = window(exp2m1, *x)
        if w:
            emit("exp2m1", [w], exp2m1(ext_value(*w)))

    # The tangent on (0, pi/4], both signs; the top binade up to pi/4 itself. (Below 2^-8 the
    # tangent moves by nearly whole units per step, and a window has no case to find.)
    for i in range(500):
        if i < 150:
            x = (BIAS - 1, rng.randrange(1 << 63, 0xC90FDAA22168C235 - (1 << 21)))
        else:
            x = (BIAS + rng.randint(-8, -2), (1 << 63) | rng.getrandbits(63))
        if rng.random() < 0.3:
            x = (x[0] | 0x8000, x[1])
        w = window(mpmath.tan, *x)
        if w:
            emit("tan", [w], mpmath.tan(ext_value(*w)))

    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
