// wdl_fit: makes the win/draw/loss model that "UCI_ShowWDL" reports, from
// games of the engine against itself, and checks it on games it was not
// fitted on.
//
//     wdl_fit openings --count N [--plies P] [--depth D] [--max-cp C] [--seed S] > openings.epd
//     wdl_fit fit [--swap-halves | --all] GAMES.pgn... > src/search/wdl_model.cpp
//     wdl_fit calibrate [--by-material] [--swap-halves | --all] GAMES.pgn...
//
// "openings" plays P random legal plies from the start position and keeps
// the positions that a search of depth D scores within C centipawns, for a
// match runner to start games from. "fit" reads PGN games whose moves carry
// the mover's score in a comment ("{+0.35/10 0.120s}", as fastchess writes
// them with notation=uci), fits the model by maximum likelihood on half of
// the openings and prints the source file of its constants; the log
// likelihoods of the candidate forms on both halves go to standard error.
// "calibrate" compares the engine's own model, as built into this tool,
// with the results of the other half, bucket by score. With --all, fit
// takes every game and calibrate checks every game, for a model to be fitted
// on one set of games and checked on another played after it.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "common/board_tables.h"
#include "search/driver.h"
#include "search/wdl.h"
#include "selfplay/game_rules.h"
#include "shell/engine.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/uci.h"
#include "support/output.h"

