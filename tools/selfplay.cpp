// selfplay: plays games between two engine processes over UCI with a chess
// clock, as a GUI or match runner would, and checks the engine's side of the
// protocol: legal moves, legal info lines, no PV past a fifty-move or
// repetition draw, a scored info line before every bestmove, moves within
// the clock, no crash.
// Exit code 0 when no failure was seen, 1 otherwise, 2 on bad arguments;
// --help lists the options.
//
// The clock is [MOVES/]TIME[+INC], times in seconds or with "ms"/"s":
// "40/4s" (40 moves in 4 s, repeating, unused time carried over), "1s+0.1s",
// "500ms" (sudden death), "1/300ms" ("movestogo 1" on every move, 300 ms
// added after each).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "common/board_tables.h"
#include "common/engine_process.h"
#include "eval/psq.h"
#include "selfplay/game_rules.h"
#include "selfplay/info_check.h"
#include "shell/uci.h"
#include "support/random.h"
#include "support/text.h"

namespace {

using Clock = std::chrono::steady_clock;

// The defaults hold unless parse_arguments overwrites them. A depth or nodes of 0 means no such
// limit; depth goes before nodes, and either one switches the clock off.
struct Settings {
    std::string engine_paths[2];
    int games = 10;
    int clock_moves = 0; // moves per control, 0 = the whole game
    int base_ms = 10000;
    int increment_ms = 100;
    int depth = 0;
    int nodes = 0;
    bool ponder = false;
    bool ping = false;
    int max_plies = 300;
    int random_plies = 4;
    unsigned seed = 1;
    int tolerance_ms = 15;
    // Added to the time left on the clock before a silent engine counts as hung, and the whole
    // wait for the bestmove that follows a "stop".
    int hang_grace_ms = 5000;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> fens; // start positions, one pair of games each, in turn; none: the start position
    std::string log_path;
    bool verbose = false;
    // Only printed. It has to agree with the defaults of base_ms and increment_ms above, since the
    // text is not parsed unless --tc is given.
    std::string tc_text = "10s+0.1s";
};

Settings settings;
std::ofstream traffic_log;
// Zero point of the times in the traffic log.
const Clock::time_point run_start = Clock::now();

long long now_ms() { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - run_start).count(); }
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// ---- Failures and figures ---------------------------------------------------

struct Tally {
    int games = 0;
    // A win is 2 and a draw 1 for each side, which keeps the sums whole; the final report halves
    // them.
    int score2[2] = {0, 0}; // half points per engine
    int wins[2] = {0, 0};
    int draws = 0;
    std::map<std::string, int> endings;
    int illegal_moves = 0;
    int time_losses = 0;
    int late_within_tolerance = 0;
    int protocol_errors = 0;
    int pvs_past_draw = 0;      // counted among the protocol errors too
    int unscored_bestmoves = 0; // likewise
    int crashes = 0;
    int hangs = 0;
    int moves = 0;
    // The huge start value also means that no move was clocked yet; main then leaves out the line
    // about the flag.
    double min_margin = 1e9; // smallest clock left when a move arrived
    std::string min_margin_where;
    double total_think_ms = 0;
    double max_think_ms = 0;
    double max_outside_ms = 0; // wall time of a move less the engine's own last reported time
    int ponderhits = 0;
    int ponder_misses = 0;
};

Tally tally;
int current_game = 0;
int current_ply = 0;

// Takes the engine's index, 0 or 1, and prints it as 1 or 2. The game and ply come from the
// globals that main and play_game keep up to date, and the flush shows a failure at once even when
// the output goes to a pipe.
void report(const std::string& kind, int engine, const std::string& detail) {
    std::printf("  %s: game %d ply %d engine %d: %s\n", kind.c_str(), current_game, current_ply, engine + 1,
                detail.c_str());
    std::fflush(stdout);
}

// Errors after the twentieth are counted but not printed, so an engine that errs on every info
// line does not bury the rest of the output. The count alone is enough to fail the run.
void protocol_error(int engine, const std::string& detail) {
    tally.protocol_errors++;
    if (tally.protocol_errors <= 20)
        report("protocol error", engine, detail);
}

// ---- One engine -------------------------------------------------------------------

struct Player {
    // One engine and what is known of its search. searching holds from "go" or "go ponder" until
    // the bestmove is read; pondering holds only while a ponder search is neither hit nor stopped.
    // ponder_ended marks a bestmove that was read while the opponent was thinking, so that
    // end_ponder does not wait for a second one.
    int id = 0;
    std::unique_ptr<EngineProcess> process;
    // How many "isready" still lack their "readyok". It is a count because pings sent during
    // searches may pile up before they are answered.
    int pending_pings = 0;
    // The position of the search in progress and the game that led there,
    // for checking its info lines.
    Board search_board;
    GameRecord search_game;
    bool scored = false; // an info line of this search had a score
    bool searching = false;
    bool pondering = false;    // a "go ponder" runs
    bool ponder_ended = false; // "bestmove" came (after our "stop")
    std::string ponder_move;   // the move it ponders on
    int reported_time = -1;    // the last "time" of the search's info lines, ms
    // The standard error text already reported; note_stderr compares the full text with it to find
    // what is new.
    std::string stderr_seen;
};

