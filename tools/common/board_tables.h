// The tables a Board and its evaluation need, built by the engine's own
// start-up stages, so the signature keys equal the engine's. Shared by the
// tests, the developer tools and the micro-benchmarks; safe to call twice.
#pragma once

#include <mutex>

#include "board/start_up.h"
#include "eval/start_up.h"
#include "shell/settings.h"

inline void init_board_tables() {
    static std::once_flag once;
    std::call_once(once, [] {
        start_board();
        start_evaluation(0, read_eval_options());
    });
}