namespace {

// ---- Openings -----------------------------------------------------------------

struct OpeningSettings {
    int count = 1000;
    int plies = 8;
    int depth = 8;
    int max_cp = 100;
    unsigned seed = 1;
};

// The centipawn score of the last scored info line of a search to depth;
// false for a mate score or no score.
bool search_score(const Board& board, int depth, int& cp) {
    std::string last;
    set_output_sink([&last](const std::string& line) {
        if (line.find(" score ") != std::string::npos)
            last = line;
    });
    SearchLimits limits;
    limits.depth = depth;
    run_search(board, limits, read_search_settings());
    set_output_sink(nullptr);
    const size_t at = last.find(" score cp ");
    if (at == std::string::npos)
        return false;
    cp = std::atoi(last.c_str() + at + 10);
    return true;
}

[[noreturn]] void make_openings(const OpeningSettings& o) {
    initialise_engine();
    set_option("Threads", "1");
    set_option("OwnBook", "false");
    std::mt19937 random(o.seed);
    std::set<HashKey> seen;
    int kept = 0, tried = 0;
    while (kept < o.count && tried < 100 * o.count) {
        tried++;
        Board board;
        clear_board(board);
        set_from_fen(board, start_fen);
        GameRecord game;
        Outcome out;
        bool over = false;
        for (int i = 0; i < o.plies && !over; i++) {
            MoveEntry list[MaxMoves];
            const int n = generate_legal(board, list);
            const Move m = list[random() % unsigned(n)].move;
            play(board, m);
            game.add(m, board);
            over = game_over(board, game, out);
        }
        int cp = 0;
        if (over || !seen.insert(board.board_key).second || !search_score(board, o.depth, cp) ||
            std::abs(cp) > o.max_cp)
            continue;
        std::printf("%s\n", board_to_fen(board).c_str());
        kept++;
    }
    std::fprintf(stderr, "%d openings of %d tried (%d random plies, depth %d, within %d cp)\n", kept, tried, o.plies,
                 o.depth, o.max_cp);
    shutdown_engine(kept == o.count ? 0 : 1);
}

// ---- Games ------------------------------------------------------------------------

// One position of a game, seen from the side to move.
struct Sample {
    int cp = 0;        // the mover's reported score in centipawns; for a mate, its sign
    bool mate = false; // the score was a mate
    int material = 0;  // wdl_material of the position
    int ply = 0;       // plies since the game's first position
    int result = 1;    // 2 win, 1 draw, 0 loss for the side to move
    int game = 0;      // index of the game among those read
    int opening = 0;   // index of its first position among those read
    bool held_out = false;
    bool certain = false; // the engine reports a certain result for it (a mate, no mating material)
    WinDrawLoss shown{};  // what the engine reports for it
};

struct GameSet {
    std::vector<Sample> samples;
    std::map<std::string, int> openings;
    int games = 0, held_out_games = 0, skipped = 0;
    std::set<std::string> time_controls;
};

// --swap-halves: fit on the other half and check on this one, to see how
// much of a miss comes from the games rather than from the model.
bool swap_halves = false;
// --all: no halves; every game is fitted (fit) or checked (calibrate).
bool all_games = false, checking = false;

uint64_t text_hash(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string tag_value(const std::string& line) {
    const size_t open = line.find('"'), close = line.rfind('"');
    return open != std::string::npos && close > open ? line.substr(open + 1, close - open - 1) : "";
}

// "+0.35/10 0.120s", "0.00/9 ..." or "-M4/12 ..." at the start of a move's
// comment: the score in pawns (a draw score has no sign) and the depth.
bool read_score(const std::string& comment, Sample& s) {
    size_t i = comment.find_first_not_of(' ');
    if (i == std::string::npos)
        return false;
    const int sign = comment[i] == '-' ? -1 : 1;
    if (comment[i] == '+' || comment[i] == '-')
        i++;
    if (i < comment.size() && comment[i] == 'M') {
        s.mate = true;
        s.cp = sign;
        return true;
    }
    if (i >= comment.size() || !std::isdigit((unsigned char)comment[i]))
        return false;
    char* end = nullptr;
    const double pawns = std::strtod(comment.c_str() + i, &end);
    if (*end != '/' && *end != ' ' && *end != '\0')
        return false;
    s.cp = sign * int(std::lround(pawns * 100));
    return true;
}

// A score in the engine's units that it reports as cp.
Value value_of(int cp) {
    Value v = cp * 204 / 100;
    while (centipawns(v) < cp)
        v++;
    while (centipawns(v) > cp)
        v--;
    return v;
}

// The engine's own report for the sample's score on board.
void add_report(Sample& s, const Board& board) {
    const Value v = s.mate ? (s.cp > 0 ? mate_in(1) : mated_in(2)) : value_of(s.cp);
    s.certain = certain_wdl(v, board, s.shown);
    s.shown = score_wdl(v, board);
}

struct PgnGame {
    std::string fen = start_fen, result, termination = "normal", time_control;
    std::string movetext;
};

// Replays one game and adds its scored positions. Games not ended by the
// rules (a time loss, a crash) or without a result say nothing of the
// score and are skipped.
void add_game(const PgnGame& g, GameSet& set) {
    const int white = g.result == "1-0" ? 2 : g.result == "0-1" ? 0 : g.result == "1/2-1/2" ? 1 : -1;
    Board board;
    clear_board(board);
    if (white < 0 || g.termination != "normal" || !set_from_fen(board, g.fen)) {
        set.skipped++;
        return;
    }
    // Split by the opening's text, so that the two games of an opening (one
    // with each colour) fall into the same half.
    const bool held_out = all_games ? checking : (text_hash(g.fen) >> 63) == swap_halves;
    const int game = set.games++;
    const int opening = set.openings.emplace(g.fen, int(set.openings.size())).first->second;
    set.held_out_games += held_out;
    set.time_controls.insert(g.time_control);
    std::vector<Sample> found;
    bool move_pending = false;
    Sample pending;
    Board pending_board;
    int ply = 0;
    for (size_t i = 0; i < g.movetext.size();) {
        const char c = g.movetext[i];
        if (std::isspace((unsigned char)c)) {
            i++;
            continue;
        }
        if (c == '{') {
            const size_t close = g.movetext.find('}', i);
            const std::string comment = g.movetext.substr(i + 1, close - i - 1);
            i = close == std::string::npos ? g.movetext.size() : close + 1;
            if (move_pending && read_score(comment, pending)) {
                add_report(pending, pending_board);
                found.push_back(pending);
            }
            move_pending = false;
            continue;
        }
        const size_t end = g.movetext.find_first_of(" \t\r\n{", i);
        const std::string word = g.movetext.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? g.movetext.size() : end;
        if (std::isdigit((unsigned char)word[0]) || word[0] == '*' || word[0] == '$')
            continue; // a move number or the result
        const Move m = legal_move(board, word);
        if (m == MoveNone) {
            std::fprintf(stderr, "game %d: %s is not a legal move; the rest of the game is skipped\n", game + 1,
                         word.c_str());
            break;
        }
        pending = Sample{};
        pending.material = wdl_material(board);
        pending.ply = ply++;
        pending.result = board.side_to_move == White ? white : 2 - white;
        pending.game = game;
        pending.opening = opening;
        pending.held_out = held_out;
        pending_board = board;
        move_pending = true;
        play(board, m);
    }
    set.samples.insert(set.samples.end(), found.begin(), found.end());
}

bool read_games(const std::vector<std::string>& files, GameSet& set) {
    for (const std::string& name : files) {
        std::ifstream in(name);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", name.c_str());
            return false;
        }
        PgnGame g;
        bool in_moves = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line[0] == '[') {
                if (in_moves) {
                    add_game(g, set);
                    g = PgnGame{};
                    in_moves = false;
                }
                const std::string key = line.substr(1, line.find(' ') - 1);
                if (key == "FEN")
                    g.fen = tag_value(line);
                else if (key == "Result")
                    g.result = tag_value(line);
                else if (key == "Termination")
                    g.termination = tag_value(line);
                else if (key == "TimeControl")
                    g.time_control = tag_value(line);
            } else if (!line.empty()) {
                in_moves = true;
                g.movetext += line + "\n";
            }
        }
        if (in_moves)
            add_game(g, set);
    }
    return true;
}

