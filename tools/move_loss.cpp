// move_loss: what the moves of each player of some PGN games cost, judged by
// the full-strength engine at a fixed depth. For every move it searches the
// position before it twice, once over all moves and once over the move
// played alone ("searchmoves"), and counts the difference of the two scores
// (0 when the move played scores as well) as the move's loss. Prints, per
// player (the White and Black tags), the moves judged, the mean loss per move
// in centipawns and the share of moves that lose 200 centipawns or more.
//
//     move_loss [--engine PATH] [--depth 8] [--jobs N] [--from-ply 0] [--player NAME]... GAMES.pgn...
//
// Scores are held to +/- 1000 centipawns before they are compared (a mate
// counts as 1000), so that a missed mate in a won position costs what a lost
// piece does rather than everything. Moves marked as book moves (a comment
// "book") and the plies before --from-ply are not judged. --jobs runs N
// engines at once, each on its own share of the games; each game starts on an
// empty hash ("ucinewgame"), so that the result does not depend on --jobs.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "common/board_tables.h"
#include "common/engine_process.h"
#include "common/pgn_file.h"
#include "shell/uci.h"
#include "support/text.h"

namespace {

constexpr int ScoreCap = 1000;
constexpr int BlunderLoss = 200;

struct Game {
    std::string white, black, fen = start_fen;
    std::vector<std::string> moves; // coordinate notation
    std::vector<bool> book;         // per move: marked as a book move
};

struct Settings {
    std::string engine;
    int depth = 8;
    int jobs = 1;
    int from_ply = 0;
    std::vector<std::string> players; // empty: every player
    std::vector<std::string> files;
};

struct Tally {
    long moves = 0;
    long long loss = 0;
    long blunders = 0;
    void add(int cp) {
        moves++;
        loss += cp;
        blunders += cp >= BlunderLoss;
    }
    void add(const Tally& t) {
        moves += t.moves;
        loss += t.loss;
        blunders += t.blunders;
    }
};

// The legal move of b written in SAN ("Nf3", "exd5", "O-O", "e8=Q+") or in
// coordinates ("g1f3"), or MoveNone.
Move read_move(const Board& b, std::string word) {
    while (!word.empty() && (word.back() == '+' || word.back() == '#' || word.back() == '!' || word.back() == '?'))
        word.pop_back();
    MoveEntry legal[MaxMoves];
    const int n = generate_legal(b, legal);
    for (int i = 0; i < n; i++) {
        const Move m = legal[i].move;
        std::string san = move_san(b, m);
        while (!san.empty() && (san.back() == '+' || san.back() == '#'))
            san.pop_back();
        if (san == word || move_text(m) == word)
            return m;
    }
    return MoveNone;
}

// Replays the movetext into coordinate moves; false when a move is not legal.
bool replay(Game& g, const std::string& movetext, int index) {
    Board board;
    clear_board(board);
    if (!set_from_fen(board, g.fen))
        return false;
    std::string word;
    for (size_t i = 0;;) {
        const PgnToken token = next_movetext_token(movetext, i, word);
        if (token == PgnToken::End)
            break;
        if (token == PgnToken::Comment) {
            word.erase(0, word.find_first_not_of(' '));
            if (!g.book.empty() && word.rfind("book", 0) == 0)
                g.book.back() = true;
            continue;
        }
        const Move m = read_move(board, word);
        if (m == MoveNone) {
            std::fprintf(stderr, "game %d: %s is not a legal move; the rest of the game is skipped\n", index + 1,
                         word.c_str());
            return true;
        }
        g.moves.push_back(move_text(m));
        g.book.push_back(false);
        BoardUndo undo;
        make_move_simple(board, m, undo);
    }
    return true;
}

bool read_games(const std::string& name, std::vector<Game>& games) {
    return read_pgn_file(name, [&](const PgnRecord& r) {
        Game g;
        if (r.tags.count("FEN"))
            g.fen = r.tag("FEN");
        g.white = r.tag("White");
        g.black = r.tag("Black");
        if (replay(g, r.movetext, int(games.size())))
            games.push_back(g);
    });
}

// The score of the last scored line before "bestmove", held to the cap, and
// the move answered.
int search_score(EngineProcess& engine, const std::string& go, std::string& answer) {
    engine.send(go);
    std::vector<std::string> lines;
    answer.clear();
    if (!engine.read_until_prefix("bestmove", 600000, &lines))
        return 0;
    std::istringstream last(lines.back());
    last >> answer >> answer;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::vector<std::string> w = words_of(*it);
        for (size_t i = 0; i + 2 < w.size(); i++)
            if (w[i] == "score") {
                const int v = std::stoi(w[i + 2]);
                if (w[i + 1] == "mate")
                    return v > 0 ? ScoreCap : -ScoreCap;
                return std::clamp(v, -ScoreCap, ScoreCap);
            }
    }
    return 0;
}

