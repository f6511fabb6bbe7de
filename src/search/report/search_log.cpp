/*
 * Builds the text of a search record and appends it to a user's file. The text functions return
 * strings and leave the log stream alone, so the layout of an entry can be worked out without an
 * open file. log_header, log_line and log_footer each check that the log is open, gather their
 * figures, pass them through a text function and hand the result to log_write. Nothing is recorded
 * until log_open has succeeded. Moves are named by playing them out on a copy of the board, so the
 * caller's position stays as it was.
 */
#include "search/report/search_log.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>

#include "board/board.h"
#include "board/notation.h"
#include "search/parallel/search_thread.h"
#include "search/parallel/thread_pool.h"
#include "search/time_control.h"
#include "support/output.h"

namespace {

// Closed between searches; only the main thread touches it.
std::ofstream log_stream;

// The longest line of moves before it wraps.
constexpr int SanLineWidth = 50;

} // namespace

// A pawn is 204 units, so 102 gives "+0.50" and -204 gives "-1.00". Zero gets the plus sign; the
// minus of a negative score comes from the number format itself.
std::string pawn_score_text(Value v) {
    char text[32];
    if (!is_mate_score(v))
        std::snprintf(text, sizeof text, "%s%.2f", v >= 0 ? "+" : "", double(float(v) / 204.0f));
    else if (v > 0)
        std::snprintf(text, sizeof text, "#%d", (ValueInfinite - v) / 2);
    else
        std::snprintf(text, sizeof text, "-#%d", (ValueMate + v) / 2);
    return text;
}

std::string clock_text(int32_t ms) {
    // A clock stepped back can make the elapsed time negative; show zero
    // rather than a garbled time.
    if (ms < 0)
        ms = 0;
    char text[32];
    // Each remainder drops the larger units, and leftover milliseconds are cut off: 3725999 ms
    // gives 1, 2 and 5, shown as "1:02:05".
    int hours = ms / 3600000;
    int minutes = (ms % 3600000) / 60000;
    int seconds = (ms % 60000) / 1000;
    if (hours != 0)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", hours, minutes, seconds);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

std::string node_count_text(uint64_t nodes) {
    char text[32];
    // The divisions round down, so 1999999 shows as "1999k". The suffix takes the eighth column,
    // hence the narrower number.
    if (nodes < 1000000)
        std::snprintf(text, sizeof text, "%8" PRIu64, nodes);
    else if (nodes < 1000000000)
        std::snprintf(text, sizeof text, "%7" PRIu64 "k", nodes / 1000);
    else
        std::snprintf(text, sizeof text, "%7" PRIu64 "M", nodes / 1000000);
    return text;
}

void SanLineWriter::add(const std::string& san) {
    // The width counts the blank after the word. From column 46, "Nf3" reaches 50 and stays, while
    // "Nxf3" reaches 51 and wraps. The indent of a new line is not counted.
    int width = int(san.size()) + 1;
    column += width;
    if (column > SanLineWidth) {
        line += '\n';
        line.append(LogLineIndent, ' ');
        column = width;
    }
    line += san;
    line += ' ';
}

std::string san_line(const Board& board, const Move* pv) {
    Board b = board;
    SanLineWriter writer;
    for (int i = 0; pv[i] != MoveNone; i++) {
        // A move is named before it is played, since its notation depends on the position it is
        // played from.
        writer.add(move_san(b, pv[i]));
        BoardUndo undo;
        if (pv[i] == MoveNull)
            make_null_move(b, undo);
        else
            make_move_simple(b, pv[i], undo);
    }
    return writer.text();
}

std::string log_line_text(int iteration, Value value, int32_t ms, uint64_t nodes, const std::string& san_text) {
    char text[64];
    // The fields add up to LogLineIndent: 2 + 2 + 8 + 8 + 1 + 8 + 1 = 30. Change a width here and
    // the wrapped lines no longer align.
    std::snprintf(text, sizeof text, "%2d  %8s%8s %s ", iteration, pawn_score_text(value).c_str(),
                  clock_text(ms).c_str(), node_count_text(nodes).c_str());
    return text + san_text;
}

std::string log_header_text(const std::string& fen, bool infinite, bool ponder, int time, int increment,
                            int moves_to_go) {
    return "Searching: " + fen + "\n" + "infinite: " + std::to_string(int(infinite)) +
           " ponder: " + std::to_string(int(ponder)) + " time: " + std::to_string(time) +
           " increment: " + std::to_string(increment) + " moves to go: " + std::to_string(moves_to_go) + "\n";
}

std::string log_footer_text(uint64_t nodes, int64_t nodes_per_second, const std::string& best_san,
                            const std::string& ponder_san) {
    return "Nodes: " + std::to_string(nodes) + "\n" + "Nodes/second: " + std::to_string(nodes_per_second) + "\n" +
           "Best move: " + best_san + "\n" + "Ponder move: " + ponder_san + "\n";
}

void log_open(const std::string& name) {
    // A file stream that is already open refuses a second open, so an earlier log is closed first.
    log_close();
    // Append only: the file is the user's and earlier records stay.
    log_stream.open(name, std::ios::out | std::ios::app);
}

void log_close() {
    if (log_stream.is_open())
        log_stream.close();
    // Drops the error state that a failed open or write leaves on the stream.
    log_stream.clear();
}

bool log_is_open() { return log_stream.is_open(); }

void log_write(const std::string& text) {
    if (!log_stream.is_open())
        return;
    log_stream << text;
    // Each entry is passed on to the system at once, so the file can be read during a search.
    log_stream.flush();
}

void log_header(const Board& board, const SearchLimits& limits) {
    if (!log_is_open())
        return;
    log_write(log_header_text(board_to_fen(board), limits.no_clock, limits.ponder, limits.time, limits.increment,
                              limits.moves_to_go));
}

void log_line(const Board& board, int32_t ms, int iteration, uint64_t nodes, Value value, const Move* pv) {
    // Writing the moves in standard notation costs move generation: only when
    // someone reads it.
    if (!log_is_open())
        return;
    log_write(log_line_text(iteration, value, ms, nodes, san_line(board, pv)) + "\n");
}

void log_footer(const Board& board, Move best, Move ponder) {
    if (!log_is_open())
        return;
    // The ponder move answers the best move, so it must be named in the position after it.
    Board b = board;
    std::string best_san = move_san(b, best);
    // Without a best move (no legal move at the root) there is nothing to play
    // before naming the ponder move, and no ponder move either.
    if (best != MoveNone) {
        BoardUndo undo;
        make_move_simple(b, best, undo);
    } else
        ponder = MoveNone;
    log_write(log_footer_text(total_nodes(), nodes_per_second(), best_san, move_san(b, ponder)));
}