// ---- The fit ----------------------------------------------------------------------

// Positions of one score at one value of the model's variable, counted by
// result (loss, draw, win for the side to move).
struct Cell {
    double x;
    double cp;
    double count[3];
};

// a0..a3, b0..b3, and z0..z3: the a of a score of 0, which is most often the
// search's verdict of a draw (a repetition, the fifty-move rule, an endgame
// the evaluation knows as drawn) and is drawn far more often than a score
// near 0. Its polynomial is of the degree whose fit does best on the
// held-out games (fit prints them); the cubic bends away at full material,
// where scores of 0 are few.
constexpr int Parameters = 12;
constexpr int DrawScoreA = 8;
constexpr int DrawScoreDegree = 2;

double poly(const double* c, double x) { return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]; }

double sigmoid(double z) { return z >= 0 ? 1 / (1 + std::exp(-z)) : std::exp(z) / (1 + std::exp(z)); }
double log_sigmoid(double z) { return z >= 0 ? -std::log1p(std::exp(-z)) : z - std::log1p(std::exp(z)); }

// The log likelihood of the cells, and its gradient when asked; minus
// infinity where the parameters leave no room for a draw or no slope.
double log_likelihood(const std::vector<Cell>& cells, const double* theta, double* gradient = nullptr) {
    double sum = 0;
    if (gradient)
        std::fill(gradient, gradient + Parameters, 0.0);
    for (const Cell& c : cells) {
        const int a_at = c.cp == 0 ? DrawScoreA : 0;
        const double a = poly(theta + a_at, c.x), b = poly(theta + 4, c.x);
        if (a <= 0 || b <= 1)
            return -INFINITY;
        const double zw = (c.cp - a) / b, zl = (-c.cp - a) / b;
        const double pw = sigmoid(zw), pl = sigmoid(zl);
        // The draw share as a difference of two small numbers, not 1 less two large ones.
        const double u = std::fabs(c.cp);
        const double pd = sigmoid((a - u) / b) - sigmoid((-u - a) / b);
        const double n[3] = {c.count[0], c.count[1], c.count[2]};
        sum += (n[2] ? n[2] * log_sigmoid(zw) : 0) + (n[0] ? n[0] * log_sigmoid(zl) : 0) +
               (n[1] ? n[1] * std::log(std::max(pd, 1e-300)) : 0);
        if (!gradient)
            continue;
        // d/da and d/db of each probability, then the chain to the coefficients.
        const double sw = pw * sigmoid(-zw), sl = pl * sigmoid(-zl);
        const double dpw_a = -sw / b, dpl_a = -sl / b;
        const double dpw_b = -sw * zw / b, dpl_b = -sl * zl / b;
        // d log p = dp / p, with dp / p for the win written as (1 - pw) times the slope.
        const double pd_safe = std::max(pd, 1e-300);
        const double ga = n[2] * (-sigmoid(-zw) / b) + n[0] * (-sigmoid(-zl) / b) - n[1] * (dpw_a + dpl_a) / pd_safe;
        const double gb =
            n[2] * (-sigmoid(-zw) * zw / b) + n[0] * (-sigmoid(-zl) * zl / b) - n[1] * (dpw_b + dpl_b) / pd_safe;
        double power = 1;
        for (int k = 0; k < 4; k++, power *= c.x) {
            gradient[a_at + k] += ga * power;
            gradient[4 + k] += gb * power;
        }
    }
    return sum;
}

