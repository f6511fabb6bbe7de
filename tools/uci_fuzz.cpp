// uci_fuzz: drives the real engine binary with generated UCI streams (well-formed
// commands mixed with cut, reordered, case-changed and garbage ones, extreme
// numbers, broken FENs, huge move lists, every option at and beyond its
// limits, awkward book and log files, "stop", "ponderhit", "isready" and
// "quit" at random moments) and checks every answer: no crash, no sanitizer
// report, no hang, legal moves, only UCI lines and documented messages, exit
// code 0. A failing stream is shrunk to the shortest one that still fails and
// printed with its seed. Exit code 0 when every stream passed, 1 otherwise,
// 2 on bad arguments; --help lists the options.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "board/bitboard.h"
#include "board/board.h"
#include "common/board_tables.h"
#include "common/engine_process.h"
#include "eval/psq.h"
#include "support/output.h"
#include "support/random.h"
#include "uci_fuzz/session.h"
#include "uci_fuzz/stream.h"

namespace {

using Clock = std::chrono::steady_clock;

// config is what run_stream() gets, the same for each run, so a shrunk stream is judged by the
// same limits as the full one. The other fields steer this tool alone: a replay file takes the
// place of the generated streams, and a positive minutes overrides streams.
struct Settings {
    uint64_t seed = 1;
    int streams = 100;
    double minutes = 0; // run until this much time has passed (instead of a stream count)
    int shrink_runs = 150;
    std::string replay;
    bool print_only = false;
    bool verbose = false;
    FuzzConfig config;
};

constexpr const char* usage_text =
    "Usage: uci_fuzz [options]\n"
    "  --seed N           first stream seed (1); stream k uses seed N+k\n"
    "  --streams N        streams to run (100)\n"
    "  --minutes M        run new streams until M minutes have passed (instead of --streams)\n"
    "  --engine PATH      the engine (default: build/asan/tessaran when built, else the one beside this tool)\n"
    "  --margin MS        added to every time limit below (400)\n"
    "  --ready-ms MS      \"isready\" answered within this (1000)\n"
    "  --stop-ms MS       \"stop\" answered within this (100)\n"
    "  --table-ms-per-gb MS  allowed per GB of Hash for renewing the table (150; the sanitizer\n"
    "                     build needs about 1000: its shadow memory follows every byte)\n"
    "  --shrink-runs N    runs spent shrinking a failing stream (150)\n"
    "  --print            print the streams instead of running them\n"
    "  --replay FILE      run the stream saved in FILE (as printed on a failure)\n"
    "  --verbose          one line per stream\n";

// A failed stat() of whatever cause, such as a missing directory on the way, counts as absent; a
// directory counts as present.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Overwrites the defaults already in s and returns false for an unknown option or when the check
// at the end fails; main() then prints the usage and exits with 2.
bool parse_arguments(int argc, char** argv, Settings& s) {
    s.config.margin_ms = 400;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        // Steps i on to the option's value, so that the loop does not take the value for an
        // option. An option at the very end gets "", which the number parsers turn into 0: a final
        // "--streams" fails the check below, a final "--shrink-runs" switches shrinking off.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--seed")
            s.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--streams")
            s.streams = std::atoi(value().c_str());
        else if (a == "--minutes")
            s.minutes = std::atof(value().c_str());
        else if (a == "--engine")
            s.config.engine = value();
        else if (a == "--margin")
            s.config.margin_ms = std::atoi(value().c_str());
        else if (a == "--ready-ms")
            s.config.ready_ms = std::atoi(value().c_str());
        else if (a == "--stop-ms")
            s.config.stop_ms = std::atoi(value().c_str());
        else if (a == "--table-ms-per-gb")
            s.config.table_ms_per_gb = std::atoi(value().c_str());
        else if (a == "--shrink-runs")
            s.shrink_runs = std::atoi(value().c_str());
        else if (a == "--print")
            s.print_only = true;
        else if (a == "--replay")
            s.replay = value();
        else if (a == "--verbose")
            s.verbose = true;
        else
            return false;
    }
    // Chosen after the loop, so that --engine wins wherever it stands among the arguments.
    if (s.config.engine.empty()) {
        // The sanitizer build finds what a plain build only sometimes shows.
        const std::string asan = std::string(TESSARAN_TOOLS_DIR) + "/../asan/tessaran";
        s.config.engine = exists(asan) ? asan : std::string(TESSARAN_BINARY);
    }
    char resolved[4096];
    // An absolute path names the same file from whatever directory it is used, and the engine gets
    // a work directory of its own. When realpath() fails, the text stays as given.
    if (realpath(s.config.engine.c_str(), resolved))
        s.config.engine = resolved;
    // streams must be positive even when --minutes decides; the default of 100 satisfies that.
    // Zero shrink runs are allowed: report_failure() then keeps the full stream.
    return s.streams > 0 && s.config.margin_ms >= 0 && s.shrink_runs >= 0;
}

