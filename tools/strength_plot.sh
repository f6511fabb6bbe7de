#!/usr/bin/env bash
# The plot of the strength levels: each level's nominal "UCI_Elo" against the
# rating fitted from its games, with 95 % error bars and the line y = x, as
# a PNG. The levels are the players named PREFIX followed by their UCI_Elo
# (e.g. "tessaran-1800"); the other players (the rated engines) are only
# in the fit.
#
#     tools/strength_plot.sh --hold NAME=RATING... GAMES.pgn...
#
# Environment: OUT (the PNG, doc/strength.png), PREFIX (tessaran-), FIT
# (the rating_fit binary, build/release/rating_fit), TITLE. Needs gnuplot
# (Debian: gnuplot-nox).
set -euo pipefail
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
out=${OUT:-$repo/doc/strength.png}
prefix=${PREFIX:-tessaran-}
fit=${FIT:-$repo/build/release/rating_fit}
title=${TITLE:-UCI_Elo against the rating fitted from games}
command -v gnuplot >/dev/null || {
    echo "gnuplot is not installed (Debian package gnuplot-nox)" >&2
    exit 1
}
[ -x "$fit" ] || {
    echo "no rating_fit at $fit (make build first)" >&2
    exit 1
}
data=$(mktemp)
trap 'rm -f "$data"' EXIT
# name,games,points,rating,error,held -> nominal rating error games
"$fit" --csv "$@" | awk -F, -v prefix="$prefix" '
    index($1, prefix) == 1 && substr($1, length(prefix) + 1) ~ /^[0-9]+$/ {
        print substr($1, length(prefix) + 1), $4, $5, $2
    }' | sort -n >"$data"
[ -s "$data" ] || {
    echo "no player named ${prefix}N among the games" >&2
    exit 1
}
low=$(awk 'NR == 1 { print $1 }' "$data")
high=$(awk 'END { print $1 }' "$data")
gnuplot <<PLOT
set terminal png size 800,600 noenhanced
set output "$out"
set title "$title"
set xlabel "UCI_Elo"
set ylabel "fitted rating (95 % error)"
set key left top
set grid
set xrange [$low - 150:$high + 150]
set yrange [$low - 300:$high + 300]
plot x title "y = x" with lines lc rgb "gray", \
     "$data" using 1:2:3 title "level" with yerrorbars pt 7 lc rgb "blue", \
     "$data" using 1:2:(sprintf("%d games", \$4)) title "" with labels offset 5,-1 font ",8"
PLOT
echo "$out: $(wc -l <"$data") levels"
