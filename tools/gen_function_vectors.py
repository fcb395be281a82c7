#!/usr/bin/env python3
"""Writes tests/data/function_vectors.txt: inputs of the sine, cosine, tangent and power functions
with every result they may give.

Each function is a fixed sequence of Extended operations around one or two primitives whose last
bit is free: the partial tangent (tan r), y*log2 x and 2^x - 1 may each return either Extended
neighbour of the exact value. Here the exact values come from mpmath at 320 bits, every other
step (the exact reduction by the Extended nearest pi/4, the octant table, the roundings of
+ - * / and the square root to a 64-bit significand, nearest-even) from exact rational
arithmetic. A vector lists every result that some choice of neighbours gives, the one from
correctly rounded primitives first.

Line format (numbers as signExponent:significand in hex, the Extended bit pattern):
    sin X R1 [R2]        cos X R1 [R2]        tan X R1 [R2]        pow X Y R1 [R2 R3 R4]

Usage: tools/gen_function_vectors.py [OUTPUT]   (default: tests/data/function_vectors.txt)
"""

import math
import os
import random
import struct
import sys
from fractions import Fraction

import mpmath

mpmath.mp.prec = 320

BIAS = 16383
QUARTER_PI = Fraction(0xC90FDAA22168C235, 1 << 64)  # the Extended nearest pi/4


class Ext:
    """An Extended value: sign bit, biased exponent and 64-bit significand."""

    def __init__(self, sign_exp, sig):
        self.se = sign_exp
        self.sig = sig

    def __str__(self):
        return f"{self.se:04x}:{self.sig:016x}"

    def __eq__(self, other):
        return self.se == other.se and self.sig == other.sig

    def __hash__(self):
        return hash((self.se, self.sig))

    def value(self):
        exp = self.se & 0x7FFF
        assert exp != 0x7FFF
        v = Fraction(self.sig) * Fraction(2) ** (max(exp, 1) - BIAS - 63)
        return -v if self.se & 0x8000 else v

    def negated(self):
        return Ext(self.se ^ 0x8000, self.sig)


def floor_log2(v):
    """e with 2^e <= v < 2^(e+1), v a positive Fraction."""
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Fraction(2) ** e > v:
        e -= 1
    return e


def pack(negative, e, sig):
    """The Extended sig * 2^(e - 63), sig in [2^63, 2^64] (a carry is normalised here)."""
    if sig == 1 << 64:
        sig >>= 1
        e += 1
    biased = e + BIAS
    assert 0 < biased < 0x7FFF, "outside the normal Extended range"
    return Ext((0x8000 if negative else 0) | biased, sig)


def round_ext(v):
    """The Extended nearest the rational v, ties to even (normal results only)."""
    if v == 0:
        return Ext(0x8000 if v < 0 else 0, 0)
    negative = v < 0
    a = -v if negative else v
    e = floor_log2(a)
    scaled = a * Fraction(2) ** (63 - e)
    sig, rem = divmod(scaled.numerator, scaled.denominator)
    twice = 2 * rem
    if twice > scaled.denominator or (twice == scaled.denominator and sig & 1):
        sig += 1
    return pack(negative, e, sig)


