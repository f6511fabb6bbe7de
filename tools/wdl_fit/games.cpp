#include "wdl_fit/games.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "board/board.h"
#include "search/search_types.h"
#include "selfplay/game_rules.h"
#include "shell/uci.h"

namespace {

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
void add_game(const PgnGame& g, const Halves& halves, GameSet& set) {
    const int white = g.result == "1-0" ? 2 : g.result == "0-1" ? 0 : g.result == "1/2-1/2" ? 1 : -1;
    Board board;
    clear_board(board);
    if (white < 0 || g.termination != "normal" || !set_from_fen(board, g.fen)) {
        set.skipped++;
        return;
    }
    // Split by the opening's text, so that the two games of an opening (one
    // with each colour) fall into the same half.
    const bool held_out = halves.all ? halves.checking : (text_hash(g.fen) >> 63) == halves.swap;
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

} // namespace

bool read_games(const std::vector<std::string>& files, const Halves& halves, GameSet& set) {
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
                    add_game(g, halves, set);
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
            add_game(g, halves, set);
    }
    return true;
}

std::string time_controls_text(const GameSet& set) {
    std::string out;
    for (const std::string& w : set.time_controls)
        out += (out.empty() ? "" : ", ") + w;
    return out;
}
