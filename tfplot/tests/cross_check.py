"""Oracle for the plotter's cross-check tests: numpy and scipy judge the roots and the
frequency curves that the C++ core computed.

  cross_check.py butter N...     Butterworth denominators (cut-off 1 rad/s), increasing powers
  cross_check.py roots FILE      compares roots with numpy.roots
  cross_check.py curves FILE     compares gain, phase and delay with scipy.signal.freqs
  cross_check.py responses FILE  compares step and impulse responses with scipy.signal.step

FILE holds blocks of lines "case NAME", then "key v1 v2 ..." lines.  Each case prints
"NAME quantity error" lines (the largest deviation found)."""
import sys

import numpy as np
import scipy.signal


def read_cases(path):
    cases, cur = [], None
    for line in open(path):
        parts = line.split()
        if not parts:
            continue
        if parts[0] == "case":
            cur = {"name": parts[1]}
            cases.append(cur)
        else:
            cur[parts[0]] = np.array([float(v) for v in parts[1:]])
    return cases


def reference_roots(increasing):
    return np.roots(increasing[::-1])


def match_error(ours, ref):
    """Largest distance, relative to max(1, |root|), after pairing each reference root
    with the nearest unpaired root of ours."""
    if len(ours) != len(ref):
        return float("inf")
    left = list(ours)
    worst = 0.0
    for r in ref:
        k = min(range(len(left)), key=lambda i: abs(left[i] - r))
        worst = max(worst, abs(left[k] - r) / max(1.0, abs(r)))
        left.pop(k)
    return worst


def complex_pairs(values):
    return values[0::2] + 1j * values[1::2]


def analytic_delay(num, den, w):
    def part(roots):
        a, b = roots.real[:, None], roots.imag[:, None]
        d = a * a + (w[None, :] - b) ** 2
        return np.where(d != 0, -a / np.where(d != 0, d, 1), 0).sum(axis=0)
    zeros = reference_roots(num) if len(num) > 1 else np.array([], complex)
    poles = reference_roots(den) if len(den) > 1 else np.array([], complex)
    return part(poles) - part(zeros)


def compare_response(name, num, den, case):
    """The one-step formula gives, at t_j = j h, the average of the response over the step
    before it (close to the response half a step before t_j)."""
    (end_time,) = case["end"]
    h = end_time / 200
    t = h * np.arange(201)
    integral_den = np.append(den[::-1], 0.0) if case["step"][0] else den[::-1]
    # G = H (impulse) or H / s (step); the response is G's impulse response, whose
    # integral is G's step response.
    _, integral = scipy.signal.step(scipy.signal.lti(num[::-1], integral_den), T=t)
    average = np.diff(integral) / h
    scale = max(1e-12, np.abs(average).max())
    print(name, "average", np.max(np.abs(case["y"] - average)) / scale)


def main():
    mode = sys.argv[1]
    if mode == "butter":
        for n in sys.argv[2:]:
            b, a = scipy.signal.butter(int(n), 1.0, analog=True)
            print(n, " ".join(repr(float(v)) for v in a[::-1]))
        return
    for case in read_cases(sys.argv[2]):
        name = case["name"]
        if mode == "roots":
            print(name, "roots", match_error(complex_pairs(case["roots"]), reference_roots(case["coef"])))
            continue
        num, den = case["num"], case["den"]
        if mode == "responses":
            compare_response(name, num, den, case)
            continue
        lo, hi = case["limits"]
        w = lo * (hi / lo) ** (np.arange(201) / 200.0)
        _, h = scipy.signal.freqs(num[::-1], den[::-1], worN=w)
        gain = 20 * np.log10(np.abs(h))
        phase = np.degrees(np.angle(h))
        print(name, "gain", np.max(np.abs(case["gain"] - gain)))
        dphi = (case["phase"] - phase + 180.0) % 360.0 - 180.0
        print(name, "phase", np.max(np.abs(dphi)))
        tau = analytic_delay(num, den, w)
        print(name, "delay", np.max(np.abs(case["delay"] - tau) / np.maximum(1e-12, np.abs(tau).max())))
        # The delay is also minus the slope of the unwrapped phase.
        eps = 1e-6
        _, hp = scipy.signal.freqs(num[::-1], den[::-1], worN=w * (1 + eps))
        _, hm = scipy.signal.freqs(num[::-1], den[::-1], worN=w * (1 - eps))
        slope = -np.angle(hp / hm) / (2 * eps * w)
        print(name, "slope", np.max(np.abs(case["delay"] - slope) / np.abs(tau).max()))


if __name__ == "__main__":
    main()
