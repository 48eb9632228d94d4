"""Prototype low-pass sections from scipy, one line per section:
kind ripple n a b  (denominator s^2 + a s + b, or s + b with a = 0 for a real pole),
at 1 rad/s and scaled to the angular frequency given as the second argument.
Exits with 3 when scipy is missing, so the caller can try another interpreter."""
import sys

try:
    import numpy as np
    from scipy import signal
except ImportError:
    sys.exit(3)


def sections(poles):
    out = []
    for p in poles:
        if abs(p.imag) < 1e-9 * max(1.0, abs(p)):
            out.append((0.0, -p.real))
        elif p.imag > 0:
            out.append((-2.0 * p.real, abs(p) ** 2))
    return out


def main():
    w0 = float(sys.argv[2])
    ripples = [0.1, 0.5, 1.0, 2.0, 3.0]
    with open(sys.argv[1], "w") as f:
        for n in range(1, 11):
            rows = [("butter", 0.0, signal.buttap(n)[1])]
            rows += [("cheby", rp, signal.cheb1ap(n, rp)[1]) for rp in ripples]
            rows.append(("bessel", 0.0, signal.besselap(n, norm="mag")[1]))
            for kind, rp, poles in rows:
                for scale, tag in ((1.0, "proto"), (w0, "scaled")):
                    for a, b in sections(np.asarray(poles) * scale):
                        f.write(f"{tag} {kind} {rp} {n} {a!r} {b!r}\n")


main()
