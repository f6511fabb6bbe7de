/*
 * Plays one stream against a fresh engine process and judges what comes back. A Session keeps a
 * model of what the engine should be doing: expect_reply_to() updates it for each line sent, and
 * pump() reads the output, hands each line to take_line() and checks the deadlines the model has
 * set. All of this runs in one thread, so output is looked at only while pump() is running. The
 * first broken rule throws a Failure, which ends the run and which run_stream() turns into the
 * result.
 */
#include "uci_fuzz/session.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_set>

#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "common/engine_process.h"
#include "selfplay/game_rules.h"
#include "selfplay/info_check.h"
#include "shell/line_scanner.h"
#include "shell/options.h"
#include "shell/uci.h"
#include "support/text.h"

namespace {

using Clock = std::chrono::steady_clock;

// Steady clock time, so changes of the system time do not disturb the limits. Only differences
// mean something; fields that hold such a time use -1 for "none".
long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Thrown by Session::fail(). The kind has to stay a fixed text without numbers or moves, because
// shrinking compares it and main() counts by it; whatever varies belongs in detail.
struct Failure {
    std::string kind, detail;
};

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// A line of nothing but spaces gives "": the first loop runs a up to b, and the second then has
// nothing to do.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && is_space_char(s[a]))
        a++;
    while (b > a && is_space_char(s[b - 1]))
        b--;
    return s.substr(a, b - a);
}

// Makes a line printable by way of step_text() and cuts off the five characters of "send " in
// front.
std::string shown(const std::string& line) {
    Step step{Step::Send, line, 0};
    return step_text(step).substr(5);
}

// The limits of one "go", read as the engine reads them.
struct GoLimits {
    bool infinite = false, ponder = false;
    int time = 0, depth = 0, nodes = 0, move_time = 0;
    bool restricted = false;   // "searchmoves" with words after it
    std::vector<Move> allowed; // its legal moves
};

// The scanner stands behind the word "go". Words that take a number only set the pointer value,
// and the number is read in one place at the end of the loop. Without a number behind it the word
// changes nothing; a repeated word overrides the earlier one.
GoLimits read_go(const Board& board, LineScanner& scanner) {
    GoLimits g;
    int times[2] = {0, 0};
    MoveEntry legal[MaxMoves];
    const int legal_count = generate_legal(board, legal);
    while (!scanner.at_end()) {
        const std::string w = scanner.next_token();
        int* value = nullptr;
        int ignored = 0;
        if (w == "infinite")
            g.infinite = true;
        else if (w == "ponder")
            g.ponder = true;
        else if (w == "wtime")
            value = &times[White];
        else if (w == "btime")
            value = &times[Black];
        else if (w == "winc" || w == "binc" || w == "movestogo")
            value = &ignored;
        else if (w == "depth")
            value = &g.depth;
        else if (w == "nodes")
            value = &g.nodes;
        else if (w == "movetime")
            value = &g.move_time;
        else if (w == "searchmoves") {
            // All words to the end of the line are taken as moves, so in "go searchmoves e2e4
            // depth 3" the depth stays 0. Only legal moves enter the list; it may be empty while
            // restricted is true, which take_bestmove() treats like a position without moves.
            g.restricted = !scanner.at_end();
            while (!scanner.at_end()) {
                const Move m = move_from_text(board, scanner.next_token());
                for (int i = 0; i < legal_count; i++)
                    if (m != MoveNone && legal[i].move == m)
                        g.allowed.push_back(m);
            }
        }
        if (value && !scanner.at_end())
            *value = parse_int(scanner.next_token());
    }
    // Only the clock of the side to move bounds the search.
    g.time = times[board.side_to_move];
    return g;
}