// Solves h x = g by elimination with partial pivoting; false when singular.
bool solve(double h[Parameters][Parameters], double* g, double* x, int n) {
    double m[Parameters][Parameters + 1];
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++)
            m[i][j] = h[i][j];
        m[i][n] = g[i];
    }
    for (int col = 0; col < n; col++) {
        int pivot = col;
        for (int r = col + 1; r < n; r++)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col]))
                pivot = r;
        if (std::fabs(m[pivot][col]) < 1e-300)
            return false;
        std::swap(m[col], m[pivot]);
        for (int r = 0; r < n; r++) {
            if (r == col)
                continue;
            const double f = m[r][col] / m[col][col];
            for (int j = col; j <= n; j++)
                m[r][j] -= f * m[col][j];
        }
    }
    for (int i = 0; i < n; i++)
        x[i] = m[i][n] / m[i][i];
    return true;
}

// Maximises the log likelihood over the first `degree + 1` coefficients of
// a and of b (the others stay as they are): damped Newton steps
// (Levenberg-Marquardt) on a Hessian taken from the gradient by central
// differences, the damping eased after a gain and raised after a loss.
void maximise(const std::vector<Cell>& cells, double* theta, int degree, int zero_degree) {
    std::vector<int> free;
    for (int k = 0; k <= degree; k++) {
        free.push_back(k);
        free.push_back(4 + k);
        if (k <= zero_degree)
            free.push_back(DrawScoreA + k);
    }
    const int n = int(free.size());
    double best = log_likelihood(cells, theta);
    double damping = 1e-3;
    for (int iteration = 0; iteration < 500 && damping < 1e12; iteration++) {
        double g[Parameters], h[Parameters][Parameters], gp[Parameters], gm[Parameters];
        log_likelihood(cells, theta, g);
        for (int j = 0; j < n; j++) {
            const double step = 1e-5 * std::max(1.0, std::fabs(theta[free[j]]));
            double t[Parameters];
            std::copy(theta, theta + Parameters, t);
            t[free[j]] = theta[free[j]] + step;
            log_likelihood(cells, t, gp);
            t[free[j]] = theta[free[j]] - step;
            log_likelihood(cells, t, gm);
            for (int i = 0; i < n; i++)
                h[i][j] = -(gp[free[i]] - gm[free[i]]) / (2 * step);
        }
        for (int i = 0; i < n; i++)
            for (int j = 0; j < i; j++)
                h[i][j] = h[j][i] = (h[i][j] + h[j][i]) / 2;
        double gf[Parameters];
        for (int i = 0; i < n; i++)
            gf[i] = g[free[i]];
        for (;;) {
            double damped[Parameters][Parameters], delta[Parameters];
            for (int i = 0; i < n; i++)
                for (int j = 0; j < n; j++)
                    damped[i][j] = h[i][j] + (i == j ? damping * std::max(std::fabs(h[i][i]), 1e-12) : 0);
            double t[Parameters];
            std::copy(theta, theta + Parameters, t);
            const bool solved = solve(damped, gf, delta, n);
            for (int i = 0; solved && i < n; i++)
                t[free[i]] += delta[i];
            const double v = solved ? log_likelihood(cells, t) : -INFINITY;
            if (v > best) {
                const bool converged = v - best < 1e-10 * std::fabs(best);
                best = v;
                std::copy(t, t + Parameters, theta);
                damping = std::max(damping / 3, 1e-9);
                if (converged)
                    return;
                break;
            }
            damping *= 4;
            if (damping >= 1e12)
                return;
        }
    }
}

