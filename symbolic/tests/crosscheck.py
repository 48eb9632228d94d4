#!/usr/bin/env python3
"""Checks a transfer-function file written by the symbolic analyser against sympy.

usage: crosscheck.py NETLIST GRF MODE

Builds the modified nodal equations of NETLIST on its own (the analyser's stamps,
written again here from the element table), expands the denominator and the numerator
of every output node with sympy (det, then expand) and compares with GRF:
  mode 0  every coefficient of every power of s equals sympy's (to the 6 digits written);
  mode 1  every written product occurs in sympy's expansion with the same sign;
  mode 2  as mode 1, and per power the kept products plus the numeric rest give the
          exact coefficient.
In every mode the name and value lines must cover every symbol written, with the
netlist's values.  Prints OK, or the differences and exits 1.
"""
import sys
import sympy as sp

s = sp.Symbol('s')


def fail(msg):
    print('FAIL:', msg)
    sys.exit(1)


def read_netlist(path):
    with open(path, newline='') as f:
        lines = f.read().replace('\r\n', '\n').split('\n')
    elements, outs = [], []
    for line in lines[1:]:
        if line[:4].upper() == '.END':
            break
        if not line.strip() or line[0] == '*':
            continue
        tok = line.split()
        if tok[0][0] == '.':
            if tok[0][1:].upper() == 'OUT':
                outs += [int(t) for t in tok[1:]]
            continue
        elements.append((tok[0], [float(t) for t in tok[1:]]))
    return elements, outs


