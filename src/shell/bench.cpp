#include "shell/bench.h"

#include "shell/line_scanner.h"
#include "support/output.h"

int run_benchmark(const std::string& hash_text, const std::string& threads_text) {
    int hash = parse_int(hash_text);
    if (hash < 4 || hash > 1024) {
        write_error("The hash table size must be between 4 and 1024");
        return 1;
    }
    int threads = parse_int(threads_text);
    if (threads < 1 || threads > 8) {
        write_error("The number of threads must be between 1 and 8");
        return 1;
    }
    // The searches arrive with the search subsystem; until then say so
    // rather than pretend to have run.
    write_error("The benchmark cannot run: searching is not available yet");
    return 1;
}
