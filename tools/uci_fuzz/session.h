// Runs one stream against a fresh engine process and checks what it does:
// no crash, no sanitizer report, answers in time, legal moves, only lines a
// UCI engine may write, and a clean exit.
#pragma once

#include <string>
#include <vector>

#include "uci_fuzz/stream.h"

struct FuzzConfig {
    std::string engine;
    std::string work_dir;
    int ready_ms = 1000;        // "isready" answered within this ...
    int stop_ms = 100;          // ... "stop" within this ...
    int margin_ms = 0;          // ... plus this, and every "go" limit plus this
    int small_search_ms = 3000; // "go depth 1..4" and "go nodes" up to 50000
    int exit_ms = 5000;         // from "quit" or the end of input to the exit
    // Allowed per GB of "Hash" for freeing the table and taking a new one
    // ("ucinewgame" before an "isready" or a "go", every "go"): the system
    // releases the pages the searches touched (a third of a second for a
    // 4096 MB table after a few seconds of search), and the address
    // sanitizer also writes its shadow memory for every byte.
    int table_ms_per_gb = 150;
};

// The slowest answers seen, for the summary.
struct Latencies {
    int ready_ms = 0;
    int stop_ms = 0;
    int past_limit_ms = 0; // "bestmove" after the end of its "go" limit
    int startup_ms = 0;    // process start to banner
    int searches = 0;
    int lines_sent = 0;
};

struct StreamResult {
    bool failed = false;
    std::string kind;   // what failed, in a few words (shrinking keeps it)
    std::string detail; // the line and the circumstances
    Latencies latencies;
};

StreamResult run_stream(const Stream& stream, const FuzzConfig& config);