// The material the model's polynomials are indexed by is held to this range,
// then divided by the scale. The lower end is the one of MaterialLows whose
// fit is the likeliest on the fitting half of the games (fit prints them).
constexpr int MaterialLow = 6, MaterialHigh = 78;
constexpr int MaterialLows[] = {0, 6, 12, 17};
constexpr double MaterialScale = 58;

// The model's variable for a sample in each of the forms compared.
enum Form { ByMaterial, ByPly, Constant };
const char* form_names[] = {"material", "ply", "constant"};

struct Variable {
    Form form;
    int low, high;
    double scale;
    double score_scale = 0; // of the score transform (wdl_score); 0 for the plain score
    int zero_degree = DrawScoreDegree;
    double of(const Sample& s) const {
        const int v = form == ByMaterial ? s.material : form == ByPly ? s.ply : 0;
        return std::clamp(v, low, high) / scale;
    }
};

std::vector<Cell> cells_of(const GameSet& set, const Variable& var, bool held_out) {
    std::map<std::pair<double, int>, Cell> cells;
    for (const Sample& s : set.samples) {
        if (s.certain || s.held_out != held_out)
            continue;
        const double x = var.of(s);
        Cell& c = cells[{x, s.cp}];
        c.x = x;
        c.cp = var.score_scale > 0 ? wdl_score(s.cp, var.score_scale) : s.cp;
        c.count[s.result]++;
    }
    std::vector<Cell> out;
    for (const auto& [key, c] : cells)
        out.push_back(c);
    return out;
}

double positions_of(const std::vector<Cell>& cells) {
    double n = 0;
    for (const Cell& c : cells)
        n += c.count[0] + c.count[1] + c.count[2];
    return n;
}

struct Fitted {
    double theta[Parameters] = {100, 0, 0, 0, 80, 0, 0, 0, 200, 0, 0, 0};
    double fit_ll = 0, held_out_ll = 0; // per position
};

Fitted fit_form(const GameSet& set, const Variable& var, int degree) {
    const std::vector<Cell> fit_cells = cells_of(set, var, false), check_cells = cells_of(set, var, true);
    Fitted f;
    // Each degree starts from the best of the one below.
    for (int d = 0; d <= degree; d++)
        maximise(fit_cells, f.theta, d, std::min(d, var.zero_degree));
    f.fit_ll = log_likelihood(fit_cells, f.theta) / positions_of(fit_cells);
    f.held_out_ll = check_cells.empty() ? NAN : log_likelihood(check_cells, f.theta) / positions_of(check_cells);
    return f;
}

// The score transform's scale that makes the fitting half likeliest (the
// polynomials fitted anew for each): the best of a grid from 100 to 3200 cp,
// then narrowed down between its neighbours by golden sections.
double fit_score_scale(const GameSet& set, Variable var, int degree) {
    auto likelihood = [&](double log_scale) {
        var.score_scale = std::exp(log_scale);
        return fit_form(set, var, degree).fit_ll;
    };
    const double low = std::log(100.0), step = std::log(2.0) / 2;
    double best_at = low, best = -INFINITY;
    for (int i = 0; i <= 10; i++) {
        const double v = likelihood(low + i * step);
        if (v > best) {
            best = v;
            best_at = low + i * step;
        }
    }
    double a = best_at - step, b = best_at + step;
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = likelihood(c), fd = likelihood(d);
    for (int i = 0; i < 8; i++) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = likelihood(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = likelihood(d);
        }
    }
    return std::round(std::exp((a + b) / 2));
}

