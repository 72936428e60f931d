#!/usr/bin/env bash
# The regression run of one fuzz target, the same on every run of a commit:
#   fuzz/regression.sh TARGET CORPUS RUNS FINDINGS
# First every input in CORPUS (the seeds and every crash input kept with its
# fix) by itself, so that a failure names its file; then RUNS runs from a
# fixed seed, starting from CORPUS. Inputs that run finds go to a scratch
# folder, dropped afterwards, so that the next run starts from the same
# corpus; a crash input it finds is kept in FINDINGS.
set -euo pipefail
target=${1:?the fuzz target}
corpus=${2:?the corpus folder}
runs=${3:?the number of runs}
findings=${4:?the folder for crash inputs}

# A broken rule or a sanitizer's report ends the run as a failure; UBSan
# alone would report and go on.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

rm -rf "$findings"
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed() {
  echo "FAIL: $1" >&2
  echo "The input that failed is in $findings; once the fault is fixed, keep it in $corpus so that every run tries it again." >&2
  exit 1
}

inputs=()
if [[ -d "$corpus" ]]; then
  while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$corpus" -type f -print0 | sort -z)
fi
if ((${#inputs[@]})); then
  "$target" -artifact_prefix="$findings/" "${inputs[@]}" >"$scratch/replay.log" 2>&1 || {
    cat "$scratch/replay.log" >&2
    failed "an input of $corpus fails (the last 'Running:' line above names it)"
  }
fi
echo "${#inputs[@]} saved inputs replayed."

# The same seed alone does not make the same run: the values that compares
# see (pointers among them) steer the mutations, and addresses differ from
# run to run. So compares do not steer (-use_cmp=0), the addresses stay put
# (setarch -R, where the system allows it) and the corpus is read once.
same_addresses=(setarch -R)
if ! setarch -R true 2>/dev/null; then
  echo "Address randomisation cannot be turned off here: the runs may differ." >&2
  same_addresses=()
fi
mkdir "$scratch/new"
"${same_addresses[@]}" "$target" -seed=1 -runs="$runs" -use_cmp=0 -reload=0 -timeout=60 \
  -print_final_stats=1 -artifact_prefix="$findings/" \
  "$scratch/new" ${inputs[@]+"$corpus"} >"$scratch/fuzz.log" 2>&1 || {
  cat "$scratch/fuzz.log" >&2
  failed "$runs runs from seed 1 found a fault"
}
grep -E '^stat::(number_of_executed_units|new_units_added):' "$scratch/fuzz.log" || true
echo "$runs runs from seed 1: no fault."