// ---- Saved streams ---------------------------------------------------------------

std::string unescape(const std::string& text) {
    // Turns each \xNN back into its byte. In the six characters a\x09b the backslash stands at 1,
    // the digits "09" give a tab, and i moves on to 4, so the loop goes on with "b". An escape cut
    // short at the end of the text is copied as it stands.
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += char(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else
            out += text[i];
    }
    return out;
}

// Appends one step per line to stream. Lines of no known form are skipped, among them the "# seed"
// headings of --print. False means only that the file could not be opened.
bool load_stream(const std::string& path, Stream& stream) {
    std::ifstream in(path);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("send ", 0) == 0)
            stream.push_back({Step::Send, unescape(line.substr(5)), 0, 0});
        else if (line.rfind("split ", 0) == 0) { // split BYTES MS LINE
            std::istringstream fields(line.substr(6));
            size_t split = 0;
            int ms = 0;
            fields >> split >> ms;
            // Takes just the one space after MS, so that spaces at the start of the sent line
            // survive: "split 3 20  go" gives 3 bytes, 20 ms and the text " go".
            fields.get();
            std::string rest;
            std::getline(fields, rest);
            stream.push_back({Step::Send, unescape(rest), ms, split});
        } else if (line.rfind("wait ", 0) == 0)
            stream.push_back({Step::Wait, "", std::atoi(line.c_str() + 5), 0});
        else if (line == "close")
            stream.push_back({Step::Close, "", 0, 0});
    }
    return true;
}

// The name depends on the seed alone, so a later failure with the same seed overwrites the file. A
// file that cannot be opened gives "", and report_failure() then leaves out the replay hint.
std::string save_stream(const Stream& stream, uint64_t seed) {
    const std::string path = "/tmp/uci_fuzz-seed-" + std::to_string(seed) + ".txt";
    std::ofstream out(path);
    for (const Step& step : stream)
        out << step_text(step, true) << "\n";
    return out ? path : "";
}

// ---- Shrinking -------------------------------------------------------------------

// Removes runs of steps, halving their length, as long as the same kind of
// failure remains.
Stream shrink(const Stream& failing, const std::string& kind, const Settings& s) {
    Stream best = failing;
    int runs = 0;
    // With 8 steps the first pass tries to drop steps 0 to 3, then 4 to 7. A length is tried again
    // from the front as long as a pass removed something, since steps that were needed before may
    // now be superfluous. After a fruitless pass with single steps chunk becomes 0 and the loop
    // ends; a stream of one step is returned as it is.
    for (size_t chunk = best.size() / 2; chunk >= 1 && runs < s.shrink_runs;) {
        bool removed = false;
        for (size_t start = 0; start < best.size() && runs < s.shrink_runs;) {
            Stream candidate(best.begin(), best.begin() + long(start));
            candidate.insert(candidate.end(), best.begin() + long(std::min(best.size(), start + chunk)), best.end());
            // Each candidate costs a full run of the engine, so the budget is checked in both
            // loops.
            runs++;
            const StreamResult r = run_stream(candidate, s.config);
            // Only the kind is compared, as the detail holds times and lines that differ from run
            // to run. A candidate that fails in another way is dropped, or the search would drift
            // to a different fault.
            if (r.failed && r.kind == kind) {
                best = candidate;
                removed = true;
            } else
                start += chunk;
        }
        if (!removed)
            chunk /= 2;
    }
    return best;
}

// ---- Figures -----------------------------------------------------------------------

struct Totals {
    int streams = 0;
    int failures = 0;
    long long lines = 0, searches = 0;
    // add() keeps the four times at their maximum here, while the numbers of lines and searches
    // are summed in the fields above.
    Latencies worst;
    std::map<std::string, int> kinds;
};

// Takes in the figures of one stream. Failures are counted by main(), and the runs made while
// shrinking do not pass through here, so they leave the totals alone.
void add(Totals& t, const StreamResult& r) {
    t.streams++;
    t.lines += r.latencies.lines_sent;
    t.searches += r.latencies.searches;
    t.worst.ready_ms = std::max(t.worst.ready_ms, r.latencies.ready_ms);
    t.worst.stop_ms = std::max(t.worst.stop_ms, r.latencies.stop_ms);
    t.worst.past_limit_ms = std::max(t.worst.past_limit_ms, r.latencies.past_limit_ms);
    t.worst.startup_ms = std::max(t.worst.startup_ms, r.latencies.startup_ms);
}

