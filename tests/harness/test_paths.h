// Where the tests find the developer tools built next to the engine and the
// committed test data.
#pragma once

#include <string>

// Path of a developer tool built next to the engine (e.g. "perft").
inline std::string tool_path(const std::string& name) { return std::string(TESSARAN_TOOLS_DIR) + "/" + name; }
// Path of a file of the committed test data (tests/data).
inline std::string test_data_path(const std::string& name) { return std::string(TESSARAN_TEST_DATA) + "/" + name; }