bool judged(const Settings& s, const std::string& player) {
    return s.players.empty() || std::find(s.players.begin(), s.players.end(), player) != s.players.end();
}

// The losses of one engine's share of the games: every jobs-th game from first.
std::map<std::string, Tally> judge(const Settings& s, const std::vector<Game>& games, int first) {
    std::map<std::string, Tally> tallies;
    EngineProcess engine({}, s.engine);
    for (const char* line :
         {"setoption name Threads value 1", "setoption name OwnBook value false", "setoption name Hash value 16"})
        engine.send(line);
    const std::string depth = " depth " + std::to_string(s.depth);
    for (size_t g = size_t(first); g < games.size(); g += size_t(s.jobs)) {
        const Game& game = games[g];
        engine.send("ucinewgame");
        const bool black_first = game.fen.find(" b ") != std::string::npos;
        std::string played;
        for (size_t ply = 0; ply < game.moves.size(); ply++) {
            // The side to move of the first position plays the even plies.
            const bool white_moves = (ply % 2 == 0) != black_first;
            const std::string& mover = white_moves ? game.white : game.black;
            const std::string position = "position fen " + game.fen + (played.empty() ? "" : " moves" + played);
            if (int(ply) >= s.from_ply && !game.book[ply] && judged(s, mover)) {
                engine.send(position);
                std::string best_move;
                const int best = search_score(engine, "go" + depth, best_move);
                // The best move costs nothing; any other is searched alone.
                int own = best;
                if (best_move != game.moves[ply])
                    own = search_score(engine, "go" + depth + " searchmoves " + game.moves[ply], best_move);
                tallies[mover].add(std::max(0, best - own));
            }
            played += " " + game.moves[ply];
        }
    }
    engine.send("quit");
    engine.wait_exit(10000);
    return tallies;
}

int usage() {
    std::fprintf(stderr, "usage: move_loss [--engine PATH] [--depth 8] [--jobs N] [--from-ply 0] [--player NAME]... "
                         "GAMES.pgn...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--engine" && has_value)
            s.engine = argv[++i];
        else if (a == "--depth" && has_value)
            s.depth = std::max(1, std::atoi(argv[++i]));
        else if (a == "--jobs" && has_value)
            s.jobs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--from-ply" && has_value)
            s.from_ply = std::max(0, std::atoi(argv[++i]));
        else if (a == "--player" && has_value)
            s.players.push_back(argv[++i]);
        else if (a.rfind("--", 0) == 0)
            return usage();
        else
            s.files.push_back(a);
    }
    if (s.files.empty())
        return usage();
    init_board_tables();
    std::vector<Game> games;
    for (const std::string& f : s.files)
        if (!read_games(f, games))
            return 1;
    std::vector<std::map<std::string, Tally>> shares(size_t(s.jobs));
    std::vector<std::thread> workers;
    for (int j = 0; j < s.jobs; j++)
        workers.emplace_back([&, j] { shares[size_t(j)] = judge(s, games, j); });
    for (std::thread& t : workers)
        t.join();
    std::map<std::string, Tally> total;
    for (const auto& share : shares)
        for (const auto& [player, tally] : share)
            total[player].add(tally);
    std::printf("%zu games, depth %d\n", games.size(), s.depth);
    std::printf("%-32s %8s %10s %10s\n", "player", "moves", "mean loss", ">= 200 cp");
    for (const auto& [player, t] : total)
        std::printf("%-32s %8ld %10.1f %9.1f%%\n", player.c_str(), t.moves, t.moves ? double(t.loss) / t.moves : 0.0,
                    t.moves ? 100.0 * t.blunders / t.moves : 0.0);
    return 0;
}
