#include "wdl_fit/games.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "common/pgn_file.h"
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
    std::string word;
    for (size_t i = 0;;) {
        const PgnToken token = next_movetext_token(g.movetext, i, word);
        if (token == PgnToken::End)
            break;
        if (token == PgnToken::Comment) {
            if (move_pending && read_score(word, pending)) {
                add_report(pending, pending_board);
                found.push_back(pending);
            }
            move_pending = false;
            continue;
        }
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
        const bool read = read_pgn_file(name, [&](const PgnRecord& r) {
            PgnGame g;
            if (r.tags.count("FEN"))
                g.fen = r.tag("FEN");
            g.result = r.tag("Result");
            if (r.tags.count("Termination"))
                g.termination = r.tag("Termination");
            g.time_control = r.tag("TimeControl");
            g.movetext = r.movetext;
            add_game(g, halves, set);
        });
        if (!read)
            return false;
    }
    return true;
}

std::string time_controls_text(const GameSet& set) {
    std::string out;
    for (const std::string& w : set.time_controls)
        out += (out.empty() ? "" : ", ") + w;
    return out;
}