// How long a search may run by its own limits (nothing: until "stop").
std::optional<long long> search_bound(const GoLimits& g, bool pondering, const FuzzConfig& c) {
    // The order of the tests decides when limits are mixed: pondering suspends them all, and
    // "movetime" wins over "infinite", which wins over depth and nodes.
    if (pondering)
        return std::nullopt;
    // A negative time counts as 0, so the answer is due at once, apart from the margin.
    if (g.move_time != 0)
        return std::max(g.move_time, 0);
    if (g.infinite)
        return std::nullopt;
    if (g.depth != 0 || g.nodes != 0) {
        // One small limit is enough, as the search ends at whichever comes first: "depth 12 nodes
        // 1000" is bounded by its nodes, "depth 12" alone has no bound in time.
        if ((g.depth != 0 && g.depth <= 4) || (g.nodes != 0 && g.nodes <= 50000))
            return c.small_search_ms;
        return std::nullopt;
    }
    // A clock: the move is due before the clock runs out.
    return std::max(g.time, 0);
}

// The search the engine should be running, from "go" to "bestmove". It has its own copy of the
// board, against which info lines and moves are checked.
struct SearchModel {
    bool active = false;
    Board board;
    GoLimits limits;
    bool must_wait = false;   // no "bestmove" before "stop" or "ponderhit"
    bool released = false;    // "stop" or "ponderhit" was sent
    bool no_position = false; // the last "position" was refused: "bestmove 0000" at once
    // When the answer counts as missing, margin and table work included; limit_end below is the
    // bare limit. -1 means that no answer is due yet.
    long long deadline = -1;
    long long limit_end = -1; // when its own limit ends, for the figures
    long long stop_time = -1;
    std::string go_line;
};

class Session {
public:
    // The model starts from the start position, before any "position" was sent. config is kept as
    // a reference and so must outlive the session.
    Session(const FuzzConfig& c) : config(c) {
        set_from_fen(board, start_fen);
        process = std::make_unique<EngineProcess>(std::vector<std::string>{}, c.engine, c.work_dir);
    }

    void run(const Stream& stream) {
        // Time limits count from the banner: start-up is not an answer to anything.
        const long long started = now_ms();
        // pump() returns every 20 ms, so the wait is ended either by the banner, by the end of the
        // output or by the time limit.
        while (!banner_seen && !ended) {
            if (now_ms() > started + config.exit_ms + config.margin_ms)
                fail("no banner", "nothing written within " + std::to_string(now_ms() - started) + " ms of the start");
            pump(now_ms() + 20);
        }
        result.latencies.startup_ms = int(now_ms() - started);
        for (const Step& step : stream) {
            // The engine may have ended at a "quit" inside the stream; the steps behind it are
            // then dropped.
            if (ended)
                break;
            if (step.kind == Step::Wait)
                pump(now_ms() + step.ms);
            else if (step.kind == Step::Close)
                close_input();
            else
                send_line(step.text, step.split, step.ms);
            // Takes in what is already waiting and checks the deadlines, without pausing between
            // the steps.
            pump(now_ms());
        }
        // A stream without "quit" or "close" gets its end of input here, so that the way out is
        // checked too.
        if (!ended && !exit_expected)
            close_input();
        // Ends when finish() sees the output closed, or by the failure that check_deadlines()
        // throws after exit_deadline.
        while (!ended)
            pump(now_ms() + 50);
    }

    // Read by run_stream() after a failure as well, so it keeps the latencies gathered up to then.
    StreamResult result;

private:
    const FuzzConfig& config;
    std::unique_ptr<EngineProcess> process;
    Board board;      // what the engine holds, as far as its input says
    bool held = true; // whether it holds a position at all (a refused "position" leaves none)
    // "no position to ..." lines still to come: the commands that need a
    // position, sent while none was held (the reply may come after the next
    // "position" has been sent).
    int refusals_due = 0;
    SearchModel search;
    // This queue and the next run in step: expect_readyok() adds to both, a "readyok" takes the
    // front off both.
    std::deque<long long> ready_sent; // send times of unanswered "isready"
    std::deque<long long> ready_due;  // and when each must be answered
    bool banner_seen = false;
    // Once set, these stay set: they say which kinds of reply may appear from then on, not how
    // many.
    bool uci_sent = false, setoption_sent = false, position_sent = false, diagram_sent = false;
    // Has to start at the size the engine itself starts with, or the first "setoption" is counted
    // wrongly.
    int hash_now = 32;      // the current "Hash"
    int table_renewals = 0; // "ucinewgame" and new "Hash" sizes (two each) since the last "readyok"
    bool exit_expected = false;
    long long exit_deadline = -1;
    bool ended = false;
    std::unordered_set<std::string> sent; // every line sent, to recognise its echo
    std::deque<std::string> echo_words;   // the further words of the last unknown command
    // Offset behind the last line already judged; the process hands out the whole error text each
    // time.
    size_t stderr_done = 0;
    size_t written_part = 0;  // bytes of the line being sent already written
    std::string unterminated; // a last line sent without its line feed
    std::deque<std::string> recent;

