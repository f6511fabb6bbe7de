// What every build's tables share, with or without the Fathom library.
#include "tablebase/probe.h"

bool names_no_tablebases(const std::string& path) { return path.empty() || path == "<empty>"; }

int tablebase_win_rank(bool fifty_move_rule) { return fifty_move_rule ? 900 : 1; }
