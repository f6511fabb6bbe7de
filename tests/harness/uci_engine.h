// The engine binary started for a protocol test, its banner already read.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_process.h"

struct UciEngine : EngineProcess {
    explicit UciEngine(const std::string& working_dir = "") : EngineProcess({}, "", working_dir) {
        auto banner = read_line();
        EXPECT_TRUE(banner && banner->rfind("Tessaran 2.2 MV.  ", 0) == 0) << (banner ? *banner : "<none>");
    }

    // Every line up to and including "bestmove"; empty when none arrives in time.
    std::vector<std::string> until_bestmove(int timeout_ms = 60000) {
        std::vector<std::string> seen;
        if (!read_until_prefix("bestmove", timeout_ms, &seen))
            return {};
        return seen;
    }
};