// The two log likelihoods of a fit, as fit prints them; "-" for no held-out games.
std::string likelihoods(const Fitted& f) {
    char text[40];
    if (std::isnan(f.held_out_ll))
        std::snprintf(text, sizeof text, "%14.5f %14s", f.fit_ll, "-");
    else
        std::snprintf(text, sizeof text, "%14.5f %14.5f", f.fit_ll, f.held_out_ll);
    return text;
}

std::string joined(const std::set<std::string>& words) {
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : ", ") + w;
    return out;
}

int fit_model(const std::vector<std::string>& files, const std::string& command) {
    GameSet set;
    if (!read_games(files, set))
        return 1;
    std::fprintf(stderr, "%d games (%d held out, %d skipped), %zu scored positions\n", set.games, set.held_out_games,
                 set.skipped, set.samples.size());
    int positions = 0, held_out_positions = 0;
    for (const Sample& s : set.samples) {
        positions += !s.held_out && !s.certain;
        held_out_positions += s.held_out && !s.certain;
    }
    if (positions == 0 || (held_out_positions == 0 && !all_games)) {
        std::fprintf(stderr, "the games of both halves need scored positions\n");
        return 1;
    }
    // The candidates: the curves' parameters as polynomials in the material
    // or in the plies played, or constant, all on the transformed score of
    // the material form's best scale; then that form on the plain score and
    // with other ends of the material range.
    Variable material{ByMaterial, MaterialLow, MaterialHigh, MaterialScale};
    material.score_scale = fit_score_scale(set, material, 3);
    std::fprintf(stderr, "score transform: %.0f asinh(cp / %.0f)\n", material.score_scale, material.score_scale);
    const Variable forms[] = {
        material, {ByPly, 0, 240, 64, material.score_scale}, {Constant, 0, 0, 1, material.score_scale}};
    std::fprintf(stderr, "%-9s %6s %14s %14s   (log likelihood per position)\n", "form", "degree", "fitted games",
                 "held-out games");
    for (const Variable& v : forms)
        for (int degree : {1, 2, 3}) {
            if (v.form == Constant && degree > 1)
                continue;
            const Fitted f = fit_form(set, v, v.form == Constant ? 0 : degree);
            std::fprintf(stderr, "%-9s %6d %s\n", form_names[v.form], v.form == Constant ? 0 : degree,
                         likelihoods(f).c_str());
        }
    const Fitted plain = fit_form(set, {ByMaterial, MaterialLow, MaterialHigh, MaterialScale}, 3);
    std::fprintf(stderr, "material, degree 3, plain score: %s\n", likelihoods(plain).c_str());
    for (int zero_degree = 0; zero_degree <= 3; zero_degree++) {
        Variable v = material;
        v.zero_degree = zero_degree;
        const Fitted f = fit_form(set, v, 3);
        std::fprintf(stderr, "material, a of a score of 0 of degree %d: %s\n", zero_degree, likelihoods(f).c_str());
    }
    for (int low : MaterialLows) {
        const Fitted f = fit_form(set, {ByMaterial, low, MaterialHigh, MaterialScale, material.score_scale}, 3);
        std::fprintf(stderr, "material held to %d..%d: %s\n", low, MaterialHigh, likelihoods(f).c_str());
    }
    const Fitted f = fit_form(set, material, 3);
    if (!std::isfinite(f.fit_ll)) {
        std::fprintf(stderr, "the fit found no parameters that leave room for every result\n");
        return 1;
    }
    std::printf("// The win/draw/loss model's constants (see wdl.h), written by tools/wdl_fit:\n//\n");
    std::printf("//     %s > src/search/wdl_model.cpp\n//\n", command.c_str());
    std::printf("// fitted by maximum likelihood to the %d scored positions (certain results aside) of\n", positions);
    std::printf("// %d games of the engine against itself at %s", set.games - set.held_out_games,
                joined(set.time_controls).c_str());
    if (all_games)
        std::printf(", all of them.\n");
    else
        std::printf(
            ", those of every other\n// opening; \"wdl_fit calibrate\" checks it on the %d games of the others.\n",
            set.held_out_games);
    std::printf("// The README (wdl_fit) says how the openings and games are made.\n");
    std::printf("#include \"search/wdl.h\"\n\n");
    std::printf("const WdlModel wdl_model = {\n");
    std::printf("    {%.6f, %.6f, %.6f, %.6f},\n", f.theta[0], f.theta[1], f.theta[2], f.theta[3]);
    std::printf("    {%.6f, %.6f, %.6f, %.6f},\n", f.theta[4], f.theta[5], f.theta[6], f.theta[7]);
    std::printf("    {%.6f, %.6f, %.6f, %.6f},\n", f.theta[8], f.theta[9], f.theta[10], f.theta[11]);
    std::printf("    %d,\n    %d,\n    %.1f,\n    %.1f,\n};\n", material.low, material.high, material.scale,
                material.score_scale);
    return 0;
}