Player players[2];

void send(Player& p, const std::string& line) {
    if (traffic_log.is_open())
        traffic_log << now_ms() << " " << p.id + 1 << "< " << line << "\n";
    p.process->send(line);
}

// Starts as Timeout, so a wait that returns without touching it reports that no bestmove came in
// time.
struct Reply {
    enum Kind { Bestmove, Ended, Timeout } kind = Timeout;
    std::string best, ponder;
};

// Handles one line of p's output; a bestmove line is returned as such.
bool take_line(Player& p, const std::string& line, Reply& reply) {
    if (traffic_log.is_open())
        traffic_log << now_ms() << " " << p.id + 1 << "> " << line << "\n";
    const std::vector<std::string> w = words_of(line);
    if (w.empty())
        return false;
    if (w[0] == "info") {
        // A notice ("info string") may come at any time, e.g. after "setoption".
        if (!p.searching && (w.size() < 2 || w[1] != "string"))
            protocol_error(p.id, "info outside a search: " + line);
        // Checked against the position of the latest search, which is why search_board must be set
        // before "go" is sent. The draw check below is skipped for a line that already has a
        // fault, so it is not reported twice for its contents.
        const std::string fault = info_line_fault(p.search_board, w);
        if (!fault.empty())
            protocol_error(p.id, fault + ": " + line);
        const std::string draw_fault = fault.empty() ? pv_draw_fault(p.search_board, p.search_game, w) : "";
        if (!draw_fault.empty()) {
            tally.pvs_past_draw++;
            protocol_error(p.id, draw_fault + ": " + line);
        }
        if (std::find(w.begin(), w.end(), "score") != w.end())
            p.scored = true;
        // The bound i + 1 leaves room for the number after "time". Later lines overwrite earlier
        // ones, so the last report before the bestmove stays.
        for (size_t i = 1; fault.empty() && i + 1 < w.size(); i++)
            if (w[i] == "time")
                p.reported_time = std::atoi(w[i + 1].c_str());
    } else if (w[0] == "readyok") {
        if (p.pending_pings == 0)
            protocol_error(p.id, "readyok without isready");
        else
            p.pending_pings--;
    } else if (w[0] == "bestmove") {
        if (!p.searching)
            protocol_error(p.id, "bestmove outside a search: " + line);
        // Accepts "bestmove e2e4" and "bestmove e2e4 ponder e7e5". A malformed line is counted but
        // still ends the search; whether its move can be played is left to play_game.
        if (w.size() != 2 && !(w.size() == 4 && w[2] == "ponder"))
            protocol_error(p.id, "malformed bestmove: " + line);
        // The flag is cleared when a search starts, not at "ponderhit", so a score given while
        // pondering counts for the move that follows.
        if (!p.scored) {
            tally.unscored_bestmoves++;
            protocol_error(p.id, "no info line with a score before " + line);
        }
        reply.kind = Reply::Bestmove;
        reply.best = w.size() > 1 ? w[1] : "";
        reply.ponder = w.size() == 4 ? w[3] : "";
        // Cleared at once, so that search output after the bestmove is reported as outside a
        // search.
        p.searching = false;
        return true;
    } else
        protocol_error(p.id, "not a UCI reply: " + line);
    return false;
}

// Reads p's output until its bestmove or the deadline; the other engine's
// output is read meanwhile so that it never blocks on a full pipe.
Reply await_bestmove(Player& p, Player* other, Clock::time_point deadline) {
    Reply reply;
    for (;;) {
        // Worked out anew in each round from the fixed deadline, so a stream of info lines cannot
        // prolong the wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return reply;
        // With a second engine to serve, each read waits 2 ms at most, so its pipe is emptied
        // often; alone, the read may take all the time left.
        auto line = p.process->read_line(int(std::min<long long>(left, other ? 2 : left)));
        if (line) {
            if (take_line(p, *line, reply))
                return reply;
        } else if (p.process->output_ended()) {
            // The end of the output is looked at only when no line came, so the last lines before
            // a crash are still handled, a final bestmove among them.
            reply.kind = Reply::Ended;
            return reply;
        }
        while (other && !other->process->output_ended()) {
            // A timeout of 0 takes what is already there, so the opponent's output does not hold
            // up the engine whose clock runs.
            auto other_line = other->process->read_line(0);
            if (!other_line)
                break;
            Reply unexpected;
            if (take_line(*other, *other_line, unexpected)) {
                // UCI wants the bestmove of a ponder search held back until "ponderhit" or "stop".
                // With pondering cleared here, play_game takes the engine's next turn as a miss
                // and sends an ordinary "go", even if the predicted move was played.
                if (other->pondering)
                    protocol_error(other->id, "bestmove while pondering, before ponderhit or stop");
                other->pondering = false;
                other->ponder_ended = true;
            }
        }
    }
}

