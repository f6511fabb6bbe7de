#!/usr/bin/env bash
# Runs the Windows engine under wine for a match runner or GUI on Linux:
#
#     fastchess -engine cmd=tools/wine_engine.sh args=build/windows/tessaran.exe ...
#
# As a Windows console program it ends its lines with CR LF; a runner on
# Windows reads them in text mode and sees plain lines, but one on Linux may
# take the CR for part of the last word ("bestmove e2e4\r" is no move). This
# passes every line on at once without the CR, as the Windows runner would
# see it. WINE names wine's program (default wine64, or Debian's
# /usr/lib/wine/wine64); wine's own debugging lines are kept off.
set -euo pipefail
wine=${WINE:-$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || command -v wine)}
export WINEDEBUG=${WINEDEBUG:--all}
exec > >(exec sed -u 's/\r$//')
exec "$wine" "$@"
