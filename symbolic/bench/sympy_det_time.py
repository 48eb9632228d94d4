#!/usr/bin/env python3
"""Times sympy on the analyser's determinants: usage sympy_det_time.py NETLIST REPEATS.

Builds the netlist's equations with every element a symbol (tests/crosscheck.py), then
for the denominator and the numerator of each output node times det (Berkowitz) plus
expand; prints the best total time in seconds over REPEATS runs.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests'))
import crosscheck  # noqa: E402
import sympy as sp  # noqa: E402

netlist, repeats = sys.argv[1], int(sys.argv[2])
elements, outs = crosscheck.read_netlist(netlist)
mna = crosscheck.Mna(elements)
cols = [0] + sorted(i for i in set(outs) if 1 <= i <= mna.nodes and not mna.driven(i))
matrices = [mna.matrix(c, False) for c in cols]
best = None
for _ in range(repeats):
    t = time.perf_counter()
    for m in matrices:
        sp.expand(m.det(method='berkowitz'))
    t = time.perf_counter() - t
    best = t if best is None else min(best, t)
print(best)