void report_failure(uint64_t seed, const Stream& stream, const StreamResult& r, const Settings& s) {
    std::printf("FAILED seed %llu: %s\n  %s\n", (unsigned long long)seed, r.kind.c_str(), r.detail.c_str());
    // Shrinking may take many runs; the flush shows the failure before they start.
    std::fflush(stdout);
    const Stream small = s.shrink_runs ? shrink(stream, r.kind, s) : stream;
    std::printf("  shortest failing stream (%zu of %zu steps):\n", small.size(), stream.size());
    for (const Step& step : small)
        std::printf("    %s\n", step_text(step).c_str());
    const std::string saved = save_stream(small, seed);
    // The seed generates the full stream anew, while the saved file replays the shrunk one.
    std::printf("  again: uci_fuzz --engine %s --seed %llu --streams 1", s.config.engine.c_str(),
                (unsigned long long)seed);
    if (!saved.empty())
        std::printf("   (shrunk: --replay %s)", saved.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Settings s;
    // Help that was asked for goes to standard output with exit code 0; the same text after bad
    // arguments goes to standard error with exit code 2.
    const bool help = argc == 2 && std::string(argv[1]) == "--help";
    if (help || !parse_arguments(argc, argv, s)) {
        std::fputs(usage_text, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    // The board code checks moves and positions here as in the engine; its
    // messages (a rejected FEN) are the engine's business, not the tool's.
    init_board_tables();
    set_output_sink([](const std::string&) {});

    // The generator takes these files as input and the engine works in their directory, so they
    // have to exist until the last stream, shrinking included, is done.
    FuzzFiles files = make_fuzz_files();
    if (files.dir.empty()) {
        std::fprintf(stderr, "uci_fuzz: no scratch directory\n");
        return 1;
    }
    s.config.work_dir = files.dir;

    // No engine is started here. The seeds are numbered as in the loop below, so stream k printed
    // here belongs to the same seed as stream k of a run.
    if (s.print_only) {
        for (int k = 0; k < s.streams; k++) {
            std::printf("# seed %llu\n", (unsigned long long)(s.seed + uint64_t(k)));
            for (const Step& step : generate_stream(s.seed + uint64_t(k), files))
                std::printf("%s\n", step_text(step).c_str());
        }
        remove_fuzz_files(files);
        return 0;
    }

    std::printf("uci_fuzz: engine %s\n", s.config.engine.c_str());
    std::printf("limits: isready %d ms, stop %d ms, \"go depth 1..4\"/\"nodes <= 50000\" %d ms, each plus a margin "
                "of %d ms (also added to every go limit); renewing the hash table %d ms per GB\n",
                s.config.ready_ms, s.config.stop_ms, s.config.small_search_ms, s.config.margin_ms,
                s.config.table_ms_per_gb);
    std::fflush(stdout);
    Totals totals;
    const Clock::time_point start = Clock::now();
    auto elapsed_minutes = [&] { return std::chrono::duration<double>(Clock::now() - start).count() / 60; };

    if (!s.replay.empty()) {
        Stream stream;
        if (!load_stream(s.replay, stream)) {
            std::fprintf(stderr, "uci_fuzz: cannot read %s\n", s.replay.c_str());
            return 2;
        }
        const StreamResult r = run_stream(stream, s.config);
        add(totals, r);
        if (r.failed) {
            totals.failures++;
            std::printf("FAILED: %s\n  %s\n", r.kind.c_str(), r.detail.c_str());
        }
    } else {
        for (uint64_t k = 0;; k++) {
            // Asked only between streams: a stream that has begun is finished, and shrunk if it
            // fails, even when the minutes are over. With --minutes the number of streams has no
            // limit.
            if (s.minutes > 0 ? elapsed_minutes() >= s.minutes : k >= uint64_t(s.streams))
                break;
            const uint64_t seed = s.seed + k;
            const Stream stream = generate_stream(seed, files);
            const StreamResult r = run_stream(stream, s.config);
            add(totals, r);
            if (s.verbose)
                std::printf("seed %llu: %zu steps, %s\n", (unsigned long long)seed, stream.size(),
                            r.failed ? r.kind.c_str() : "ok");
            // The increment below yields the count before this failure, so it is 0 just for the
            // first of its kind.
            if (r.failed) {
                totals.failures++;
                // Each kind of failure is shrunk once; later ones are only counted.
                if (totals.kinds[r.kind]++ == 0)
                    report_failure(seed, stream, r, s);
                else
                    std::printf("FAILED seed %llu: %s (again)\n", (unsigned long long)seed, r.kind.c_str());
            }
            std::fflush(stdout);
        }
    }
    remove_fuzz_files(files);

    // The last seed is first plus count minus 1: seed 1 with 100 streams prints 1..100.
    std::printf("\nstreams %d (seeds %llu..%llu), lines sent %lld, searches %lld, %.1f minutes\n", totals.streams,
                (unsigned long long)s.seed, (unsigned long long)(s.seed + uint64_t(totals.streams) - 1), totals.lines,
                totals.searches, elapsed_minutes());
    std::printf("slowest answers: readyok %d ms after isready, bestmove %d ms after stop, %d ms after its go limit; "
                "start-up %d ms\n",
                totals.worst.ready_ms, totals.worst.stop_ms, totals.worst.past_limit_ms, totals.worst.startup_ms);
    std::printf("failures %d\n%s\n", totals.failures, totals.failures ? "FAILED" : "OK");
    return totals.failures ? 1 : 0;
}
