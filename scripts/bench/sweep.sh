#!/usr/bin/env bash
# Converts every PDF of a list with sweep_convert, in parallel, and extracts
# each one's text with `mutool draw -F txt` for sweep_report.py.
#
#   scripts/bench/sweep.sh BINDIR LIST OUTDIR [text|picture|both]
#
# LIST holds absolute paths, one a line. OUTDIR gets results.tsv (one
# sweep_convert line per file and mode; a run past the time limit reads
# "timeout", one killed "killed", one that died "crash:<signal>") and runs/N/ per file (N is the
# file's number in OUTDIR/list): mutool.txt, mutool.err, the books text/book.epub and
# picture/book.epub, and tmp/ (TMPDIR of the run, where its log stays).
# Environment: SWEEP_JOBS (6), SWEEP_SECONDS (120), SWEEP_MEMORY_KIB
# (virtual memory limit of a run, 8 GiB).
set -euo pipefail
if [[ $# -lt 3 ]]; then
    echo "usage: sweep.sh BINDIR LIST OUTDIR [text|picture|both]" >&2
    exit 2
fi
bindir=$(realpath "$1")
list=$(realpath "$2")
out=$(realpath -m "$3")
modes=${4:-both}
[[ $modes == both ]] && modes="text picture"
export SWEEP_BIN=$bindir/sweep_convert SWEEP_OUT=$out SWEEP_MODES=$modes
export SWEEP_SECONDS=${SWEEP_SECONDS:-120} SWEEP_MEMORY_KIB=${SWEEP_MEMORY_KIB:-8388608}
mkdir -p "$out/runs"
# OUTDIR/list numbers the files; a later sweep into the same OUTDIR (another
# mode, or a sub-list) adds its new files at the end and keeps the numbers.
touch "$out/list"
awk -v known="$out/list" 'FILENAME == known { seen[$0] = 1; next } !($0 in seen) { print; seen[$0] = 1 }' "$out/list" "$list" >>"$out/list"

# One file: its number in the list and its path.
sweep_one()
{
    local n=$1 pdf=$2 dir=$SWEEP_OUT/runs/$1 mode rc line
    mkdir -p "$dir/tmp"
    if [[ ! -e $dir/mutool.rc ]]; then
        rc=0
        timeout -k 5 "$SWEEP_SECONDS" mutool draw -q -F txt -o "$dir/mutool.txt" "$pdf" 2>"$dir/mutool.err" >/dev/null || rc=$?
        echo "$rc" >"$dir/mutool.rc"
    fi
    for mode in $SWEEP_MODES; do
        rc=0
        line=$(ulimit -v "$SWEEP_MEMORY_KIB"; TMPDIR=$dir/tmp timeout -k 5 "$SWEEP_SECONDS" \
               "$SWEEP_BIN" "$mode" "$pdf" "$dir/$mode" 2>"$dir/$mode.err") || rc=$?
        if [[ $rc -eq 124 || $rc -eq 137 ]]; then
            # 137: killed after the time limit, or by the system (memory).
            line=$(printf '%s\t%s\t%s\t-\t0\t%s\t0\t-' "$pdf" "$mode" \
                   "$([[ $rc -eq 124 ]] && echo timeout || echo killed)" "$SWEEP_SECONDS")
        elif [[ $rc -ne 0 || -z $line ]]; then
            line=$(printf '%s\t%s\tcrash:%s\t-\t0\t0\t0\t-' "$pdf" "$mode" "$([[ $rc -gt 128 ]] && kill -l $((rc - 128)) || echo "exit $rc")")
        fi
        printf '%s\n' "$line" >"$dir/$mode.tsv"
    done
}
export -f sweep_one

awk -v known="$out/list" 'FILENAME == known { number[$0] = FNR; next } { printf "%d\t%s\n", number[$0], $0 }' "$out/list" "$list" |
    tr '\t\n' '\0\0' | xargs -0 -n 2 -P "${SWEEP_JOBS:-6}" bash -c 'sweep_one "$1" "$2"' _
for mode in text picture; do
    find "$out/runs" -name "$mode.tsv" -exec cat {} +
done >"$out/results.tsv"
echo "$(wc -l <"$out/results.tsv") runs in $out/results.tsv"