// Reads until "uciok" or "readyok", checking each line; false when it does not come.
bool await_word(Player& p, const std::string& word, int timeout_ms) {
    // One deadline for the whole wait, however many lines arrive. The lines do not pass through
    // take_line, so this is meant for times when no search runs.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        auto line = left > 0 ? p.process->read_line(int(left)) : std::nullopt;
        if (!line)
            return false;
        if (traffic_log.is_open())
            traffic_log << now_ms() << " " << p.id + 1 << "> " << *line << "\n";
        if (*line == word) {
            // Each "readyok" settles one ping and only the last ends the wait: with three pending,
            // two are swallowed and the third returns true. Returning at the first would leave the
            // others to be read as answers to later pings.
            if (word == "readyok" && p.pending_pings > 0)
                p.pending_pings--;
            if (word != "readyok" || p.pending_pings == 0)
                return true;
            continue;
        }
        // Without a space, find gives npos and the whole line is the first word. Lines starting
        // with "id" or "option" and the engine's banner are expected before "uciok" but are errors
        // while waiting for "readyok".
        const std::string first = line->substr(0, line->find(' '));
        if (word == "uciok" && (first == "id" || first == "option" || line->rfind("Tessaran", 0) == 0))
            continue;
        if (line->rfind("info string ", 0) == 0) // a notice, e.g. what a "setoption" loaded
            continue;
        // Counted, but the wait goes on; a stray line does not make the handshake fail.
        protocol_error(p.id, "unexpected line while waiting for " + word + ": " + *line);
    }
}

// Reports what the engine wrote to standard error since the last call: with 10 characters seen and
// 25 there now, the last 15. Any such output is a protocol error and so fails the run. The
// trailing line ends are cut because report adds its own.
void note_stderr(Player& p) {
    const std::string all = p.process->read_stderr();
    if (all.size() > p.stderr_seen.size()) {
        std::string fresh = all.substr(p.stderr_seen.size());
        p.stderr_seen = all;
        while (!fresh.empty() && fresh.back() == '\n')
            fresh.pop_back();
        protocol_error(p.id, "standard error: " + fresh);
    }
}

// Used for the first start and to replace a crashed or hung engine, so it first clears what the
// old process left behind: pings, search flags and seen error text. The position and score fields
// are left alone, as they are set anew with each search.
bool start_engine(Player& p) {
    p.process.reset();
    p.pending_pings = 0;
    p.searching = p.pondering = p.ponder_ended = false;
    p.ponder_move.clear();
    p.stderr_seen.clear();
    p.process = std::make_unique<EngineProcess>(std::vector<std::string>{}, settings.engine_paths[p.id]);
    send(p, "uci");
    if (!await_word(p, "uciok", 10000))
        return false;
    // Options go out only after "uciok", as UCI asks, and the same list goes to both engines. The
    // "isready" after them makes sure that the engine has worked through them before the first
    // game.
    for (const auto& [name, value] : settings.options)
        send(p, "setoption name " + name + " value " + value);
    // As a GUI does: the engine plans its time knowing whether it may ponder.
    send(p, std::string("setoption name Ponder value ") + (settings.ponder ? "true" : "false"));
    // Counted before the wait, because await_word takes one off for the answer and returns when
    // none is left.
    p.pending_pings++;
    send(p, "isready");
    return await_word(p, "readyok", 10000);
}

// The engine crashed or hung: count it and start a fresh one.
void replace_engine(Player& p, Reply::Kind why) {
    // Anything but Ended counts as a hang. The exit code and standard error have to be fetched
    // before start_engine below throws the old process away.
    if (why == Reply::Ended) {
        tally.crashes++;
        auto code = p.process->wait_exit(1000);
        report("crash", p.id,
               "engine ended, exit code " + (code ? std::to_string(*code) : std::string("unknown")) +
                   ", standard error: " + p.process->read_stderr());
    } else {
        tally.hangs++;
        report("hang", p.id, "no bestmove in time");
    }
    // No further game can be played without the engine, so the program ends with the exit code of
    // a failed run and without the closing figures.
    if (!start_engine(p)) {
        std::printf("engine %d does not start again; giving up\n", p.id + 1);
        std::exit(1);
    }
}