    // Leaves the whole run by exception from however deep in pump(), so callers need no return
    // after it. The last lines sent and the running "go" are added, as the detail is often all
    // there is to go by.
    [[noreturn]] void fail(const std::string& kind, const std::string& detail) {
        std::string text = detail + "\n    last lines sent:";
        for (const std::string& l : recent)
            text += "\n      " + l;
        if (search.active)
            text += "\n    search running: " + shown(search.go_line);
        throw Failure{kind, text};
    }

    void note_sent(const std::string& line) {
        recent.push_back(shown(line));
        // Six lines are enough for the report; the set of sent lines below keeps all of them.
        if (recent.size() > 6)
            recent.pop_front();
        result.latencies.lines_sent++;
        // The echo of an unknown command is the line as the engine read it.
        std::string read = line;
        // Stored without the final carriage return and also trimmed, since the echo may show
        // either: "  foo" with a carriage return is kept as "  foo" and as "foo".
        if (!read.empty() && read.back() == '\r')
            read.pop_back();
        sent.insert(read);
        sent.insert(trim(read));
    }

    void raw_send(const std::string& line) {
        note_sent(line);
        // Only the rest is written after a split: for "isready" split at 3, send_part() has
        // already sent "isr" and "eady" follows here. The offset must go back to 0, or the next
        // line would lose its beginning.
        process->send(line.substr(written_part));
        written_part = 0;
    }

    // The first part of a line; the engine must wait for the rest.
    void send_part(const std::string& line, size_t split, int ms) {
        // Nothing to split off; raw_send() then writes the line in one piece.
        if (split == 0 || split >= line.size())
            return;
        process->send_raw(line.substr(0, split));
        written_part = split;
        // Answers to earlier commands are still read and timed during the gap.
        pump(now_ms() + ms);
    }

    void close_input() {
        recent.push_back("close");
        // Only the end of input completes such a line, so what it should cause is noted now. If it
        // is "quit", the exit is expected already and its deadline is not set a second time below.
        if (!unterminated.empty() && !exit_expected)
            expect_reply_to(unterminated);
        process->close_input();
        if (!exit_expected)
            expect_exit();
    }

    void expect_exit() {
        exit_expected = true;
        // Allows for stopping a running search, for the exit itself and for one renewal of the
        // table.
        exit_deadline = now_ms() + config.exit_ms + config.stop_ms + config.margin_ms + table_ms();
    }

    // What renewing the hash table may cost (freeing it and taking fresh pages).
    int table_ms() const { return int(int64_t(config.table_ms_per_gb) * hash_now / 1024); }

    void expect_readyok(int extra_ms) {
        const long long now = now_ms();
        ready_sent.push_back(now);
        ready_due.push_back(now + config.ready_ms + config.margin_ms + extra_ms);
    }

    // ---- Input ---------------------------------------------------------------

    // Lines an engine must act on (or at least not take for noise) at any time.
    static bool control_line(const std::string& line) {
        // Exact text only. " stop" or "Stop" is no control line, and noise_during_search() does
        // not let it pass as noise either, so send_line() settles the search first.
        return line == "stop" || line == "ponderhit" || line == "isready" || line == "quit";
    }

    // True for lines that cannot be taken for a command however spaces and case are read. Spaces
    // are dropped and letters lowered before comparing beginnings, so "G O" and "dog" count as
    // possible commands. Being too careful here only ends a search earlier.
    static bool noise_during_search(const std::string& line) {
        std::string lower;
        for (char c : line)
            if (!is_space_char(c))
                lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        for (const char* w : {"quit", "stop", "ponderhit", "isready", "uci", "ucinewgame", "position", "setoption",
                              "go", "d", "flip", "eval", "key", "debug", "register"})
            if (starts_with(lower, w))
                return false;
        return true;
    }

