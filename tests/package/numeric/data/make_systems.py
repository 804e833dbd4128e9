#!/usr/bin/python3
"""Writes the tables of linear systems the solver's tests read.

singular_systems.txt: systems whose matrix has a row that is an integer
combination of other rows, so that the matrix is singular in exact arithmetic
and in single precision alike (the values are small integers).

regular_systems.txt: systems of full rank, each with the reciprocal condition
number (1-norm) of its row-scaled matrix and its solution, both computed in
double precision by numpy.

Every table row is built by random.Random(seed), so a case can be rebuilt
from its seed. Run from this directory: ./make_systems.py
"""
import random

import numpy as np


def integer_row(rng, n, complex_values):
    if complex_values:
        return [complex(rng.randint(-9, 9), rng.randint(-9, 9)) for _ in range(n)]
    return [complex(rng.randint(-9, 9)) for _ in range(n)]


def last_row_combination(seed):
    """19 random rows, row 20 = row 1 + 2 row 2 - row 6, a random right-hand side."""
    rng = random.Random(seed)
    rows = [[rng.randint(-9, 9) for _ in range(20)] for _ in range(19)]
    rows.append([rows[0][j] + 2 * rows[1][j] - rows[5][j] for j in range(20)])
    b = [rng.randint(-9, 9) for _ in range(20)]
    return np.array(rows, dtype=complex), np.array(b, dtype=complex)


def dependent_rows(seed, complex_values, dependent):
    """Random size; `dependent` rows at random places are combinations of others."""
    rng = random.Random(seed)
    n = rng.randint(3 + dependent, 20)
    rows = [integer_row(rng, n, complex_values) for _ in range(n)]
    targets = rng.sample(range(n), dependent)
    free = [i for i in range(n) if i not in targets]
    for t in targets:
        parts = rng.sample(free, rng.randint(2, 3))
        weights = [rng.choice([-3, -2, -1, 1, 2, 3]) for _ in parts]
        rows[t] = [sum(w * rows[p][j] for w, p in zip(weights, parts)) for j in range(n)]
    b = integer_row(rng, n, complex_values)
    return np.array(rows, dtype=complex), np.array(b, dtype=complex)


def random_regular(seed, complex_values, scaled_rows):
    rng = random.Random(seed)
    n = 20 if seed < 30 else rng.randint(1, 20)
    rows = np.array([integer_row(rng, n, complex_values) for _ in range(n)], dtype=complex)
    b = np.array(integer_row(rng, n, complex_values), dtype=complex)
    if scaled_rows:
        for i in range(n):
            factor = 10.0 ** rng.randint(-8, 8)
            rows[i] *= factor
            b[i] *= factor
    return rows, b


def number(z):
    re = repr(float(z.real)).removesuffix('.0')
    if z.imag == 0:
        return re
    im = repr(abs(float(z.imag))).removesuffix('.0')
    return re + ('-j' if z.imag < 0 else '+j') + im


def write_system(f, name, a, b):
    f.write('system %s %d\n' % (name, len(b)))
    for row, bi in zip(a, b):
        f.write(' '.join(number(z) for z in list(row) + [bi]) + '\n')


def row_scaled_rcond(a):
    s = a / np.abs(a).max(axis=1)[:, None]
    return 1.0 / (np.linalg.norm(s, 1) * np.linalg.norm(np.linalg.inv(s), 1))


def main():
    with open('singular_systems.txt', 'w') as f:
        f.write('# written by make_systems.py\n')
        for seed in range(30):
            write_system(f, 'last-row-%d' % seed, *last_row_combination(seed))
        for seed in range(30, 50):
            write_system(f, 'real-%d' % seed, *dependent_rows(seed, False, 1))
        for seed in range(50, 60):
            write_system(f, 'complex-%d' % seed, *dependent_rows(seed, True, 1))
        for seed in range(60, 65):
            write_system(f, 'two-dependent-%d' % seed, *dependent_rows(seed, False, 2))
    with open('regular_systems.txt', 'w') as f:
        f.write('# written by make_systems.py; rcond and solution from numpy in double\n')
        kinds = [('real', range(0, 30), False, False),
                 ('complex', range(30, 45), True, False),
                 ('scaled-rows', range(45, 60), True, True)]
        for kind, seeds, complex_values, scaled in kinds:
            for seed in seeds:
                a, b = random_regular(seed, complex_values, scaled)
                # The typed values are single precision: the reference solves those.
                a = a.astype(np.complex64).astype(complex)
                b = b.astype(np.complex64).astype(complex)
                rcond = row_scaled_rcond(a)
                assert rcond > 1e-4, (kind, seed, rcond)
                write_system(f, '%s-%d' % (kind, seed), a, b)
                x = np.linalg.solve(a, b)
                f.write('rcond %r\n' % rcond)
                f.write('solution ' + ' '.join('%r %r' % (z.real, z.imag) for z in x) + '\n')


if __name__ == '__main__':
    main()