// Ends a ponder search that is no longer wanted and reads its bestmove.
void end_ponder(Player& p) {
    // Three cases: no ponder search, nothing to do; one whose bestmove was already read, only the
    // flags to clear; one still running, which is stopped. Its bestmove is read and thrown away,
    // or it would be taken for the answer to the next "go".
    if (!p.pondering && !p.ponder_ended)
        return;
    if (p.pondering) {
        send(p, "stop");
        Reply r = await_bestmove(p, nullptr, Clock::now() + std::chrono::milliseconds(settings.hang_grace_ms));
        if (r.kind != Reply::Bestmove)
            replace_engine(p, r.kind);
    }
    p.pondering = p.ponder_ended = false;
    p.searching = false;
}

// ---- One game ------------------------------------------------------------------

struct GameClock {
    // Both arrays are indexed by colour, not by engine. moves_made leaves out the random opening
    // moves, so the first time control starts with the first move an engine makes.
    double left_ms[2];
    int moves_made[2] = {0, 0};
};

// The limit part of a "go" command, used for "go ponder" too. Depth comes before nodes and nodes
// before the clock, the same order in which main prints the limit.
std::string go_words(const GameClock& clock, Color side) {
    if (settings.depth)
        return "depth " + std::to_string(settings.depth);
    if (settings.nodes)
        return "nodes " + std::to_string(settings.nodes);
    std::string text = "wtime " + std::to_string(int(clock.left_ms[White])) + " btime " +
                       std::to_string(int(clock.left_ms[Black])) + " winc " + std::to_string(settings.increment_ms) +
                       " binc " + std::to_string(settings.increment_ms);
    // Moves left in the current control: for 40 moves, 40 at the start, 1 after 39 moves made and
    // 40 again after the 40th, when play_game has added the new time.
    if (settings.clock_moves)
        text += " movestogo " + std::to_string(settings.clock_moves - clock.moves_made[side] % settings.clock_moves);
    return text;
}

// "position startpos" or "position fen FEN", then the moves.
std::string position_text(const std::string& start, const std::vector<std::string>& moves) {
    std::string text = "position " + (start.empty() ? std::string("startpos") : "fen " + start);
    if (!moves.empty())
        text += " moves";
    for (const auto& m : moves)
        text += " " + m;
    return text;
}

