#!/usr/bin/env bash
# Writes the engine's built-in table of the standard Syzygy tables' checksums
# (src/tablebase/checksums.cpp) from the published lists, one line
# "NAME: 32 hex digits" each, and tools/table_checksums/other_values.txt:
#
#     tools/table_checksums.sh ../shared/data/syzygy-checksums > src/tablebase/checksums.cpp
#
# The entries are sorted by name (byte order), as the lookup's binary search
# needs; a name may have more than one value.
set -euo pipefail
lists=${1:?usage: tools/table_checksums.sh DIRECTORY-OF-CHECKSUM-LISTS}
others="$(dirname "$0")/table_checksums/other_values.txt"
shopt -s nullglob
files=("$lists"/*.txt)
if [ ${#files[@]} -eq 0 ]; then
    echo "no checksum lists (*.txt) in $lists" >&2
    exit 1
fi
entries=$(cat "${files[@]}" "$others" | grep -E '^K[KQRBNP]*v[KQRBNP]*\.rtb[wz]: [0-9a-f]{32}$' | LC_ALL=C sort -u)
published=$(cat "${files[@]}" | grep -cE '^K[KQRBNP]*v[KQRBNP]*\.rtb[wz]: [0-9a-f]{32}$')
cat <<HEAD
// The checksums of the standard Syzygy tables, written by tools/table_checksums.sh:
//
//     tools/table_checksums.sh ../shared/data/syzygy-checksums > src/tablebase/checksums.cpp
//
// $published values as the generator's authors published them (3 to 7 pieces), and the
// few of tools/table_checksums/other_values.txt; sorted by name.
#include "tablebase/checksums.h"

// One entry a line, so that a line here is a line of the lists.
// clang-format off
const TableChecksum table_checksums[] = {
HEAD
echo "$entries" | awk -F': ' '{ printf "    {\"%s\", \"%s\"},\n", $1, $2 }'
cat <<TAIL
};
// clang-format on

const int table_checksum_count = int(sizeof(table_checksums) / sizeof(table_checksums[0]));
TAIL
