// Where the tests find Syzygy tables: the directory named by the environment
// variable TESSARAN_SYZYGY_PATH, else ../shared/data/syzygy beside the
// checkout. The repository holds no table files. A test that needs them
// skips, saying why, where there are none or the build cannot read them;
// with TESSARAN_REQUIRE_SYZYGY set (as CI sets it) it fails instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tablebase/probe.h"

inline std::string syzygy_test_directory() {
    const char* named = std::getenv("TESSARAN_SYZYGY_PATH");
    const std::string directory =
        named && *named ? std::string(named) : std::string(TESSARAN_SOURCE_DIR) + "/../shared/data/syzygy";
    struct stat st;
    const std::string probe = directory + "/KQvK.rtbw";
    return stat(probe.c_str(), &st) == 0 ? directory : std::string();
}

// Opens a test that needs the tables: SYZYGY_TABLES_OR_SKIP(tables); then names their directory.
#define SYZYGY_TABLES_OR_SKIP(directory)                                                                               \
    const std::string directory = syzygy_test_directory();                                                             \
    if (!tablebase_support() || directory.empty()) {                                                                   \
        if (std::getenv("TESSARAN_REQUIRE_SYZYGY"))                                                                    \
            FAIL() << "Syzygy tables are required here: " << (tablebase_support() ? "none found" : "no Fathom");       \
        GTEST_SKIP() << (tablebase_support() ? "no Syzygy tables: set TESSARAN_SYZYGY_PATH to a directory of them, "   \
                                               "or put them in ../shared/data/syzygy beside the checkout"              \
                                             : "built without the Fathom library (Debian package libfathom-dev)");     \
    }

// One position of endgame.epd with its true result and distance to zeroing.
struct EndgamePosition {
    std::string fen;
    int wdl; // for the side to move: 2 win, 1 cursed win, 0 draw, -1 blessed loss, -2 loss
    int dtz;
};

inline std::vector<EndgamePosition> endgame_positions(const std::string& directory) {
    std::vector<EndgamePosition> positions;
    std::ifstream in(directory + "/endgame.epd");
    for (std::string line; std::getline(in, line);) {
        const size_t fields = line.find(" wdl_table");
        const size_t wdl = line.find("; wdl ");
        const size_t dtz = line.find("; dtz ");
        if (fields == std::string::npos || wdl == std::string::npos || dtz == std::string::npos)
            continue;
        positions.push_back(
            {line.substr(0, fields) + " 0 1", std::atoi(line.c_str() + wdl + 6), std::atoi(line.c_str() + dtz + 6)});
    }
    return positions;
}