    void send_line(const std::string& line, size_t split = 0, int split_ms = 0) {
        // After "quit" the engine may or may not read more.
        if (exit_expected) {
            // Nothing is expected of such a line, so it leaves the model unchanged.
            raw_send(line);
            return;
        }
        // Other commands change the position or the options, which the model follows only while no
        // search is running.
        if (search.active && !control_line(line) && !noise_during_search(line))
            settle();
        if (ended)
            return;
        // A last line without its line feed: the engine reads it at the end of input.
        if (split == line.size() && !line.empty()) {
            // The line is noted for its echo now, but its effect waits for close_input().
            note_sent(line);
            process->send_raw(line);
            unterminated = line;
            return;
        }
        // The line counts from its last part on: only then can the engine read it.
        send_part(line, split, split_ms);
        if (ended)
            return;
        // Must come after send_part(): the search may have ended during the gap, and the same line
        // then means something else. The clock of the answer starts here, just before the last
        // part is written.
        expect_reply_to(line);
        raw_send(line);
    }

    // What the engine will do with the line, as far as the checks need it.
    void expect_reply_to(const std::string& line) {
        // During a search only the four control lines count, everything else that gets here is
        // noise. Outside one, "stop" and "ponderhit" expect nothing.
        if (search.active) {
            if (line == "stop")
                release(true);
            else if (line == "ponderhit")
                release(false);
            else if (line == "isready")
                expect_readyok(0);
            else if (line == "quit")
                expect_exit();
            return;
        }
        LineScanner scanner(line);
        const std::string word = scanner.next_token();
        if (word == "quit")
            expect_exit();
        else if (word == "isready")
            expect_readyok(table_renewals * table_ms());
        else if (word == "uci")
            uci_sent = true;
        else if (word == "ucinewgame") {
            set_from_fen(board, start_fen);
            held = true;
            table_renewals++;
        } else if (word == "flip") {
            // Adds 1 when no position is held, as the engine then answers with a refusal; "d",
            // "eval", "key" and "go" count the same way.
            refusals_due += !held;
            flip_board(board, board);
        } else if (word == "d" || word == "eval" || word == "key") {
            refusals_due += !held;
            diagram_sent = true;
        } else if (word == "position") {
            position_sent = true;
            read_position(scanner);
        } else if (word == "setoption") {
            setoption_sent = true;
            read_setoption(line);
        } else if (word == "go") {
            refusals_due += !held;
            start_search(line, scanner);
        }
    }

    void read_position(LineScanner& scanner) {
        std::string word = scanner.next_token();
        if (word == "startpos") {
            set_from_fen(board, start_fen);
            held = true;
        } else if (word == "fen") {
            std::string fen;
            // Stops with word at "moves" or at the end of the line, so the test for "moves"
            // further down need not read another word.
            while (word != "moves" && !scanner.at_end()) {
                word = scanner.next_token();
                fen += word + " ";
            }
            held = set_from_fen(board, fen);
        }
        // Without further words the position is complete; after a refused FEN the moves are not
        // looked at.
        if (scanner.at_end() || !held)
            return;
        // After "startpos" the next word has to be fetched. A word other than "startpos" and "fen"
        // has changed nothing so far, so moves behind it are played on the position already held.
        if (word != "moves")
            word = scanner.next_token();
        if (word != "moves")
            return;
        // A move that is not legal where it comes leaves no position.
        while (!scanner.at_end()) {
            // Read and checked on the board as the earlier moves left it, so each move has to be
            // made before the next is read.
            const Move m = move_from_text(board, scanner.next_token());
            MoveEntry list[MaxMoves];
            const int n = generate_legal(board, list);
            bool legal = false;
            for (int i = 0; i < n && !legal; i++)
                legal = list[i].move == m && m != MoveNone;
            if (!legal) {
                held = false;
                return;
            }
            BoardUndo undo;
            make_move_simple(board, m, undo);
            // After a capture or pawn move no earlier position can come back, so the history for
            // repetitions starts anew.
            if (board.halfmove_clock == 0)
                board.history_count = 0;
            trim_history(board);
        }
    }

