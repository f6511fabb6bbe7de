#!/usr/bin/env bash
# Engine against itself in xboard, as a user of the README's xboard command
# meets it: xboard starts polyglot for both engines (-fUCI/-sUCI) in an empty
# working directory (so without a book.bin), on a virtual display (Xvfb), and
# plays a match with xboard's own clock and flag calls. From xboard's debug
# log it prints per game the moves, the lowest clock, the result, and any
# "Failed to start" line (xboard's verdict on an engine line it misreads).
#
#     tools/xboard_games.sh [engine binary] [games] [ponder|noponder]
#
# Defaults: build/release/tessaran, 1 game, noponder. Environment: TC
# (minutes, 1), INC (seconds, 1), LIMIT (seconds a game may take, 1200), KEEP
# (a directory to keep the debug logs and the PGN in), FIRST_OPTIONS (engine
# options xboard sets in the first engine through its options dialog's
# names, e.g. "UCI_LimitStrength=1,UCI_Elo=1500"; the "setoption" lines
# polyglot then sends are printed). Needs xboard, polyglot
# and Xvfb (Debian: xboard polyglot xvfb, with --no-install-recommends);
# without them it says so and exits 0. A manual check, not part of the tests.
set -uo pipefail

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
engine=$(realpath "${1:-$repo/build/release/tessaran}")
games=${2:-1}
ponder=${3:-noponder}
tc=${TC:-1}
inc=${INC:-1}
limit=${LIMIT:-1200}
export PATH=$PATH:/usr/games
for tool in xboard polyglot Xvfb; do
    command -v "$tool" >/dev/null || {
        echo "xboard_games: skipped, $tool is not installed"
        exit 0
    }
done
[ -x "$engine" ] || {
    echo "no engine at $engine (make build first)" >&2
    exit 1
}
case $ponder in
ponder) ponder_flag=-ponder ;;
noponder) ponder_flag=-xponder ;;
*)
    echo "the third argument is ponder or noponder" >&2
    exit 1
    ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/xboard_games.XXXXXX")
mkdir "$work/enginedir"
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    if [ -n "${KEEP:-}" ]; then
        mkdir -p "$KEEP" && cp "$work"/game*.debug "$work"/games.pgn "$work"/xboard.out "$KEEP"/ 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

first_options=()
[ -n "${FIRST_OPTIONS:-}" ] && first_options=(-firstOptions "$FIRST_OPTIONS")
DISPLAY=:$display xboard -fUCI -fcp "$engine" -fd "$work/enginedir" "${first_options[@]}" \
    -sUCI -scp "$engine" -sd "$work/enginedir" -tc "$tc" -inc "$inc" -mg "$games" "$ponder_flag" -autoflag -xexit \
    -debug -nameOfDebugFile "$work/game%d.debug" -sgf "$work/games.pgn" >"$work/xboard.out" 2>&1 &
xboard=$!
start=$SECONDS
while kill -0 "$xboard" 2>/dev/null && ((SECONDS - start < limit * games)); do sleep 1; done
if kill -0 "$xboard" 2>/dev/null; then
    echo "xboard_games: the match did not end within $((limit * games)) s: stopped"
    # xboard, its polyglot adapters and their engines, by process id.
    mapfile -t adapters < <(pgrep -P "$xboard")
    mapfile -t engines < <(for p in "${adapters[@]}"; do pgrep -P "$p"; done)
    kill "$xboard" "${adapters[@]}" "${engines[@]}" 2>/dev/null
    status=1
else
    wait "$xboard"
    status=0
fi
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null

echo "xboard $(xboard --version 2>/dev/null | awk '{print $3; exit}'), $(polyglot -h 2>&1 | awk '/PolyGlot/ {print $1, $2; exit}')," \
    "$(awk -F'"' '/feature myname=/ {print $2; exit}' "$work"/game*.debug 2>/dev/null); ${tc} min + ${inc} s, $ponder"
# xboard numbers the games' logs by its own count; the literal "game%d" is
# the start-up before the first game.
n=0
while read -r log; do
    [ -e "$log" ] || continue
    n=$((n + 1))
    # The clock at each move is the time xboard last sent that engine less
    # the milliseconds until its move arrived.
    awk -v name="game $n" '
        function engine() { return $0 ~ /^[0-9]+ .first / ? "first" : "second" }
        /^[0-9]+ >(first |second): time -?[0-9]+$/ { who = engine(); sent[who] = $1; clock[who] = $NF * 10
            if (low_sent == "" || clock[who] < low_sent) low_sent = clock[who] }
        /^[0-9]+ <(first |second): move / { plies++; who = engine()
            if (who in sent) { left = clock[who] - ($1 - sent[who]); if (low == "" || left < low) low = left; delete sent[who] } }
        /^[0-9]+ >first : result / { result = substr($0, index($0, "result ") + 7) }
        END { if (plies == 0) { printf "%s: no move, result %s\n", name, result == "" ? "none" : result; exit }
              printf "%s: %d moves (%d plies), lowest clock %.2f s at a move (%.2f s sent), result %s\n",
                     name, (plies + 1) / 2, plies, low / 1000, low_sent / 1000, result == "" ? "none" : result }
    ' "$log"
done < <(printf '%s\n' "$work"/game[0-9]*.debug | sort -V)
if [ -n "${FIRST_OPTIONS:-}" ]; then
    echo "the first engine was sent:"
    grep -h "setoption name" "$work"/game*.debug | grep -v "^.*second" | sed 's/^[0-9]* *//' | sort -u
fi
if grep -h "Failed to start" "$work/xboard.out"; then
    status=1
fi
exit $status