class Mna:
    """The equations: cells as lists of (sign, symbol name or None for the constant 1)."""

    def __init__(self, elements):
        self.nodes = 0
        branches = 0
        for name, nums in elements:
            k = name[0].upper()
            nn = nums[:2] + (nums[2:4] if k in 'EFHNKOY' else [])
            self.nodes = max([self.nodes] + [int(x) for x in nn])
            branches += {'L': 1, 'V': 1, 'E': 1, 'F': 1, 'N': 1, 'O': 1, 'K': 2, 'Y': 2}.get(k, 0)
        self.dim = self.nodes + branches
        self.cells = {}
        self.rhs = {}
        self.table = []   # (name, value, symbolic, power, kind letter)
        self.first = {}   # name -> index of its first entry (shared by G C L K entries)
        b = 0
        for name, nums in elements:
            k = name[0].upper()
            a, bb = int(nums[0]), int(nums[1])
            flag = nums[-1]
            if k in 'GCIVL':
                vals = nums[2:-1]
            else:
                c, d = int(nums[2]), int(nums[3])
                vals = nums[4:-1] if k != 'O' else []
            if k == 'G' or k == 'C':
                sym = self.enter(name, vals[0], flag, k == 'C', True)
                for (r, q, sg) in ((a, a, 1), (bb, bb, 1), (a, bb, -1), (bb, a, -1)):
                    self.put(r, q, sg, sym)
            elif k == 'I':
                sym = self.enter(name, vals[0], flag, False, False)
                self.putv(a, 1, sym)
                self.putv(bb, -1, sym)
            elif k == 'V':
                b += 1
                kk = self.nodes + b
                for (r, q, sg) in ((a, kk, -1), (bb, kk, 1), (kk, a, 1), (kk, bb, -1)):
                    self.put(r, q, sg, None)
                self.putv(kk, 1, self.enter(name, vals[0], flag, False, False))
            elif k == 'L':
                b += 1
                self.inductor(a, bb, self.nodes + b, self.enter(name, vals[0], flag, True, True))
            elif k == 'E':
                b += 1
                kk = self.nodes + b
                sym = self.enter(name, vals[0], flag, False, False)
                self.put(kk, c, -1, sym)
                self.put(kk, d, 1, sym)
                for (r, q, sg) in ((a, kk, -1), (kk, a, 1), (bb, kk, 1), (kk, bb, -1)):
                    self.put(r, q, sg, None)
            elif k == 'F':
                b += 1
                kk = self.nodes + b
                sym = self.enter(name, vals[0], flag, False, False)
                self.put(a, kk, 1, sym)
                self.put(bb, kk, -1, sym)
                for (r, q, sg) in ((c, kk, 1), (kk, c, 1), (d, kk, -1), (kk, d, -1)):
                    self.put(r, q, sg, None)
            elif k == 'H':
                sym = self.enter(name, vals[0], flag, False, False)
                for (r, q, sg) in ((a, c, 1), (a, d, -1), (bb, c, -1), (bb, d, 1)):
                    self.put(r, q, sg, sym)
            elif k == 'N':
                b += 1
                kk = self.nodes + b
                sym = self.enter(name, vals[0], flag, False, False)
                for (r, q, sg) in ((c, kk, -1), (kk, c, -1), (d, kk, 1), (kk, d, 1)):
                    self.put(r, q, sg, sym)
                for (r, q, sg) in ((a, kk, 1), (kk, a, 1), (bb, kk, -1), (kk, bb, -1)):
                    self.put(r, q, sg, None)
            elif k == 'O':
                b += 1
                kk = self.nodes + b
                for (r, q, sg) in ((a, kk, -1), (bb, kk, 1), (kk, c, -1), (kk, d, 1)):
                    self.put(r, q, sg, None)
            elif k == 'Y':
                b += 2
                j, kk = self.nodes + b - 1, self.nodes + b
                for (r, q, sg) in ((c, j, 1), (j, c, 1), (d, j, -1), (j, d, -1),
                                   (a, kk, -1), (kk, a, -1), (bb, kk, 1), (kk, bb, 1)):
                    self.put(r, q, sg, None)
                self.put(kk, j, 1, self.enter(name, vals[0], flag, False, False))
            elif k == 'K':
                b += 2
                k1, k2 = self.nodes + b - 1, self.nodes + b
                m = self.enter(name, vals[0], flag, True, True)
                self.put(k1, k2, -1, m)
                self.put(k2, k1, -1, m)
                self.inductor(a, bb, k1, self.enter('Lp' + name, vals[1], flag, True, True))
                self.inductor(c, d, k2, self.enter('Ls' + name, vals[2], flag, True, True))
            else:
                fail('unknown element ' + name)

    def enter(self, name, value, flag, with_s, shared):
        idx = len(self.table)
        self.table.append((name, value, flag == 0, 1 if with_s else 0, shared))
        if shared and name in self.first and self.table[self.first[name]][4]:
            return self.first[name]
        self.first.setdefault(name, idx)
        return idx

    def inductor(self, a, b, k, sym):
        for (r, q, sg) in ((a, k, 1), (b, k, -1), (k, a, 1), (k, b, -1)):
            self.put(r, q, sg, None)
        self.put(k, k, -1, sym)

    def put(self, r, c, sign, sym):
        if r and c:
            self.cells.setdefault((r, c), []).append((sign, sym))

    def putv(self, r, sign, sym):
        if r:
            self.rhs.setdefault(r, []).append((sign, sym))

    def term(self, sign, sym, numeric):
        if sym is None:
            return sp.Integer(sign)
        name, value, symbolic, power, _ = self.table[sym]
        base = sp.Rational(repr(value)) if (numeric and not symbolic) else sp.Symbol(name)
        return sign * base * s**power

    def matrix(self, col, numeric):
        M = sp.zeros(self.dim, self.dim)
        for r in range(1, self.dim + 1):
            for c in range(1, self.dim + 1):
                cell = self.rhs.get(r, []) if c == col else self.cells.get((r, c), [])
                M[r - 1, c - 1] = sum((self.term(sg, sy, numeric) for sg, sy in cell), sp.Integer(0))
        return M

    def driven(self, i):
        for r in range(self.nodes + 1, self.dim + 1):
            cell = self.cells.get((r, i), [])
            v = self.rhs.get(r, [])
            if cell == [(1, None)] and v and v[0][1] is not None and self.table[v[0][1]][0].startswith('V'):
                return True
        return False

    def det(self, col, numeric):
        return sp.expand(self.matrix(col, numeric).det(method='berkowitz'))


def read_grf(path):
    with open(path) as f:
        lines = f.read().split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    names = lines[0].split()
    blocks, cur, i = [], [], 1
    while i < len(lines) and len(lines) - i > len(names) + 4:
        if lines[i] == '@' * 30:
            blocks.append(cur)
            cur = []
        else:
            cur.append(lines[i])
        i += 1
    if cur:
        fail('lines after the last separator: %r' % cur)
    values = [float(v) for v in lines[i:i + len(names)]]
    limits = lines[i + len(names):]
    if limits != ['0.628319', '62.8319', '0.1', '1']:
        fail('limit lines %r' % limits)
    return names, blocks, values


def number(tok):
    try:
        return float(tok.replace(',', '.'))
    except ValueError:
        return None


def products(line):
    """The products of one coefficient line: (coefficient, [(name, exponent)], is_rest)."""
    out = []
    toks = line.split()
    i = 0
    while i < len(toks):
        t = toks[i]
        rest = False
        if t == '+':
            i += 1
            t = toks[i]
            rest = True
        c = number(t)
        if c is None:
            fail('product does not start with a number: %r' % line)
        i += 1
        syms = []
        while i < len(toks) and number(toks[i]) is None and toks[i] != '+':
            name, _, exp = toks[i].partition('^')
            syms.append((name, int(exp) if exp else 1))
            i += 1
        out.append((c, syms, rest))
    return out