    // Only the hash size matters here (names compared in any case): renewing
    // the table costs time (a size the system cannot give is refused and
    // costs nothing, so counting it only allows more).
    void read_setoption(const std::string& line) {
        LineScanner scanner(line);
        scanner.next_token();
        if (scanner.next_token() != "name")
            return;
        std::string name;
        // Joins the words up to "value" with single spaces, so extra spaces in the name do not
        // matter.
        while (!scanner.at_end()) {
            const std::string word = scanner.next_token();
            if (word == "value")
                break;
            name += (name.empty() ? "" : " ") + word;
        }
        for (char& c : name)
            c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (name != "hash")
            return;
        // Brought into the range of the option: a value of 1 counts as 4, a huge one as the
        // maximum.
        const int megabytes = std::clamp(parse_int(scanner.rest_of_line()), 4, find_option("Hash")->max);
        // The next "isready" takes the new table and zeroes it in place.
        if (megabytes != hash_now)
            table_renewals += 2;
        // Set after the comparison, and used by table_ms() from now on. Going from 32 to 1024 MB
        // at 150 ms per GB gives two renewals of 150 ms, so the next "isready" gets 300 ms more.
        hash_now = megabytes;
    }

    void start_search(const std::string& line, LineScanner& scanner) {
        // Clears stop_time, released and the deadlines of the search before; any left over would
        // be taken for those of this one.
        search = SearchModel{};
        search.active = true;
        search.board = board;
        search.go_line = line;
        search.limits = read_go(board, scanner);
        search.no_position = !held;
        // Without a position there is nothing to search, so the answer is due at once whatever the
        // limits say.
        const auto bound = search.no_position ? std::optional<long long>(0)
                                              : search_bound(search.limits, search.limits.ponder, config);
        search.must_wait = !bound;
        // Only the pure cases: a limit as well may end the wait.
        if (!search.limits.ponder && (search.limits.depth || search.limits.nodes))
            search.must_wait = false;
        const long long now = now_ms();
        if (bound) {
            search.limit_end = now + *bound;
            // The search may first free the table and take a new one, and a
            // "ucinewgame" just before it may still be renewing it.
            search.deadline = search.limit_end + config.margin_ms + (2 + table_renewals) * table_ms();
        }
        // The pending renewals are now part of this deadline and must not be granted again to a
        // later "isready".
        table_renewals = 0;
        result.latencies.searches++;
    }

    // "stop" (or "ponderhit") reaches the search.
    void release(bool stop) {
        const long long now = now_ms();
        if (stop) {
            // Only the first "stop" counts; a second one must not push the deadline back.
            if (search.stop_time < 0) {
                search.stop_time = now;
                search.deadline = now + config.stop_ms + config.margin_ms;
                if (search.limit_end < 0 || search.limit_end > now)
                    search.limit_end = now + config.stop_ms;
            }
            search.released = true;
            return;
        }
        // "ponderhit" means nothing to a search that is not pondering, or that has been released
        // before.
        if (!search.limits.ponder || search.released)
            return;
        search.released = true;
        // From here on a normal search with the same limits.
        const auto bound = search_bound(search.limits, false, config);
        // Without a bound the search runs until "stop". As released is already set, must_wait no
        // longer forbids an early answer; it makes settle() send a "stop" instead of waiting.
        if (bound) {
            search.limit_end = now + *bound;
            search.deadline = search.limit_end + config.margin_ms;
        } else
            search.must_wait = true;
    }

    // Ends the running search before a command that must not arrive during it:
    // waits for a short limit, stops anything longer.
    void settle() {
        if (!search.active)
            return;
        // Limits that end within two seconds are waited for, so that searches also get to end by
        // themselves. A search without a deadline would never come to an end here.
        if (search.deadline < 0 || search.deadline - now_ms() > 2000 || search.must_wait) {
            // If "stop" was sent already, only its answer is awaited.
            if (search.stop_time < 0) {
                release(true);
                raw_send("stop");
            }
        }
        // Either "bestmove" arrives, or check_deadlines() throws once the deadline has passed.
        while (search.active && !ended)
            pump(now_ms() + 20);
    }

