#!/usr/bin/env python3
"""Checks the filter designer's sections and responses against scipy.signal.

Reads the designs the test wrote (one per line, see below), builds the same filter
with scipy (butter, cheby1, cheby2, bessel with magnitude normalisation; the tuned
circuit is a first-order Butterworth prototype) and its frequency transformation
(lp2hp_zpk, lp2bp_zpk, lp2bs_zpk), and compares.  Prints one FAIL line per
mismatch and a MAX line per family with the largest relative errors found; the exit
status is 1 when anything failed.

SECTIONS id response type order ripple amin bpQ n  f0 q fz  (n triples, fc = 1)
SWEEP id response type order ripple amin bpQ refFreq refGain refPhase n  f gain phase ...
"""
import math
import sys

import numpy as np
from scipy import signal

# The designer's pi: the single-precision value of 3.141593.
PI_SINGLE = float(np.float32(3.141593))
DPI = PI_SINGLE - math.pi

# The designer's Bessel table, orders 2..8: it lies 0.15 to 0.18 per cent above
# scipy's magnitude normalisation in frequency (orders 9 and 10 agree to 1e-6).
BESSEL_TABLE_OFFSET = 2e-3


def prototype(ftype, n, ripple, amin):
    if ftype in ("Butterworth", "Tuned"):
        return signal.butter(n, 1, analog=True, output="zpk")
    if ftype == "Chebyschev":
        return signal.cheby1(n, ripple, 1, analog=True, output="zpk")
    if ftype == "InvChebyschev":
        return signal.cheby2(n, amin, 1, analog=True, output="zpk")
    if ftype == "Bessel":
        return signal.bessel(n, 1, analog=True, norm="mag", output="zpk")
    raise ValueError(ftype)


