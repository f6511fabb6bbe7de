#!/usr/bin/env bash
# Prints why the tests of the last ctest run in BUILD_DIR were skipped, one
# reason a line with the tests it skipped: ctest itself shows the reasons
# only with -V. Nothing when none was skipped.
#
#     tools/skip_reasons.sh BUILD_DIR
set -euo pipefail
log="${1:?usage: tools/skip_reasons.sh BUILD_DIR}/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
# GoogleTest writes "FILE:LINE: Skipped" and the message on the next line;
# the scripts write "skipped: REASON".
awk '
    /^[0-9]+\/[0-9]+ Test: / { test = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", test); sub(/  # .*/, "", test); next }
    pending { reason = $0; pending = 0 }
    /: Skipped$/ { pending = 1; next }
    /^skipped: / { reason = substr($0, 10) }
    reason != "" && test != "" {
        if (!(reason in tests)) order[++n] = reason
        tests[reason] = tests[reason] (tests[reason] == "" ? "" : ", ") test
        reason = ""
    }
    END {
        if (n == 0) exit
        print "Skipped, and why:"
        for (i = 1; i <= n; i++) printf "  %s\n    (%s)\n", order[i], tests[order[i]]
    }
' "$log"
