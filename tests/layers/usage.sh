#!/usr/bin/env bash
# Fails unless tools/layers.sh and ./check say how to call them for -h and --help, and succeed, and refuse an option
# that they do not know. ./check is run from a folder of its own, where it finds nothing to check with, so that a
# check that starts all the same fails at once.
set -euo pipefail
source=$(dirname "$(readlink -f "$0")")/../..
alone=$(mktemp -d)
trap 'rm -rf "$alone"' EXIT
cp "$source/check" "$alone"

failed=0
# expect STATUS TEXT COMMAND...: fails unless the command exits with that status and what it prints holds the text.
expect() {
    local status=$1 text=$2 output got=0
    shift 2
    output=$("$@" 2>&1 </dev/null) || got=$?
    if ((got != status)) || [[ $output != *"$text"* ]]; then
        echo "$* exited with $got, not $status, or did not say \"$text\": $output" >&2
        failed=1
    fi
}
for option in -h --help; do
    expect 0 "tools/layers.sh --roots" "$source/tools/layers.sh" "$option"
    expect 0 "usage: ./check" "$alone/check" "$option"
done
expect 2 "unknown option --all" "$source/tools/layers.sh" --all
expect 2 "takes no arguments" "$alone/check" --all
expect 2 "takes no arguments" "$alone/check" --help --all
exit "$failed"