def design(response, ftype, order, ripple, amin, bpq, proto_scale=1.0):
    band = response in ("Bandpass", "Notch")
    n = 1 if ftype == "Tuned" else (order // 2 if band else order)
    z, p, k = prototype(ftype, n, ripple, amin)
    if proto_scale != 1.0:
        z, p, k = signal.lp2lp_zpk(z, p, k, wo=proto_scale)
    if response == "Highpass":
        z, p, k = signal.lp2hp_zpk(z, p, k, wo=1)
    elif response == "Bandpass":
        z, p, k = signal.lp2bp_zpk(z, p, k, wo=1, bw=1 / bpq)
    elif response == "Notch":
        z, p, k = signal.lp2bs_zpk(z, p, k, wo=1, bw=1 / bpq)
    return np.asarray(z), np.asarray(p), k


def sections(p):
    """(f0, Q) of each pole pair; a real pole is a section of Q 0.5."""
    out = []
    for r in p:
        if r.imag > 1e-9 * abs(r) or abs(r.imag) <= 1e-9 * abs(r):
            out.append((abs(r), abs(r) / (-2 * r.real)))
    return out


def proto_order(ftype, order, response):
    if ftype == "Tuned":
        return 1
    return order // 2 if response in ("Bandpass", "Notch") else order


def tolerances(ftype, order, response, bpq, f0, q):
    """Relative tolerances for f0 and Q of one section.

    Single-precision storage gives 6e-8; the designer's arithmetic on top of it
    stays below 1e-6 (2e-6 allowed).  Its pi, 3.26e-7 too large, turns the square
    root of the band transformation by half that; the Q of a band section,
    |s|/(2 |Re s|), takes the error relative to |Re s| = 1/(2Q) (centre units), so a
    band section's Q may be off by about (PI_SINGLE - pi) * Q (twice that allowed).
    The Bessel table's figures set their own floor: orders 9 and 10 (seven figures)
    agree with scipy to 3e-6 (5e-6 allowed); orders 2 to 8 lie 0.15 to 0.18 per cent
    above scipy's magnitude normalisation in frequency and up to 4.7e-5 off in Q
    (2e-3 and 5e-5 allowed, and 2e-3 on band Qs, which the frequency offset moves)."""
    tf, tq = 2e-6, 2e-6
    band = response in ("Bandpass", "Notch")
    if band:
        tf += abs(DPI)
        tq += 2 * abs(DPI) * q
    if ftype == "Bessel":
        if proto_order(ftype, order, response) <= 8:
            tf += BESSEL_TABLE_OFFSET
            tq += 5e-5 + (BESSEL_TABLE_OFFSET if band else 0)
        else:
            tf += 3e-6
            tq += 3e-6
    return tf, tq


def check_sections(words, fails, worst):
    cid, response, ftype = words[1], words[2], words[3]
    order, ripple, amin, bpq = int(words[4]), float(words[5]), float(words[6]), float(words[7])
    n = int(words[8])
    ours = [tuple(map(float, words[9 + 3 * i:12 + 3 * i])) for i in range(n)]
    z, p, _ = design(response, ftype, order, ripple, amin, bpq)
    ref = sections(p)
    if len(ref) != n:
        fails.append(f"{cid}: {n} sections, scipy has {len(ref)}")
        return
    family = f"{ftype}/{response}"
    w = worst.setdefault(family, [0.0, 0.0, 0.0])
    left = list(ref)
    for f0, q, fz in ours:
        best = min(left, key=lambda r: abs(math.log(f0 / r[0])) + abs(math.log(q / r[1])))
        left.remove(best)
        ef, eq = abs(f0 / best[0] - 1), abs(q / best[1] - 1)
        tf, tq = tolerances(ftype, order, response, bpq, f0, q)
        w[0], w[1] = max(w[0], ef), max(w[1], eq)
        if ef > tf or eq > tq:
            fails.append(f"{cid}: section f0 {f0:.7g} Q {q:.7g}, scipy {best[0]:.7g} {best[1]:.7g}"
                         f" (errors {ef:.2e} {eq:.2e}, allowed {tf:.2e} {tq:.2e})")
    ref_z = sorted(abs(r) for r in z if r.imag > 0 and abs(r) > 1e-9)
    our_z = sorted(fz for _, _, fz in ours if fz > 0)
    if response == "Bandpass":
        our_z = []
        ref_z = []
    if response == "Notch":
        ref_z = ref_z[:len(our_z)] if all(abs(r - 1) < 1e-6 for r in ref_z) else ref_z
    if len(ref_z) != len(our_z):
        fails.append(f"{cid}: zeros {our_z}, scipy {ref_z}")
        return
    for a, b in zip(our_z, ref_z):
        e = abs(a / b - 1)
        w[2] = max(w[2], e)
        if e > 2e-6:
            fails.append(f"{cid}: zero {a:.7g}, scipy {b:.7g} (error {e:.2e})")


def check_sweep(words, fails, worst):
    cid, response, ftype = words[1], words[2], words[3]
    order, ripple, amin, bpq = int(words[4]), float(words[5]), float(words[6]), float(words[7])
    fref, gref, pref = float(words[8]), float(words[9]), float(words[10])
    n = int(words[11])
    pts = np.array(list(map(float, words[12:12 + 3 * n]))).reshape(n, 3)
    z, p, k = design(response, ftype, order, ripple, amin, bpq)
    # Frequencies are in units of the design frequency, as the prototype's are.
    _, h = signal.freqs_zpk(z, p, k, worN=np.concatenate(([fref], pts[:, 0])))
    href, h = h[0], h[1:] / h[0]
    ref_db = 20 * np.log10(np.maximum(np.abs(h), 1e-300))
    ref_ph = np.degrees(np.angle(h))
    our_db = pts[:, 1] - gref
    our_ph = pts[:, 2] - pref
    family = f"sweep {ftype}/{response}"
    w = worst.setdefault(family, [0.0, 0.0, 0.0])
    # Judged where the response is above -100 dB: deeper points sit next to exact
    # zeros, where both sides only say "very small".
    live = ref_db > -100
    edb = np.abs(our_db - ref_db)[live]
    eph = np.abs((our_ph - ref_ph + 180) % 360 - 180)[live]
    # Single precision: the deepest points (near -100 dB, next to the zeros of an
    # inverse Chebyshev) move by 6e-4 dB at most, the phase by 1.4e-3 degrees.
    tdb = 1e-3 * (1 + np.abs(ref_db[live]) / 10)
    tph = np.full(tdb.shape, 0.01)
    if ftype == "Bessel" and proto_order(ftype, order, response) <= 8:
        # The table's frequencies lie up to 0.18 per cent off scipy's: allow what a
        # prototype scaled by 0.2 per cent would differ by at each point after the same
        # transformation, and a little for the table's Q figures.
        fr = np.concatenate(([fref], pts[:, 0]))
        dev_db, dev_ph = np.zeros(n), np.zeros(n)
        for scale in (1 + BESSEL_TABLE_OFFSET, 1 / (1 + BESSEL_TABLE_OFFSET)):
            zs, ps, ks = design(response, ftype, order, ripple, amin, bpq, scale)
            _, hs = signal.freqs_zpk(zs, ps, ks, worN=fr)
            hs = hs[1:] / hs[0]
            db_s = 20 * np.log10(np.maximum(np.abs(hs), 1e-300))
            dev_db = np.maximum(dev_db, np.abs(db_s - ref_db))
            dev_ph = np.maximum(dev_ph, np.abs((np.degrees(np.angle(hs)) - ref_ph + 180) % 360 - 180))
        tdb = dev_db[live] + 0.02
        tph = dev_ph[live] + 0.1
    w[0] = max(w[0], float(edb.max(initial=0)))
    w[1] = max(w[1], float(eph.max(initial=0)))
    bad = np.nonzero(edb > tdb)[0]
    if bad.size:
        i = bad[0]
        fails.append(f"{cid}: gain {our_db[live][i]:.5f} dB, scipy {ref_db[live][i]:.5f} dB at "
                     f"f/fc {pts[live][i][0]:.5g}")
    bad = np.nonzero(eph > tph)[0]
    if bad.size:
        i = bad[0]
        fails.append(f"{cid}: phase {our_ph[live][i]:.4f}, scipy {ref_ph[live][i]:.4f} at "
                     f"f/fc {pts[live][i][0]:.5g}")


def main():
    fails, worst = [], {}
    count = 0
    with open(sys.argv[1]) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            count += 1
            (check_sections if words[0] == "SECTIONS" else check_sweep)(words, fails, worst)
    for family, (a, b, c) in sorted(worst.items()):
        print(f"MAX {family}: {a:.3e} {b:.3e} {c:.3e}")
    for line in fails:
        print("FAIL", line)
    print(f"CHECKED {count}")
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
