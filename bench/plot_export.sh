#!/bin/sh
# Whole-process time of writing a plot as a PNG figure beside gnuplot's
# pngcairo terminal drawing the same 101 points of sin(x) over -10 .. 20 at the
# same size (1152 x 872), in one hyperfine run (Debian's hyperfine and gnuplot
# must be installed). The pictures go to a temporary directory removed at the
# end. Usage: bench/plot_export.sh [path/to/jcalc]
set -eu
JCALC=${1:-build/default/src/jcalc}
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
command -v gnuplot >/dev/null || { echo "gnuplot is not installed" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT INT TERM
awk 'BEGIN { for (k = 0; k <= 100; k++) { x = -10 + 0.3 * k; printf "%.6f %.6f\n", x, sin(x) } }' > "$DIR/points"
cat > "$DIR/plot.gp" <<GP
set terminal pngcairo size 1152,872
set output '$DIR/g.png'
set grid
set title 'real sin(x)'
set xlabel 'real x'
plot '$DIR/points' with lines notitle
GP
hyperfine -N --warmup 3 --runs 30 \
  "$JCALC plot sin(x) -o $DIR/j.png" \
  "gnuplot $DIR/plot.gp"
