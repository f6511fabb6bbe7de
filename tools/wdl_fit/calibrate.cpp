#include "wdl_fit/calibrate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {

struct Bucket {
    int positions = 0;
    std::set<int> games;
    std::map<int, std::array<int, 4>> openings; // per opening: its positions here by result, and all of them
    double predicted[3] = {0, 0, 0};            // percent, summed over the positions
    int observed[3] = {0, 0, 0};

    void add(const Sample& s) {
        positions++;
        games.insert(s.game);
        std::array<int, 4>& g = openings[s.opening];
        g[s.result]++;
        g[3]++;
        predicted[0] += s.shown.loss / 10.0;
        predicted[1] += s.shown.draw / 10.0;
        predicted[2] += s.shown.win / 10.0;
        observed[s.result]++;
    }

    // The standard error of the observed share of result r, in points. The
    // positions of one game share its result, and the two games of an
    // opening its character, so the openings are the samples (a
    // cluster-robust estimate), not the positions.
    double standard_error(int r) const {
        const double share = double(observed[r]) / positions;
        double sum = 0;
        for (const auto& [opening, g] : openings)
            sum += (g[r] - g[3] * share) * (g[r] - g[3] * share);
        return 100.0 * std::sqrt(sum) / positions;
    }
};

// A bucket of this many positions or more must be within this many
// percentage points of what happened, for each of the three results.
constexpr int JudgedPositions = 200;
constexpr double AllowedMiss = 3;

struct Table {
    int judged = 0, failed = 0;

    void print(const std::string& name, const Bucket& k) {
        if (k.positions == 0)
            return;
        double miss = 0, error = 0, p[3], o[3];
        for (int r = 0; r < 3; r++) {
            p[r] = k.predicted[r] / k.positions;
            o[r] = 100.0 * k.observed[r] / k.positions;
            miss = std::max(miss, std::fabs(p[r] - o[r]));
            error = std::max(error, k.standard_error(r));
        }
        const bool counted = k.positions >= JudgedPositions;
        judged += counted;
        failed += counted && miss > AllowedMiss;
        std::printf("%-13s %9d %6zu   %5.1f %5.1f %5.1f      %5.1f %5.1f %5.1f   %5.1f %5.1f%s\n", name.c_str(),
                    k.positions, k.games.size(), p[2], p[1], p[0], o[2], o[1], o[0], miss, error,
                    !counted             ? ""
                    : miss > AllowedMiss ? "  over"
                                         : "");
    }
};

// The held-out positions whose material lies in low..high, by score: what
// the engine reports against what happened.
void print_table(const GameSet& set, int low, int high, Table& table) {
    // Bucket edges in centipawns; the outermost buckets are open.
    const std::vector<int> edges = {-1000, -600, -400, -300, -250, -200, -150, -100, -75, -50, -25, 0,
                                    25,    50,   75,   100,  150,  200,  250,  300,  400, 600, 1000};
    std::vector<Bucket> buckets(edges.size() + 1);
    Bucket certain[3]; // lost, drawn, won
    for (const Sample& s : set.samples) {
        if (!s.held_out || s.material < low || s.material > high)
            continue;
        if (s.certain)
            certain[s.shown.win ? 2 : s.shown.draw ? 1 : 0].add(s);
        else
            buckets[size_t(std::upper_bound(edges.begin(), edges.end(), s.cp) - edges.begin())].add(s);
    }
    std::printf("%-13s %9s %6s   %-20s   %-20s %6s %5s\n", "score (cp)", "positions", "games", "predicted W / D / L %",
                "observed W / D / L %", "miss", "error");
    table.print("mated", certain[0]);
    for (size_t i = 0; i < buckets.size(); i++) {
        const std::string from = i == 0 ? "" : std::to_string(edges[i - 1]);
        const std::string to = i == edges.size() ? "" : std::to_string(edges[i]);
        table.print(i == 0 ? "< " + to : i == edges.size() ? ">= " + from : from + ".." + to, buckets[i]);
    }
    table.print("no mate left", certain[1]);
    table.print("mating", certain[2]);
}

} // namespace

int calibrate(const std::vector<std::string>& files, bool by_material, const Halves& halves) {
    GameSet set;
    if (!read_games(files, halves, set))
        return 1;
    std::printf("games checked: %d of %d (%s); a bucket of %d positions or more is judged; the error is the\n"
                "largest standard error of the three observed shares, with the openings as samples\n",
                set.held_out_games, set.games, time_controls_text(set).c_str(), JudgedPositions);
    Table table;
    print_table(set, 0, 1000, table);
    std::printf("%d buckets judged, %d more than %.0f points off\n", table.judged, table.failed, AllowedMiss);
    if (by_material) {
        const int bands[][2] = {{0, 16}, {17, 30}, {31, 45}, {46, 60}, {61, 78}};
        for (const auto& band : bands) {
            std::printf("\nmaterial %d..%d\n", band[0], band[1]);
            Table part;
            print_table(set, band[0], band[1], part);
        }
    }
    return table.failed ? 1 : 0;
}