// Plays one game and returns its ending with White's half points (0, 1 or 2). After the opening
// moves and a handshake with both engines, each round checks for the end, gets a move from the
// side to move, charges its clock, checks the move and plays it. A crash, a hang, a loss on time
// or an illegal move ends the game against the engine at fault. Both engines must be running on
// entry, and both are again on return, with no search left open.
Outcome play_game(int white_engine, std::mt19937& random, const std::string& first_fen) {
    Board board;
    set_from_fen(board, first_fen.empty() ? start_fen : first_fen);
    std::vector<std::string> moves;
    GameRecord game;
    // A start position may already have a run of moves without capture or pawn move; the
    // fifty-move count goes on from there.
    game.fifty_move_clock = board.halfmove_clock;
    for (int i = 0; i < settings.random_plies; i++) {
        MoveEntry list[MaxMoves];
        const int n = generate_legal(board, list);
        // The random moves led to mate or stalemate; game_over in the loop below settles the
        // result.
        if (n == 0)
            break;
        // Depends on the state of the generator and the order of the list alone, so the same state
        // gives the same opening in both games of a pair.
        const Move m = list[random() % unsigned(n)].move;
        moves.push_back(move_text(m));
        play(board, m);
        game.add(m, board);
    }
    // Waiting for "readyok" here keeps the work of "ucinewgame" off the clock. An engine that
    // fails to answer is counted and replaced, and the game goes on with the new process.
    for (Player& p : players) {
        send(p, "ucinewgame");
        p.pending_pings++;
        send(p, "isready");
        if (!await_word(p, "readyok", 10000))
            replace_engine(p, p.process->output_ended() ? Reply::Ended : Reply::Timeout);
    }
    GameClock clock{{double(settings.base_ms), double(settings.base_ms)}};
    const bool clocked = !settings.depth && !settings.nodes;
    Outcome out;
    for (;;) {
        // Read by report for its messages and by main for the length of the game.
        current_ply = int(moves.size());
        // Comes before the ply cap, so a mate on the last allowed ply counts as mate and not as a
        // draw.
        if (game_over(board, game, out))
            break;
        // Counts the random opening moves too; the 1 in the outcome is a draw in half points.
        if (int(moves.size()) >= settings.max_plies) {
            out = {1, "ply cap"};
            break;
        }
        const Color side = board.side_to_move;
        // With white_engine 0 the first engine moves for White and the second for Black; with 1 it
        // is the other way round.
        Player& p = players[side == White ? white_engine : 1 - white_engine];
        Player& other = players[side == White ? 1 - white_engine : white_engine];
        Clock::time_point start;
        // A hit needs the ponder search to be still running and the opponent to have played the
        // predicted move, compared as text. One that ended early counts as no hit.
        const bool hit = p.pondering && !moves.empty() && p.ponder_move == moves.back();
        if (hit) {
            // The ponder search becomes the real one: the clock runs from here.
            start = Clock::now();
            // No new position is sent: search_board and search_game were set to the position after
            // the predicted move when pondering began.
            send(p, "ponderhit");
            tally.ponderhits++;
        } else {
            if (p.pondering)
                tally.ponder_misses++;
            // Must come before the new search is set up: the old bestmove and info lines have to
            // be read against the old position, and end_ponder clears searching, which is set just
            // below.
            end_ponder(p);
            p.search_board = board;
            p.search_game = game;
            p.searching = true;
            p.scored = false;
            p.reported_time = -1;
            send(p, position_text(first_fen, moves));
            // Taken after the position is written and just before "go", so writing a long move
            // list is not charged to the engine.
            start = Clock::now();
            send(p, "go " + go_words(clock, side));
        }
        // Checks that the engine answers while it is thinking. The "readyok" is counted off in
        // take_line, or after the game if it comes late.
        if (settings.ping) {
            p.pending_pings++;
            send(p, "isready");
        }
        // From here on it is an ordinary search, after a ponder hit too, so a bestmove is now what
        // is expected.
        p.pondering = false;
        // With 1200 ms on the clock and the default grace of 5000, the deadline is 6200 ms after
        // "go". The wait runs past the flag so that a late move can be told from a hang.
        const double budget = clocked ? clock.left_ms[side] : 0;
        // A silent engine counts as hung some time after its flag fell (or,
        // without a clock, after a minute).
        const auto deadline =
            start + std::chrono::milliseconds(int(budget) + (clocked ? settings.hang_grace_ms : 60000));
        Reply reply = await_bestmove(p, &other, deadline);
        // Measured before standard error is read and checked, so that work is not charged to the
        // engine.
        const double used = ms_since(start);
        note_stderr(p);
        if (reply.kind != Reply::Bestmove) {
            replace_engine(p, reply.kind);
            // The side to move loses: 0 half points for White when it was White's turn, 2 when it
            // was Black's.
            out = {side == White ? 0 : 2, reply.kind == Reply::Ended ? "crash" : "hang"};
            break;
        }
        tally.moves++;
        tally.total_think_ms += used;
        tally.max_think_ms = std::max(tally.max_think_ms, used);
        // The time the engine's own count leaves out: process start-up of the
        // command, pipes and scheduling (a ponder search counts from its start).
        if (!hit && p.reported_time >= 0)
            tally.max_outside_ms = std::max(tally.max_outside_ms, used - p.reported_time);
        if (clocked) {
            // Example with 1000 ms left and a tolerance of 15: a move after 1010 ms has margin -10
            // and is only counted as late; one after 1020 ms has -20 and loses. The smallest
            // margin is noted first, so it covers lost games too.
            const double margin = clock.left_ms[side] - used;
            if (margin < tally.min_margin) {
                tally.min_margin = margin;
                tally.min_margin_where =
                    "game " + std::to_string(current_game) + " ply " + std::to_string(current_ply) + ", clock " +
                    std::to_string(int(clock.left_ms[side])) + " ms, used " + std::to_string(int(used)) + " ms";
            }
            if (margin < -settings.tolerance_ms) {
                tally.time_losses++;
                report("time loss", p.id,
                       "clock " + std::to_string(int(clock.left_ms[side])) + " ms, move after " +
                           std::to_string(int(used)) + " ms, engine's own last time " +
                           std::to_string(p.reported_time) + " ms");
                out = {side == White ? 0 : 2, "time forfeit"};
                break;
            }
            if (margin < 0)
                tally.late_within_tolerance++;
            // The increment is added after the move, and unused time carries over. With 40/4s, the
            // 40th move adds another 4000 ms to what is left.
            clock.left_ms[side] -= used;
            clock.left_ms[side] += settings.increment_ms;
            clock.moves_made[side]++;
            if (settings.clock_moves && clock.moves_made[side] % settings.clock_moves == 0)
                clock.left_ms[side] += settings.base_ms;
        }
        // The clock was judged first, so a move that comes too late loses on time whether it is
        // legal or not.
        const Move m = legal_move(board, reply.best);
        if (m == MoveNone) {
            tally.illegal_moves++;
            report("illegal move", p.id, "bestmove " + reply.best + " in " + position_text(first_fen, moves));
            out = {side == White ? 0 : 2, "illegal move"};
            break;
        }
        // Played on a copy, because the suggested ponder move has to be legal in the position
        // after the bestmove. A wrong one is a protocol error but does not end the game.
        Board after = board;
        play(after, m);
        if (!reply.ponder.empty() && legal_move(after, reply.ponder) == MoveNone)
            protocol_error(p.id, "ponder move " + reply.ponder + " not legal after " + reply.best);
        game.add(m, after);
        board = after;
        // Keeps the engine's own spelling, which is sent back in later positions and compared with
        // the other engine's ponder move.
        moves.push_back(reply.best);
        // With pondering on, think on the predicted reply during the opponent's time.
        if (settings.ponder && !reply.ponder.empty() && legal_move(board, reply.ponder) != MoveNone) {
            // The info lines of a ponder search start from the position after the predicted move,
            // so the board and game record for checking them are taken one move ahead of the real
            // game.
            const Move predicted = legal_move(board, reply.ponder);
            p.search_board = board;
            play(p.search_board, predicted);
            p.search_game = game;
            p.search_game.add(predicted, p.search_board);
            p.scored = false;
            // Added for the position text alone and taken off again, since the opponent has not
            // played it yet.
            moves.push_back(reply.ponder);
            send(p, position_text(first_fen, moves));
            moves.pop_back();
            p.searching = true;
            p.reported_time = -1;
            p.pondering = true;
            p.ponder_ended = false;
            p.ponder_move = reply.ponder;
            // Uses the clock as it stands after this move was charged; the opponent's time does
            // not change this side's share of it.
            send(p, "go ponder " + go_words(clock, side));
        }
    }
    // The last move may have started a ponder search, and pings may still be open. Both are
    // settled here so that no old line reaches the next game.
    for (Player& p : players) {
        end_ponder(p);
        if (p.pending_pings && !await_word(p, "readyok", 2000))
            protocol_error(p.id, "isready sent during a search was never answered");
        // Cleared even when an answer failed to come, so that the next game's handshake waits for
        // its own ping only.
        p.pending_pings = 0;
        note_stderr(p);
    }
    if (settings.verbose)
        std::printf("  moves:%s\n",
                    position_text("", moves).substr(std::string("position startpos moves").size()).c_str());
    return out;
}

