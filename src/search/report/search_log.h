// The optional search log: a readable record of every search (a header with
// the position and limits, one line per new best root line, a footer with the
// result), appended to a file the user names.
#pragma once

#include <cstdint>
#include <string>

#include "board/types.h"
#include "search/limits.h"

struct Board;

// Score in pawns for people: "+0.50", "-1.00", "#2" (mate in two), "-#1".
std::string pawn_score_text(Value v);
// Elapsed time as "mm:ss", or "h:mm:ss" from one hour on.
std::string clock_text(int32_t ms);
// A node count in eight columns: plain below a million, then thousands ("k"),
// from a billion on millions ("M").
std::string node_count_text(uint64_t nodes);

// Lays out the moves of a line as words separated by one space, starting a
// new line indented under the line column whenever a word would pass column 50.
class SanLineWriter {
public:
    void add(const std::string& san);
    const std::string& text() const { return line; }

private:
    std::string line;
    int column = 0;
};

// The moves of pv (ended by MoveNone) in standard algebraic notation, played
// out on a copy of board and laid out by SanLineWriter.
std::string san_line(const Board& board, const Move* pv);

// Column at which the moves of an iteration line start; continuation lines
// are indented to it.
constexpr int LogLineIndent = 30;

// One iteration line, without its line end: iteration, score, time, nodes,
// then the already laid-out line of moves.
std::string log_line_text(int iteration, Value value, int32_t ms, uint64_t nodes, const std::string& san_text);
// The two header lines, each with its line end.
std::string log_header_text(const std::string& fen, bool infinite, bool ponder, int time, int increment,
                            int moves_to_go);
// The four footer lines, each with its line end.
std::string log_footer_text(uint64_t nodes, int64_t nodes_per_second, const std::string& best_san,
                            const std::string& ponder_san);

// Opens the named file for appending (its content stays). A file that cannot
// be opened leaves the log closed and every write to it does nothing.
void log_open(const std::string& name);
void log_close();
// True between a successful log_open and log_close.
bool log_is_open();
// Appends text to the open log and flushes it; nothing when the log is closed.
void log_write(const std::string& text);

// The three kinds of entries of a search record; each does nothing while the
// log is closed. The header shows the limits as the driver received them.
void log_header(const Board& board, const SearchLimits& limits);
void log_line(const Board& board, int32_t ms, int iteration, uint64_t nodes, Value value, const Move* pv);
// The node count, the speed, the best move and the move to ponder on after it.
void log_footer(const Board& board, Move best, Move ponder);
