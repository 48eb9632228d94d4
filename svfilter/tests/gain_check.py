"""Checks the gain analysis against scipy.signal.freqs: each line gives a design's main
output, its test frequencies, every section's output polynomials and the C++ results;
the chain of section outputs, the largest gain and the pass-band gain are recomputed."""
import sys

import numpy as np
from scipy import signal


def main(path):
    checked = 0
    bad = []
    for line in open(path):
        f = line.split()
        name, main_out, ntest = f[0], int(f[1]), int(f[2])
        pos = 3
        freqs = np.array([float(x) for x in f[pos:pos + ntest]])
        pos += ntest
        peak, pass_gain, nsec = float(f[pos]), float(f[pos + 1]), int(f[pos + 2])
        pos += 3
        prev = np.ones(ntest)
        want_peak = 0.0
        want_pass = 1.0
        for _ in range(nsec):
            real_pole, sec_gain = int(f[pos]), float(f[pos + 1])
            pos += 2
            outs = {}
            for m in range(1, 5):
                used = int(f[pos])
                c = [float(x) for x in f[pos + 1:pos + 7]]
                pos += 7
                if not used:
                    continue
                a0, a1, a2, b0, b1, b2 = c
                # H(jf) with the polynomials in s = jf.
                _, h = signal.freqs([a2, a1, a0], [b2, b1, b0], worN=freqs)
                outs[m] = np.abs(h)
            chain = {m: outs[m] * prev for m in outs}
            if not real_pole:
                for m in chain:
                    want_peak = max(want_peak, float(np.max(chain[m])))
            prev = chain[main_out]
            want_pass *= sec_gain
        ok = abs(peak - want_peak) <= 1e-4 * max(1.0, want_peak) and abs(pass_gain - want_pass) <= 1e-5 * max(1.0, abs(want_pass))
        if not ok:
            bad.append(f"{name}: peak {peak} vs {want_peak}, pass {pass_gain} vs {want_pass}")
        checked += 1
    for b in bad:
        print(b)
    print(f"CHECKED {checked}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
