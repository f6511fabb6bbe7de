// "tessaran tables DIR...": what a user runs after downloading tables. Lists
// every table file of the directories with its pieces, kind, size and
// verdict, as "SyzygyPath" would judge it.
#pragma once

#include <string>
#include <vector>

// Writes the listing; returns the exit code: 1 when a file is damaged, a
// directory cannot be read or none is given, else 0.
int run_tables_command(const std::vector<std::string>& directories);
