#!/bin/sh
# Whole-process time of the batch calculator beside a general-purpose
# calculator doing the same sum, in one hyperfine run (both must be installed:
# Debian's hyperfine and qalc). Usage: bench/batch_process.sh [path/to/jcalc]
set -eu
JCALC=${1:-build/default/src/jcalc}
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
command -v qalc >/dev/null || { echo "qalc is not installed" >&2; exit 1; }
hyperfine -N --warmup 5 --runs 50 "$JCALC -e '(3+j4)**0.5'" "qalc '(3+4i)^0.5'"