    // ---- Output ---------------------------------------------------------------

    void pump(long long until) {
        // Reads at least once, even when until is already past, and goes on beyond it while lines
        // are waiting. The deadlines are checked before each read, so an engine that writes
        // without pause cannot outrun them.
        for (;;) {
            check_deadlines();
            if (ended)
                return;
            long long next = until;
            // Sleeps no longer than to the nearest deadline. The extra millisecond is needed
            // because check_deadlines() asks for a time later than the deadline; waking exactly on
            // it would find nothing wrong yet.
            for (long long d : {search.active ? search.deadline : -1, ready_due.empty() ? -1 : ready_due.front(),
                                exit_expected ? exit_deadline : -1})
                if (d >= 0)
                    next = std::min(next, d + 1);
            const long long wait = std::max(0LL, next - now_ms());
            auto line = process->read_line(int(wait));
            read_stderr();
            if (line) {
                take_line(*line);
                continue;
            }
            // Only tested when no line was read, so the last lines of the engine are judged before
            // finish().
            if (process->output_ended()) {
                finish();
                return;
            }
            if (now_ms() >= until) {
                check_deadlines();
                return;
            }
        }
    }

    void check_deadlines() {
        if (ended)
            return;
        const long long now = now_ms();
        // The front of the queue is the oldest question and the one the next "readyok" answers.
        if (!ready_due.empty() && now > ready_due.front())
            fail("isready not answered",
                 "no \"readyok\" " + std::to_string(now - ready_sent.front()) + " ms after \"isready\"");
        // Once the exit is expected no "bestmove" is demanded, as the engine may leave without
        // one; an "isready" must still be answered.
        if (search.active && search.deadline >= 0 && now > search.deadline && !exit_expected)
            fail(search.stop_time >= 0 ? "no bestmove after stop" : "no bestmove within the limit",
                 "no \"bestmove\" " +
                     std::to_string(now - (search.stop_time >= 0 ? search.stop_time : search.limit_end)) +
                     " ms after " +
                     (search.stop_time >= 0 ? std::string("\"stop\"") : "the limit of " + shown(search.go_line)));
        if (exit_expected && now > exit_deadline)
            fail("no exit", "the engine did not end after \"quit\" or the end of input");
    }

    void read_stderr() {
        const std::string all = process->read_stderr();
        for (;;) {
            // A line is judged only when its line feed has arrived; a part of one waits for the
            // next call.
            const size_t end = all.find('\n', stderr_done);
            if (end == std::string::npos)
                return;
            const std::string line = all.substr(stderr_done, end - stderr_done);
            stderr_done = end + 1;
            static const char* const documented[] = {
                "Failed to read 8 bytes from book file", "Failed to read 2 bytes from book file",
                "Failed to read book entry at index ", "Failed to open book file ", "Failed to allocate "};
            bool known = false;
            for (const char* d : documented)
                known |= starts_with(line, d);
            // The report starts at the offending line and takes in what follows, up to 4000
            // characters, so a sanitizer report is shown with its stack.
            if (!known)
                fail("standard error", "the engine wrote to standard error:\n" + all.substr(end - line.size(), 4000));
        }
    }

    static std::vector<std::string> words_of(const std::string& line) {
        std::vector<std::string> w;
        LineScanner s(line);
        while (!s.at_end())
            w.push_back(s.next_token());
        return w;
    }

    // The info-line and move checks in either castling notation.
    static std::string info_fault(const Board& b, const std::vector<std::string>& w) {
        // The session does not follow which castling notation is switched on, so a line passes if
        // it is right as a whole in one of the two. The mode is global to the board code and has
        // to be false again on return. If both fail, the fault found in standard notation is
        // reported.
        chess960_mode = false;
        std::string fault = info_line_fault(b, w);
        if (!fault.empty()) {
            chess960_mode = true;
            if (info_line_fault(b, w).empty())
                fault.clear();
            chess960_mode = false;
        }
        return fault;
    }

    static Move legal_in_either(const Board& b, const std::string& text) {
        // Standard notation goes first; the other is tried only when it yields no legal move.
        chess960_mode = false;
        Move m = legal_move(b, text);
        if (m == MoveNone) {
            chess960_mode = true;
            m = legal_move(b, text);
            chess960_mode = false;
        }
        return m;
    }