def main():
    netlist, grf, mode = sys.argv[1], sys.argv[2], int(sys.argv[3])
    elements, outs = read_netlist(netlist)
    mna = Mna(elements)
    names, blocks, values = read_grf(grf)
    table_value = {}
    for (name, value, symbolic, power, _) in mna.table:
        table_value.setdefault(name, value)
    for n, v in zip(names, values):
        if n not in table_value:
            fail('name %s is no element' % n)
        if abs(v - table_value[n]) > 1e-5 * abs(table_value[n]):
            fail('value of %s is %g, netlist %g' % (n, v, table_value[n]))
    wanted = [0] + sorted(i for i in set(outs) if 1 <= i <= mna.nodes and not mna.driven(i))
    if len(blocks) != len(wanted):
        fail('%d polynomials written, %d expected' % (len(blocks), len(wanted)))
    has_v = any(e[0][0].upper() == 'V' for e in elements)
    for col, block in zip(wanted, blocks):
        what = 'DEN' if col == 0 else 'V(%d)' % col
        numeric = mode == 0 or (mode == 1 and col == 0 and not has_v)
        exact = sp.Poly(mna.det(col, numeric), s)
        degree = exact.degree() if not exact.is_zero else -1
        # The zero polynomial is written as the one line 0.
        lines = max(degree, 0) + 1
        if mode == 0 and len(block) != lines:
            fail('%s: %d coefficient lines, sympy has degree %d' % (what, len(block), degree))
        if exact.is_zero and block != ['0']:
            fail('%s: zero written as %r' % (what, block))
        value_of = {sp.Symbol(n): sp.Rational(repr(table_value[n])) for n in table_value}
        for p, line in enumerate(block):
            ex = sp.expand(exact.coeff_monomial(s**p)) if p <= degree else sp.Integer(0)
            if line == '0':
                if ex != 0:
                    fail('%s s^%d: written 0, sympy %s' % (what, p, ex))
                continue
            prods = products(line)
            for c, syms, rest in prods:
                for n, _ in syms:
                    if n not in names:
                        fail('%s s^%d: symbol %s not on the name line' % (what, p, n))
            if mode == 0 or numeric:
                check_numeric_coefficient(what, p, prods, ex, numeric and mode != 0)
            if mode in (1, 2):
                check_signs(what, p, prods, ex, mode)
            if mode == 2:
                total = sum(c * sp.prod([value_of[sp.Symbol(n)] ** e for n, e in syms])
                            for c, syms, rest in prods)
                exact_value = ex.subs(value_of)
                scale = sum(abs(t.subs(value_of)) for t in sp.Add.make_args(ex))
                if abs(total - exact_value) > 1e-5 * scale:
                    fail('%s s^%d: kept products and rest give %s, sympy %s' % (what, p, sp.N(total), sp.N(exact_value)))
        for p in range(len(block), degree + 1):
            if mode == 0:
                fail('%s s^%d missing' % (what, p))
    print('OK')


def monomial(syms):
    return sp.prod([sp.Symbol(n) ** e for n, e in syms])


def check_numeric_coefficient(what, p, prods, ex, signs_only):
    """Complete mode: the written coefficient equals sympy's, monomial by monomial."""
    ours, scale = {}, {}
    for c, syms, rest in prods:
        m = monomial(syms)
        ours[m] = ours.get(m, 0) + c
        scale[m] = scale.get(m, 0) + abs(c)
    theirs = {}
    for t in sp.Add.make_args(ex):
        coeff, rest = t.as_coeff_Mul()
        theirs[rest] = theirs.get(rest, 0) + float(coeff)
    for m in set(ours) | set(theirs):
        a, b = ours.get(m, 0.0), theirs.get(m, 0.0)
        if signs_only:
            continue
        if abs(a - b) > 6e-6 * scale.get(m, 0.0) + 1e-6 * abs(b) + 1e-300:
            fail('%s s^%d: coefficient of %s is %r, sympy %r' % (what, p, m, a, b))


def check_signs(what, p, prods, ex, mode):
    """Approximate modes: every written product is a term of the exact expansion, same sign."""
    theirs = {}
    for t in sp.Add.make_args(ex):
        coeff, rest = t.as_coeff_Mul()
        theirs[rest] = theirs.get(rest, 0) + coeff
    for c, syms, rest in prods:
        # A negative numeric rest of the mixed mode reads like a pure number.
        if rest or (mode == 2 and not syms):
            continue
        m = monomial(syms)
        b = theirs.get(m, 0)
        if b == 0 or (b > 0) != (c > 0):
            fail('%s s^%d: product %s %s is not a term of the expansion (sympy %s)' % (what, p, c, m, b))


if __name__ == '__main__':
    main()