// ---- Arguments -------------------------------------------------------------------

// "4s", "0.1", "500ms" in milliseconds; -1 when unreadable.
int parse_duration(const std::string& text) {
    // strtod leaves end at the unit: "500ms" gives 500 and "ms". If end has not moved there was no
    // number. Adding 0.5 rounds to the nearest millisecond, so 0.0006 s becomes 1 and "0.1"
    // becomes 100.
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    std::string unit(end);
    if (end == text.c_str() || v < 0)
        return -1;
    if (unit == "ms")
        return int(v + 0.5);
    if (unit == "s" || unit.empty())
        return int(v * 1000 + 0.5);
    return -1;
}

// Splits from the left. "40/4s+0.1s" gives 40 moves and leaves "4s+0.1s"; the part after the plus
// gives 100 ms and "4s" gives 4000 ms. On false the settings may be half changed, and the caller
// gives up.
bool parse_time_control(const std::string& text) {
    std::string rest = text;
    // Cleared because the defaults include an increment: "500ms" has to mean no increment at all.
    settings.clock_moves = 0;
    settings.increment_ms = 0;
    size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        settings.clock_moves = std::atoi(rest.substr(0, slash).c_str());
        if (settings.clock_moves <= 0)
            return false;
        rest = rest.substr(slash + 1);
    }
    size_t plus = rest.find('+');
    if (plus != std::string::npos) {
        settings.increment_ms = parse_duration(rest.substr(plus + 1));
        rest = rest.substr(0, plus);
    }
    settings.base_ms = parse_duration(rest);
    // Also catches the -1 that parse_duration returns for an unreadable part.
    return settings.base_ms > 0 && settings.increment_ms >= 0;
}

std::string own_directory() {
    char path[4096];
    // The link to the running program on Linux. readlink adds no terminating zero, so the length
    // is passed on when the string is made.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string text(path, size_t(n));
    return text.substr(0, text.rfind('/'));
}

