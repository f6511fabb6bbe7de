// The tablebase functions of a build without the Fathom library: no table is
// ever loaded, and setting a path says so.
#include "tablebase/probe.h"

bool tablebase_support() { return false; }

int tablebase_pieces() { return 0; }

std::vector<std::string> load_tablebases(const std::string& path) {
    if (names_no_tablebases(path))
        return {};
#if defined(__EMSCRIPTEN__)
    return {"Syzygy tables are not supported by the web engines; they are a feature of the native engine"};
#else
    return {"Syzygy tables are not supported by this build of the engine (it was built without the Fathom library)"};
#endif
}

bool probe_wdl(const Board&, TablebaseResult&) { return false; }

bool probe_dtz(const Board&, int, TablebaseResult&, int&) { return false; }

bool rank_root_moves(const Board&, const TablebaseRootQuery&, const Move*, int, int*) { return false; }
