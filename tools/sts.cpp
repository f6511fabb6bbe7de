// sts: the Strategic Test Suite (STS 1-15) at a fixed time per position. The
// engine (by default the one beside this tool) searches each position for
// the given time and scores the points the suite gives its move (10 for the
// best move, fewer for the others listed, 0 for any other). Prints the
// points per theme and the total of the 15,000, for comparing runs side by
// side: one thread against several, one design or build against another.
//
//     sts [--engine PATH] [--ms 200] [--jobs N] [--count N] [--option NAME=VALUE]... [SUITE.epd]
//
// --jobs runs N engines at once, each on its own share of the positions
// (for one-thread runs on a machine with cores to spare). The suite
// defaults to ../shared/data/sts/sts.epd beside the checkout. Every position
// starts on an empty hash ("ucinewgame"), so that the order of the positions
// and their sharing among the engines do not change the result.
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/engine_process.h"
#include "support/text.h"

namespace {

struct Position {
    std::string fen;
    std::string theme;              // e.g. "Undermine"
    std::vector<std::string> moves; // the scored moves in coordinate notation (c9)
    std::vector<int> points;        // their points (c8)
};

struct Settings {
    std::string engine;
    int ms = 200;
    int jobs = 1;
    int count = 0; // 0: every position
    std::vector<std::pair<std::string, std::string>> options;
    std::string suite;
};

// The text between the quotes after `key`, e.g. c9 "f4f5 d4e5" gives "f4f5 d4e5".
std::string quoted(const std::string& line, const std::string& key) {
    size_t at = line.find(" " + key + " \"");
    if (at == std::string::npos)
        return "";
    size_t from = at + key.size() + 3;
    size_t to = line.find('"', from);
    return to == std::string::npos ? "" : line.substr(from, to - from);
}

bool read_suite(const std::string& path, std::vector<Position>& suite) {
    std::ifstream in(path);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> w = words_of(line);
        if (w.size() < 4)
            continue;
        Position p;
        p.fen = w[0] + " " + w[1] + " " + w[2] + " " + w[3];
        // "STS(v1.0) Undermine.001": the theme is the word before the number.
        std::string id = quoted(line, "id");
        size_t space = id.find(' '), dot = id.rfind('.');
        p.theme = space != std::string::npos && dot != std::string::npos && dot > space
                      ? id.substr(space + 1, dot - space - 1)
                      : id;
        p.moves = words_of(quoted(line, "c9"));
        for (const std::string& n : words_of(quoted(line, "c8")))
            p.points.push_back(std::stoi(n));
        if (p.moves.size() != p.points.size() || p.moves.empty())
            return false;
        suite.push_back(p);
    }
    return !suite.empty();
}

int points_for(const Position& p, const std::string& move) {
    for (size_t i = 0; i < p.moves.size(); i++)
        if (p.moves[i] == move)
            return p.points[i];
    return 0;
}

// One engine's share of the suite: positions first, first + step, ...
// Writes the points of each into `points` (-1 where the engine failed).
void run_share(const Settings& s, const std::vector<Position>& suite, size_t first, size_t step,
               std::vector<int>& points) {
    EngineProcess engine({}, s.engine);
    engine.send("uci");
    if (!engine.read_until_prefix("uciok"))
        return;
    // The engine's own moves, not a book's, are what is measured.
    engine.send("setoption name OwnBook value false");
    for (const auto& [name, value] : s.options)
        engine.send("setoption name " + name + " value " + value);
    for (size_t i = first; i < suite.size(); i += step) {
        engine.send("ucinewgame");
        engine.send("isready");
        if (!engine.read_until_prefix("readyok", 30000))
            return;
        engine.send("position fen " + suite[i].fen);
        engine.send("go movetime " + std::to_string(s.ms));
        std::optional<std::string> answer = engine.read_until_prefix("bestmove", s.ms + 10000);
        if (!answer)
            return;
        std::vector<std::string> w = words_of(*answer);
        points[i] = w.size() >= 2 ? points_for(suite[i], w[1]) : 0;
    }
    engine.send("quit");
    engine.wait_exit();
}

int usage() {
    std::fprintf(stderr, "Usage: sts [--engine PATH] [--ms 200] [--jobs N] [--count N] [--option NAME=VALUE]... "
                         "[SUITE.epd]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Settings s;
    s.suite = std::string(TESSARAN_TEST_DATA) + "/../../../shared/data/sts/sts.epd";
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "--engine" && has_value)
            s.engine = argv[++i];
        else if (a == "--ms" && has_value)
            s.ms = std::atoi(argv[++i]);
        else if (a == "--jobs" && has_value)
            s.jobs = std::atoi(argv[++i]);
        else if (a == "--count" && has_value)
            s.count = std::atoi(argv[++i]);
        else if (a == "--option" && has_value) {
            std::string o = argv[++i];
            size_t eq = o.find('=');
            if (eq == std::string::npos)
                return usage();
            s.options.emplace_back(o.substr(0, eq), o.substr(eq + 1));
        } else if (a[0] != '-')
            s.suite = a;
        else
            return usage();
    }
    if (s.ms < 1 || s.jobs < 1 || s.count < 0)
        return usage();
    std::vector<Position> suite;
    if (!read_suite(s.suite, suite)) {
        std::fprintf(stderr, "sts: cannot read the suite %s\n", s.suite.c_str());
        return 2;
    }
    if (s.count > 0 && size_t(s.count) < suite.size())
        suite.resize(size_t(s.count));

    std::vector<int> points(suite.size(), -1);
    std::vector<std::thread> shares;
    for (int j = 0; j < s.jobs; j++)
        shares.emplace_back(run_share, std::cref(s), std::cref(suite), size_t(j), size_t(s.jobs), std::ref(points));
    for (std::thread& t : shares)
        t.join();

    // Themes in the suite's order.
    std::vector<std::string> themes;
    std::map<std::string, int> theme_points, theme_best, theme_count;
    int total = 0, failed = 0, best = 0;
    for (size_t i = 0; i < suite.size(); i++) {
        const Position& p = suite[i];
        if (!theme_count.count(p.theme))
            themes.push_back(p.theme);
        theme_count[p.theme]++;
        if (points[i] < 0) {
            failed++;
            continue;
        }
        theme_points[p.theme] += points[i];
        total += points[i];
        if (points[i] == 10)
            theme_best[p.theme]++, best++;
    }
    std::printf("%-28s %9s %7s %7s\n", "theme", "positions", "points", "best");
    for (const std::string& t : themes)
        std::printf("%-28s %9d %7d %7d\n", t.c_str(), theme_count[t], theme_points[t], theme_best[t]);
    std::printf("%-28s %9zu %7d %7d   of %zu points (%.1f%%), %d ms a position\n", "total", suite.size(), total, best,
                10 * suite.size(), 100.0 * total / double(10 * suite.size()), s.ms);
    if (failed) {
        std::printf("%d positions without an answer\n", failed);
        return 1;
    }
    return 0;
}