// Fills settings from the command line; false on an unknown option, a bad clock, a bad position
// file or counts out of range, after which main prints the usage text.
bool parse_arguments(int argc, char** argv) {
    settings.engine_paths[0] = own_directory() + "/tessaran";
    bool second_given = false, random_plies_given = false;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        // Steps i past the option's value. A missing value gives an empty text, which atoi reads
        // as 0, so a closing "--games" is turned down by the check at the end.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--games")
            settings.games = std::atoi(value().c_str());
        else if (a == "--tc") {
            settings.tc_text = value();
            if (!parse_time_control(settings.tc_text))
                return false;
        } else if (a == "--depth")
            settings.depth = std::atoi(value().c_str());
        else if (a == "--nodes")
            settings.nodes = std::atoi(value().c_str());
        else if (a == "--ponder")
            settings.ponder = true;
        else if (a == "--isready")
            settings.ping = true;
        else if (a == "--max-plies")
            settings.max_plies = std::atoi(value().c_str());
        else if (a == "--random-plies") {
            settings.random_plies = std::atoi(value().c_str());
            random_plies_given = true;
        } else if (a == "--seed")
            settings.seed = unsigned(std::atoi(value().c_str()));
        else if (a == "--tolerance")
            settings.tolerance_ms = std::atoi(value().c_str());
        else if (a == "--log")
            settings.log_path = value();
        else if (a == "--verbose")
            settings.verbose = true;
        else if (a == "--engine")
            settings.engine_paths[0] = value();
        else if (a == "--engine2") {
            settings.engine_paths[1] = value();
            second_given = true;
        } else if (a == "--fens") {
            std::ifstream in(value());
            // The first four FEN fields and the clocks where they follow; the
            // rest of an EPD line is left out.
            for (std::string line; std::getline(in, line);) {
                std::istringstream words(line);
                std::string fen, w;
                // The fifth and sixth words are taken only if they are all digits. In an EPD line
                // that goes on with "bm e4" after the fourth field, the loop stops at "bm".
                for (int k = 0; k < 6 && words >> w; k++) {
                    if (k >= 4 && w.find_first_not_of("0123456789") != std::string::npos)
                        break;
                    fen += (fen.empty() ? "" : " ") + w;
                }
                Board b;
                if (!fen.empty() && !set_from_fen(b, fen + " "))
                    return false;
                // Blank lines are skipped, while one unusable position rejects the whole command
                // line.
                if (!fen.empty())
                    settings.fens.push_back(fen);
            }
            // Also reached when the file cannot be opened, since the loop then reads nothing.
            if (settings.fens.empty())
                return false;
            // Works in either order: an earlier --random-plies is remembered by the flag, and a
            // later one overwrites the 0.
            if (!random_plies_given)
                settings.random_plies = 0;
        } else if (a == "--option") {
            const std::string o = value();
            // Splits at the first equals sign, so the value may itself contain more of them.
            const size_t eq = o.find('=');
            if (eq == std::string::npos)
                return false;
            settings.options.emplace_back(o.substr(0, eq), o.substr(eq + 1));
        } else
            return false;
    }
    // Done after the loop so that --engine counts for both sides wherever it stands on the line.
    if (!second_given)
        settings.engine_paths[1] = settings.engine_paths[0];
    return settings.games > 0 && settings.max_plies > 0 && settings.random_plies >= 0;
}

constexpr const char* usage_text =
    "Usage: selfplay [options]\n"
    "  --games N            games to play (10); colours alternate, each pair shares an opening\n"
    "  --tc [M/]T[+I]       clock: M moves in T (repeating), increment I; seconds or ms/s (10s+0.1s)\n"
    "  --depth N, --nodes N a fixed limit per move instead of a clock\n"
    "  --ponder             Ponder on; think on the expected reply, then ponderhit or stop\n"
    "  --option NAME=VALUE  setoption for both engines (repeatable)\n"
    "  --isready            send isready during every search\n"
    "  --max-plies N        adjudicate a draw after N plies (300)\n"
    "  --random-plies N     random opening moves (4); --seed N chooses them (1)\n"
    "  --fens FILE          start each pair of games from the next FEN of the file (an EPD line's\n"
    "                       first fields), in turn; no random moves then unless --random-plies says so\n"
    "  --tolerance MS       latency allowed past the flag before a move loses on time (15)\n"
    "  --log FILE           every line sent and received, with times\n"
    "  --engine PATH        the engine (default: tessaran beside this tool); --engine2 PATH for the second\n"
    "  --verbose            print the moves of each game\n";

} // namespace

