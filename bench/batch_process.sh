#!/bin/sh
# Whole-process time of the batch calculator beside a general-purpose
# calculator doing the same square root, in one hyperfine run (Debian's
# hyperfine and qalc, both installed by scripts/deps). Both answers are checked
# first: the principal square root of 3+4i is 2+i. hyperfine runs each command
# in a block of its own, so the figures printed last are the medians and minima
# of the two blocks and their ratios (hyperfine's own summary is of means).
# Usage: bench/batch_process.sh [path/to/jcalc]
set -eu
JCALC=${1:-build/default/src/jcalc}
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (scripts/deps)" >&2; exit 1; }
command -v qalc >/dev/null || { echo "qalc is not installed (scripts/deps)" >&2; exit 1; }

ours=$("$JCALC" -e '(3+j4)**0.5')
theirs=$(qalc -t '(3+4i)^0.5')
case "$ours" in *"=2.000 +j1.000 "*) ;; *) echo "jcalc answered: $ours" >&2; exit 1 ;; esac
case "$theirs" in "2.000000000 + 1.000000000i") ;; *) echo "qalc answered: $theirs" >&2; exit 1 ;; esac
echo "jcalc: $ours"
echo "qalc:  $theirs"

json=$(mktemp)
trap 'rm -f "$json"' EXIT
hyperfine -N --warmup 5 --runs 50 --export-json "$json" "$JCALC -e '(3+j4)**0.5'" "qalc -t '(3+4i)^0.5'"
/usr/bin/python3 - "$json" <<'PY'
import json, sys
ours, theirs = json.load(open(sys.argv[1]))["results"]
print("median: jcalc %.2f ms, qalc %.2f ms, qalc/jcalc %.1f" %
      (ours["median"] * 1e3, theirs["median"] * 1e3, theirs["median"] / ours["median"]))
print("least:  jcalc %.2f ms, qalc %.2f ms, qalc/jcalc %.1f" %
      (ours["min"] * 1e3, theirs["min"] * 1e3, theirs["min"] / ours["min"]))
PY