    void take_line(const std::string& line) {
        // After an unknown command of several words the engine may also write the further words,
        // each as a line. They are optional: the first line that does not match ends the
        // expectation and is judged like any other.
        if (!echo_words.empty()) {
            if (line == echo_words.front()) {
                echo_words.pop_front();
                return;
            }
            echo_words.clear();
        }
        if (!banner_seen) {
            if (!starts_with(line, identity_name() + ".  "))
                fail("no banner", "the first line is " + shown(line));
            banner_seen = true;
            return;
        }
        const std::vector<std::string> w = words_of(line);
        const std::string first = w.empty() ? "" : w[0];
        // The branches go from the particular to the general: the known "info string" lines have
        // to come before the test for "info", which allows info only during a search.
        if (line == "readyok") {
            if (ready_sent.empty())
                fail("readyok without isready", "\"readyok\" with no \"isready\" waiting");
            result.latencies.ready_ms = std::max(result.latencies.ready_ms, int(now_ms() - ready_sent.front()));
            ready_sent.pop_front();
            ready_due.pop_front();
            // The answer shows that the table work asked for before it is done.
            table_renewals = 0;
        } else if (line == "uciok" || starts_with(line, "id name ") || starts_with(line, "id author ") ||
                   starts_with(line, "option name ")) {
            if (!uci_sent)
                fail("uci reply without uci", shown(line));
        } else if (starts_with(line, "info string Error in FEN at character ") ||
                   starts_with(line, "info string Illegal move in position command: ")) {
            if (!position_sent)
                fail("refused position without position", shown(line));
        } else if (starts_with(line, "info string no position to ")) {
            // Each refusal uses up one command sent without a position, so one too many is
            // noticed.
            if (refusals_due == 0)
                fail("no position while one is held", shown(line));
            else
                refusals_due--;
        } else if (starts_with(line, "info string Syzygy ")) {
            if (!setoption_sent)
                fail("tablebase notice without setoption", shown(line));
        } else if (first == "info") {
            if (!search.active)
                fail("info outside a search", shown(line));
            const std::string fault = info_fault(search.board, w);
            if (!fault.empty())
                fail("bad info line", fault + ": " + shown(line));
        } else if (first == "bestmove")
            take_bestmove(line, w);
        else if (starts_with(line, "Unknown command: ")) {
            // 17 is the length of "Unknown command: ".
            const std::string echo = line.substr(17);
            if (!sent.count(echo) && !sent.count(trim(echo)))
                fail("unknown-command reply to nothing sent", shown(line));
            std::vector<std::string> rest = words_of(echo);
            // The first word is the unknown command itself; only those behind it may follow as
            // lines. An empty echo has no first word to skip.
            echo_words.assign(rest.begin() + (rest.empty() ? 0 : 1), rest.end());
        } else if (starts_with(line, "No such option: ") || starts_with(line, "Option value too long: ")) {
            if (!setoption_sent)
                fail("option reply without setoption", shown(line));
        } else if (diagram_sent && diagram_line(line, w)) {
        } else
            fail("unexpected output", "the engine wrote " + shown(line));
    }

    // Called only after "d", "eval" or "key" was sent. Lines are known by their beginning, as a
    // lone number, or as four words that the FEN reader accepts.
    static bool diagram_line(const std::string& line, const std::vector<std::string>& w) {
        if (starts_with(line, "+---") || starts_with(line, "|") || starts_with(line, "Incremental mg: ") ||
            starts_with(line, "Incremental eg: ") || starts_with(line, "Full eval: ") || starts_with(line, "key: ") ||
            starts_with(line, "Tablebases: "))
            return true;
        if (w.size() == 1 && !w[0].empty() && w[0].find_first_not_of("0123456789") == std::string::npos)
            return true; // the key under the diagram
        Board b;
        return w.size() == 4 && set_from_fen_quietly(b, line); // the FEN under the diagram
    }

    // The tool's own board code writes nowhere (main silences it).
    static bool set_from_fen_quietly(Board& b, const std::string& fen) { return set_from_fen(b, fen + " "); }