int main(int argc, char** argv) {
    // Recognised only as the sole argument; beside others it is an unknown option and ends with
    // code 2.
    const bool help = argc == 2 && std::string(argv[1]) == "--help";
    if (help || !parse_arguments(argc, argv)) {
        std::fputs(usage_text, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    init_board_tables();
    if (!settings.log_path.empty())
        traffic_log.open(settings.log_path);

    std::string limit = settings.depth   ? "depth " + std::to_string(settings.depth)
                        : settings.nodes ? "nodes " + std::to_string(settings.nodes)
                                         : "clock " + settings.tc_text;
    std::string option_text;
    for (const auto& [name, value] : settings.options)
        option_text += " " + name + "=" + value;
    std::printf("selfplay: %d games, %s, ponder %s, isready during search %s, options:%s\n", settings.games,
                limit.c_str(), settings.ponder ? "on" : "off", settings.ping ? "on" : "off",
                option_text.empty() ? " none" : option_text.c_str());
    std::printf("engines: %s | %s\n", settings.engine_paths[0].c_str(), settings.engine_paths[1].c_str());
    std::printf("a move is lost on time when it arrives more than %d ms (allowance for process and pipe latency) "
                "after its clock ran out; the clock runs from the write of \"go\" or \"ponderhit\" to the read of "
                "\"bestmove\"\n",
                settings.tolerance_ms);
    for (int i = 0; i < 2; i++) {
        // Must be set before start_engine, which picks the path by it.
        players[i].id = i;
        if (!start_engine(players[i])) {
            std::printf("engine %d does not answer \"uci\"/\"isready\"\n", i + 1);
            return 1;
        }
    }
    std::mt19937 random;
    for (int g = 0; g < settings.games; g++) {
        current_game = g + 1;
        // Both engines play each opening once with each colour.
        if (g % 2 == 0)
            random.seed(settings.seed * 7919u + unsigned(g));
        // play_game draws from this copy, so the seeded state stays untouched for the second game
        // of the pair. With seed 1, games 1 and 2 both start from 7919 and games 3 and 4 from
        // 7921.
        std::mt19937 opening = random;
        const int white_engine = g % 2;
        // g / 2 gives both games of a pair the same position, and the remainder starts the list
        // again: with three positions, games 7 and 8 use the first one.
        const std::string start = settings.fens.empty() ? "" : settings.fens[size_t(g / 2) % settings.fens.size()];
        Outcome out = play_game(white_engine, opening, start);
        tally.games++;
        tally.endings[out.ending]++;
        const int white_points = out.white_half_points;
        // Half points again: a win for White gives 2 and 0, a draw 1 and 1.
        tally.score2[white_engine] += white_points;
        tally.score2[1 - white_engine] += 2 - white_points;
        if (white_points == 1)
            tally.draws++;
        else
            tally.wins[white_points == 2 ? white_engine : 1 - white_engine]++;
        const char* result = white_points == 2 ? "1-0" : white_points == 1 ? "1/2-1/2" : "0-1";
        std::printf("game %d: engine %d (white) - engine %d: %s, %s, %d plies%s\n", current_game, white_engine + 1,
                    2 - white_engine, result, out.ending.c_str(), current_ply,
                    start.empty() ? "" : (", from " + start).c_str());
        std::fflush(stdout);
    }
    // A missing or nonzero exit code after "quit" counts as a crash, so it can fail a run whose
    // games all went well. The message carries the numbers of the last game and ply.
    for (Player& p : players) {
        send(p, "quit");
        auto code = p.process->wait_exit(5000);
        if (!code || *code != 0) {
            tally.crashes++;
            report("crash", p.id, "no clean exit after quit");
        }
    }

    // The first engine's losses are the second one's wins, and 3 half points print as 1.5.
    std::printf("\nresults: %d games; engine 1 won %d, drew %d, lost %d (score %.1f of %d)\n", tally.games,
                tally.wins[0], tally.draws, tally.wins[1], tally.score2[0] / 2.0, tally.games);
    std::printf("endings:");
    for (const auto& [ending, count] : tally.endings)
        std::printf(" %s %d;", ending.c_str(), count);
    std::printf("\nmoves: %d, mean think %.1f ms, longest %.1f ms", tally.moves,
                tally.moves ? tally.total_think_ms / tally.moves : 0.0, tally.max_think_ms);
    if (settings.ponder)
        std::printf(", ponderhits %d, ponder misses %d", tally.ponderhits, tally.ponder_misses);
    std::printf("\nlargest wall time beyond the engine's own last reported time: %.1f ms", tally.max_outside_ms);
    if (tally.min_margin < 1e9)
        std::printf("\nclosest to the flag: %.1f ms left (%s)", tally.min_margin, tally.min_margin_where.c_str());
    std::printf(
        "\ntime losses %d, late within tolerance %d, illegal moves %d, protocol errors %d, crashes %d, hangs %d\n",
        tally.time_losses, tally.late_within_tolerance, tally.illegal_moves, tally.protocol_errors, tally.crashes,
        tally.hangs);
    std::printf("among the protocol errors: PVs past a fifty-move or repetition draw %d, bestmoves without a scored "
                "info line before them %d\n",
                tally.pvs_past_draw, tally.unscored_bestmoves);
    // Lost games and moves late within the tolerance do not count as failures; the verdict is
    // about the engines' conduct, not their strength.
    const bool failed =
        tally.time_losses || tally.illegal_moves || tally.protocol_errors || tally.crashes || tally.hangs;
    std::printf("%s\n", failed ? "FAILED" : "OK");
    return failed ? 1 : 0;
}