// ---- Calibration ------------------------------------------------------------------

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

// The table of all held-out positions, and with by_material one for each
// band of material besides (for a look at where the model misses).
int calibrate(const std::vector<std::string>& files, bool by_material) {
    GameSet set;
    if (!read_games(files, set))
        return 1;
    std::printf("games checked: %d of %d (%s); a bucket of %d positions or more is judged; the error is the\n"
                "largest standard error of the three observed shares, with the openings as samples\n",
                set.held_out_games, set.games, joined(set.time_controls).c_str(), JudgedPositions);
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

} // namespace

constexpr const char* usage_text =
    "Usage: wdl_fit openings --count N [--plies P] [--depth D] [--max-cp C] [--seed S] > openings.epd\n"
    "       wdl_fit fit [--swap-halves | --all] GAMES.pgn... > src/search/wdl_model.cpp\n"
    "       wdl_fit calibrate [--by-material] [--swap-halves | --all] GAMES.pgn...\n";

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "openings") {
        OpeningSettings o;
        for (size_t i = 1; i + 1 < args.size(); i += 2) {
            const std::string& a = args[i];
            const int v = std::atoi(args[i + 1].c_str());
            if (a == "--count")
                o.count = v;
            else if (a == "--plies")
                o.plies = v;
            else if (a == "--depth")
                o.depth = v;
            else if (a == "--max-cp")
                o.max_cp = v;
            else if (a == "--seed")
                o.seed = unsigned(v);
        }
        make_openings(o);
    }
    init_board_tables();
    // fit or calibrate, their switches, then the game files.
    const std::string mode = args.empty() ? "" : args[0];
    size_t first = 1;
    bool by_material = false, known = true;
    for (; first < args.size() && args[first].rfind("--", 0) == 0; first++) {
        swap_halves |= args[first] == "--swap-halves";
        all_games |= args[first] == "--all";
        by_material |= args[first] == "--by-material";
        known &= args[first] == "--swap-halves" || args[first] == "--all" ||
                 (args[first] == "--by-material" && mode == "calibrate");
    }
    known &= !(swap_halves && all_games);
    checking = mode == "calibrate";
    const std::vector<std::string> files(args.begin() + std::min(first, args.size()), args.end());
    if (!known || files.empty()) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    if (mode == "fit") {
        std::string command = "build/release/wdl_fit";
        for (const std::string& a : args)
            command += " " + a;
        return fit_model(files, command);
    }
    if (mode == "calibrate")
        return calibrate(files, by_material);
    std::fputs(usage_text, stderr);
    return 2;
}