    void take_bestmove(const std::string& line, const std::vector<std::string>& w) {
        if (!search.active)
            fail("bestmove without a search", shown(line) + " (a second answer, or one nobody asked for)");
        const long long now = now_ms();
        // After "quit" or the end of input an early answer is in order, as the search is ended by
        // that.
        if (search.must_wait && !search.released && !exit_expected)
            fail("bestmove before stop", shown(line) + " before \"stop\" or \"ponderhit\" in " + shown(search.go_line));
        // After a "stop" the time counts from there, otherwise from the search's own limit; a
        // search without either gives no figure.
        if (search.stop_time >= 0)
            result.latencies.stop_ms = std::max(result.latencies.stop_ms, int(now - search.stop_time));
        else if (search.limit_end >= 0)
            result.latencies.past_limit_ms = std::max(result.latencies.past_limit_ms, int(now - search.limit_end));
        // Cleared before the checks below, so a second "bestmove" is noticed. fail() then no
        // longer names the search, which is why some messages below add the "go" line themselves.
        search.active = false;
        // Either "bestmove MOVE" or "bestmove MOVE ponder MOVE". The checks below rely on this
        // when they read w[1] and w[3].
        if (w.size() != 2 && !(w.size() == 4 && w[2] == "ponder"))
            fail("malformed bestmove", shown(line));
        if (search.no_position) {
            if (line != "bestmove 0000")
                fail("a move with no position", shown(line) + " after a refused position command");
            return;
        }
        MoveEntry list[MaxMoves];
        const int n = generate_legal(search.board, list);
        // Mate, stalemate, or "searchmoves" with no legal move among its words: there is no move
        // to give, and both ways of saying so are accepted.
        const bool nothing = n == 0 || (search.limits.restricted && search.limits.allowed.empty());
        if (nothing) {
            if (w[1] != "(none)" && w[1] != "0000")
                fail("bestmove with no legal move", shown(line) + " in " + board_to_fen(search.board));
            return;
        }
        const Move m = legal_in_either(search.board, w[1]);
        if (m == MoveNone)
            fail("illegal bestmove",
                 shown(line) + " in " + board_to_fen(search.board) + " after " + shown(search.go_line));
        if (search.limits.restricted &&
            std::find(search.limits.allowed.begin(), search.limits.allowed.end(), m) == search.limits.allowed.end())
            fail("bestmove outside searchmoves", shown(line) + " for " + shown(search.go_line));
        if (w.size() == 4) {
            // The ponder move is the expected reply, so it has to be legal after the best move,
            // played here on a copy.
            Board after = search.board;
            play(after, m);
            if (legal_in_either(after, w[3]) == MoveNone)
                fail("illegal ponder move", shown(line) + " in " + board_to_fen(search.board));
        }
    }

    // The output has ended: the process is gone or going.
    void finish() {
        const auto code = process->wait_exit(config.exit_ms);
        // Takes in what was written on the way out. This comes before the exit code is looked at,
        // so a sanitizer report is filed as "standard error" and not as a crash.
        read_stderr();
        const std::string errors = process->read_stderr();
        ended = true;
        if (!code)
            fail("no exit", "standard output closed but the process did not end");
        // An end that nobody asked for is a crash even with exit code 0, so this test comes before
        // the one of the code.
        if (!exit_expected)
            fail("crash", "the engine ended with exit code " + std::to_string(*code) + "; standard error:\n" +
                              errors.substr(0, 4000));
        if (*code != 0)
            fail("exit code", "exit code " + std::to_string(*code) + " after \"quit\" or the end of input");
        if (!ready_sent.empty())
            fail("isready not answered", "the engine ended with an \"isready\" unanswered");
    }
};

} // namespace

// Each call starts its own engine, so one stream cannot affect the next through the process. The
// session stands outside the try block because its result, with the latencies so far, is still
// needed after a failure.
StreamResult run_stream(const Stream& stream, const FuzzConfig& config) {
    Session session(config);
    try {
        session.run(stream);
    } catch (const Failure& f) {
        session.result.failed = true;
        session.result.kind = f.kind;
        session.result.detail = f.detail;
    }
    return session.result;
}