def sqrt_ext(v):
    """The Extended nearest sqrt(v), ties to even, for a positive rational v."""
    assert v > 0
    e = floor_log2(v) // 2  # 2^e <= sqrt(v) < 2^(e+1), give or take one
    while Fraction(2) ** (2 * e) > v:
        e -= 1
    while Fraction(2) ** (2 * e + 2) <= v:
        e += 1
    w = v * Fraction(2) ** (2 * (63 - e))  # sqrt(w) in [2^63, 2^64)
    m = math.isqrt(w.numerator // w.denominator)
    half = Fraction(2 * m + 1, 2)
    if w > half * half or (w == half * half and m & 1):
        m += 1
    return pack(False, e, m)


def neighbours(x):
    """Both Extended neighbours of a non-zero mpmath value (irrational: never representable)."""
    negative = x < 0
    a = -x if negative else x
    _, exp = mpmath.frexp(a)  # a = m * 2^exp, 1/2 <= m < 1
    e = int(exp) - 1
    scaled = mpmath.ldexp(a, 63 - e)
    lo = int(mpmath.floor(scaled))
    frac = scaled - lo
    assert mpmath.mpf(2) ** -120 < frac < 1 - mpmath.mpf(2) ** -120, "too close to call"
    nearest = lo + 1 if frac > 0.5 else lo
    other = lo if nearest == lo + 1 else lo + 1
    return [pack(negative, e, nearest), pack(negative, e, other)]


def to_mpf(v):
    return mpmath.mpf(v.numerator) / v.denominator


def from_double(d):
    bits = struct.unpack("<Q", struct.pack("<d", d))[0]
    negative = bits >> 63
    exp = (bits >> 52) & 0x7FF
    frac = bits & ((1 << 52) - 1)
    assert exp != 0x7FF
    if exp == 0:
        v = Fraction(frac) * Fraction(2) ** -1074
    else:
        v = Fraction(frac | (1 << 52)) * Fraction(2) ** (exp - 1075)
    if v == 0:
        return Ext(0x8000 if negative else 0, 0)
    r = round_ext(-v if negative else v)
    assert r.value() == (-v if negative else v)
    return r


def from_single(f):
    return from_double(struct.unpack("<f", struct.pack("<f", f))[0])


# ---- Sine, cosine, tangent ----


def trig_results(x):
    """{'sin': [...], 'cos': [...], 'tan': [...]} for a normal Extended x with |x| <= 2^31."""
    v = x.value()
    a = abs(v)
    q = a // QUARTER_PI
    r = a - q * QUARTER_PI
    o = int(q % 8)
    if o & 1:
        r = QUARTER_PI - r
    assert round_ext(r).value() == r, "the reduction is exact"
    ys = [round_ext(Fraction(0))] if r == 0 else neighbours(mpmath.tan(to_mpf(r)))
    out = {"sin": [], "cos": [], "tan": []}
    one = Fraction(1)
    for y_ext in ys:
        y = y_ext.value()
        s, c = {
            0: (y, one),
            1: (one, y),
            2: (one, -y),
            3: (y, -one),
            4: (-y, -one),
            5: (-one, -y),
            6: (-one, y),
            7: (-y, one),
        }[o]
        # -0 numerators: y is +0 when r is 0.
        s_neg_zero = y == 0 and o in (4, 7)
        c_neg_zero = y == 0 and o in (2, 5)
        norm2 = round_ext(round_ext(one).value() + round_ext(y * y).value()).value()
        norm = sqrt_ext(norm2).value()
        results = {"sin": (s, s_neg_zero), "cos": (c, c_neg_zero)}
        for name, (num, neg_zero) in results.items():
            res = round_ext(num / norm)
            if num == 0 and neg_zero:
                res = Ext(0x8000, 0)
            out[name].append(res)
        if c != 0:
            res = round_ext(s / c)
            if s == 0 and (s_neg_zero != (c < 0)):
                res = Ext(0x8000, 0)
            out["tan"].append(res)
    if v < 0:
        out["sin"] = [r.negated() for r in out["sin"]]
        out["tan"] = [r.negated() for r in out["tan"]]
    return out


def trig_inputs(rng):
    inputs = []
    # Log-uniform magnitudes from 2^-40 to 2^31, both signs.
    for _ in range(700):
        mag = 2.0 ** rng.uniform(-40, 31)
        inputs.append(from_double(mag if rng.random() < 0.5 else -mag))
    # Close to whole multiples of P, where the reduction leaves little and the octant changes.
    for _ in range(150):
        q = rng.choice([rng.randint(1, 16), rng.randint(17, 10**4), rng.randint(10**4, 2734261102)])
        near = round_ext(q * QUARTER_PI)
        for step in (-2, -1, 0, 1, 2):
            sig = near.sig + step
            if sig >= 1 << 64 or sig < 1 << 63:
                continue
            inputs.append(Ext(near.se, sig))
    # Degrees as the calculators turn them into radians: d * pi / 180 with the Single pi.
    pi = from_single(3.14159265358979).value()
    for d in list(range(-720, 721, 15)) + [rng.uniform(-1e6, 1e6) for _ in range(100)]:
        deg = from_double(float(d)).value()
        inputs.append(round_ext(round_ext(deg * pi).value() / 180) if d else None)
    # The ends of the range.
    inputs += [from_double(2.0**31), from_double(-(2.0**31)), from_double(2.0**27), Ext(0x3FFE, 0xC90FDAA22168C235)]
    seen = set()
    unique = []
    for x in inputs:
        if x is None or x in seen or x.value() == 0:
            continue
        seen.add(x)
        unique.append(x)
    return unique


# ---- Power ----


def power_results(x, y):
    """Every result of x^y for normal, non-zero x and y, or None when it would raise."""
    xv, yv = x.value(), y.value()
    negate = False
    if xv < 0:
        if yv.denominator != 1 or abs(yv) >= 2**64:
            return None
        negate = yv.numerator % 2 == 1
    a = abs(xv)
    sig_a = abs(a.numerator)
    log2_exact = a.denominator == 1 and sig_a & (sig_a - 1) == 0 or (
        a.numerator == 1 and a.denominator & (a.denominator - 1) == 0
    )
    if log2_exact:
        # log2 of a power of two is a whole number: y * log2 a is exact in 64 bits.
        exact = yv * floor_log2(a)
        assert round_ext(exact).value() == exact
        zs = [round_ext(exact)]
    else:
        zs = neighbours(to_mpf(yv) * mpmath.log(to_mpf(a), 2))
    results = []
    for z_ext in zs:
        z = z_ext.value()
        if abs(z) >= Fraction(65535, 2):
            return None
        n = round(z)  # Python's round of a Fraction: nearest, ties to even
        f = z - n
        ts = [round_ext(Fraction(0))] if f == 0 else neighbours(mpmath.power(2, to_mpf(abs(f))) - 1)
        for t_ext in ts:
            u = round_ext(1 + t_ext.value())
            if f < 0:
                u = round_ext(1 / u.value())
            res = u.value() * Fraction(2) ** n
            exp = floor_log2(res) + BIAS
            if not 0 < exp < 0x7FFF:
                return None  # outside the normal range: tested on its own
            r = round_ext(-res if negate else res)
            assert abs(r.value()) == res
            if r not in results:
                results.append(r)
    return results


def power_inputs(rng):
    pairs = []
    two, three = from_double(2.0), from_double(3.0)
    # The program's calls: Double bases with the exponents 2 and 3, |z| up to about 1000.
    for _ in range(700):
        mag = 10.0 ** rng.uniform(-100, 100)
        base = from_double(mag if rng.random() < 0.7 else -mag)
        pairs.append((base, two if rng.random() < 0.5 else three))
    # Typed-looking bases: few digits.
    for _ in range(300):
        digits = rng.randint(1, 99999)
        base = from_double(float(f"{digits}e{rng.randint(-6, 4)}"))
        pairs.append((base, two if rng.random() < 0.5 else three))
    # Other exponents for the general path: fractional, negative, large.
    others = [0.5, -1.0, -2.0, 1.5, 10.0, 100.0, -0.25, 7.0]
    for _ in range(200):
        base = from_double(10.0 ** rng.uniform(-20, 20))
        pairs.append((base, from_double(rng.choice(others))))
    for d in (175.7, 1.1, 12.0, 2.5, 3.0, -2.0, 0.1, 1e100, 1.7976931348623157e308**0.5):
        for e in (two, three):
            pairs.append((from_double(d), e))
    return pairs


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests/data/function_vectors.txt")
    rng = random.Random(20261222)
    lines = [
        "# Written by tools/gen_function_vectors.py; do not edit.",
        "# sin|cos|tan X R...   pow X Y R...   (Extended bits signExponent:significand, hex);",
        "# the results are every outcome the last-bit freedom of the primitives allows,",
        "# the one from correctly rounded primitives first.",
    ]
    for x in trig_inputs(rng):
        res = trig_results(x)
        for name in ("sin", "cos", "tan"):
            if res[name]:
                cands = []
                for r in res[name]:
                    if r not in cands:
                        cands.append(r)
                lines.append(" ".join([name, str(x)] + [str(r) for r in cands]))
    for x, y in power_inputs(rng):
        res = power_results(x, y)
        if res:
            lines.append(" ".join(["pow", str(x), str(y)] + [str(r) for r in res]))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
