// rating_fit: the players' ratings from the results of their games, some
// of them held at published ratings, with 95 % errors.
//
//     rating_fit [--hold NAME=RATING]... [--drop TERMINATION]... [--csv] GAMES.pgn...
//
// Every game of the PGN files counts once, by its White, Black and Result
// tags; games without a result are left out. At least one player is held
// (the scale needs a fixed point). The table gives each player's games,
// points, rating and the half-width of its 95 % interval, then every pair's
// wins, draws and losses, and the games that ended by a time forfeit, an
// illegal move or a crash ("Termination" tags other than "adjudication").
// --drop leaves the games of that termination out of the fit (a crash of a
// rated engine in a drawn position says nothing of its opponent's strength);
// they are still listed.
// With --csv the players come as "name,games,points,rating,error,held"
// lines instead, for plotting.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rating_fit/elo_fit.h"
#include "rating_fit/results.h"

namespace {

constexpr const char* usage_text =
    "Usage: rating_fit [--hold NAME=RATING]... [--drop TERMINATION]... [--csv] GAMES.pgn...\n";

struct PairScore {
    int wins = 0, draws = 0, losses = 0;
};

void print_table(const ResultSet& set, const RatingFit& fit) {
    std::vector<size_t> order(set.names.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return fit.players[a].rating > fit.players[b].rating; });
    size_t width = 6;
    for (const std::string& name : set.names)
        width = std::max(width, name.size());
    std::printf("%-*s %6s %7s %6s %7s %6s\n", int(width), "player", "games", "points", "score", "rating", "95 %");
    for (size_t i : order) {
        const PlayerRating& p = fit.players[i];
        std::printf("%-*s %6d %7.1f %5.1f%% %7.1f ", int(width), set.names[i].c_str(), p.games, p.points,
                    p.games ? 100 * p.points / p.games : 0.0, p.rating);
        if (p.held)
            std::printf("%6s\n", "held");
        else
            std::printf("%6.1f\n", p.error);
    }

    // Each pair once, the higher rated first, as wins, draws and losses.
    std::map<std::pair<size_t, size_t>, PairScore> pairs;
    std::vector<size_t> rank(order.size());
    for (size_t r = 0; r < order.size(); r++)
        rank[order[r]] = r;
    for (const GameResult& g : set.games) {
        size_t a = size_t(g.white), b = size_t(g.black);
        double points = g.white_points;
        if (rank[b] < rank[a]) {
            std::swap(a, b);
            points = 1 - points;
        }
        PairScore& s = pairs[{a, b}];
        (points == 1 ? s.wins : points == 0 ? s.losses : s.draws)++;
    }
    std::printf("\npair (wins, draws, losses of the first)\n");
    for (const auto& [players, s] : pairs) {
        const int games = s.wins + s.draws + s.losses;
        std::printf("%s - %s: %d games, +%d =%d -%d, %.1f points\n", set.names[players.first].c_str(),
                    set.names[players.second].c_str(), games, s.wins, s.draws, s.losses, s.wins + 0.5 * s.draws);
    }

    std::printf("\n");
    if (set.faults.empty())
        std::printf("no time forfeits, illegal moves or crashes\n");
    for (const auto& [termination, losers] : set.faults)
        for (const auto& [name, count] : losers)
            std::printf("%s: %d game%s lost by %s\n", termination.c_str(), count, count == 1 ? "" : "s", name.c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, double> held;
    bool csv = false;
    std::set<std::string> dropped;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--csv") {
            csv = true;
        } else if (a == "--drop" && i + 1 < argc) {
            dropped.insert(argv[++i]);
        } else if (a == "--hold" && i + 1 < argc) {
            const std::string h = argv[++i];
            const size_t eq = h.rfind('=');
            char* end = nullptr;
            const double rating = eq == std::string::npos ? 0 : std::strtod(h.c_str() + eq + 1, &end);
            if (eq == std::string::npos || eq == 0 || end == h.c_str() + eq + 1 || *end != '\0') {
                std::fprintf(stderr, "--hold takes NAME=RATING, not %s\n", h.c_str());
                return 2;
            }
            held[h.substr(0, eq)] = rating;
        } else if (a.rfind("--", 0) == 0) {
            std::fputs(usage_text, stderr);
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty() || held.empty()) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    ResultSet set;
    set.dropped_terminations = dropped;
    for (const std::string& f : files)
        if (!read_results(f, set))
            return 2;
    for (const auto& [name, rating] : held)
        if (std::find(set.names.begin(), set.names.end(), name) == set.names.end()) {
            std::fprintf(stderr, "%s, held at %.0f, played no game\n", name.c_str(), rating);
            return 2;
        }
    const RatingFit fit = fit_ratings(set, held);
    if (!fit.finite) {
        std::fprintf(stderr,
                     "the ratings have no finite maximum: %s won or lost every game against the others, or "
                     "played none against a held player's group\n",
                     fit.unbounded.c_str());
        return 1;
    }
    if (csv) {
        for (size_t i = 0; i < set.names.size(); i++) {
            const PlayerRating& p = fit.players[i];
            std::printf("%s,%d,%.1f,%.1f,%.1f,%d\n", set.names[i].c_str(), p.games, p.points, p.rating, p.error,
                        p.held ? 1 : 0);
        }
        return 0;
    }
    std::printf("%zu games", set.games.size());
    if (set.unfinished || set.dropped) {
        std::string left_out;
        if (set.unfinished)
            left_out += std::to_string(set.unfinished) + " without a result";
        if (set.dropped)
            left_out += (left_out.empty() ? "" : ", ") + std::to_string(set.dropped) + " dropped by termination";
        std::printf(" (left out: %s)", left_out.c_str());
    }
    std::printf("\n\n");
    print_table(set, fit);
    return 0;
}
