// Every "info" line the search writes, in one place: the iteration and
// current-move lines, the principal variations with their scores, the
// once-a-second progress line, the final figures and "info currline".
#pragma once

#include <string>

#include "board/board.h"
#include "search/parallel/search_thread.h"
#include "search/root_list.h"

// At a search's start: "UCI_ShowWDL" and "UCI_ShowCurrLine" for its lines,
// and no scored line written yet.
void begin_report(bool show_wdl, bool show_current_line);

// The rules' fifty-move count at the root (plies since the last capture or
// pawn move, a castling counted as any move), which the lines' cut at a
// fifty-move draw counts on from.
void report_root_fifty_move_count(int plies);
// "info depth N" at the start of iteration N; the selective depth starts
// again from 0 (between iterations no thread searches).
void report_iteration(int iteration);
// "info currmove M currmovenumber K", once the search has run for a second.
void report_current_move(Move move, int number);
// The line of a new best root move (one line searched).
void report_pv_line(const Board& root, int iteration, const RootCandidate& r, Value searched, const Move* pv);
// The MultiPV lines: the first moves of list, those up to searched_last at
// this iteration's depth, the others at the last one's.
void report_multi_pv_lines(const Board& root, const RootList& list, int searched_last, int iteration);
// Every "bestmove" follows a line with a score, which GUIs read the score
// from: where the search wrote none (stopped before its first line, or a
// root without moves), the first move of the ranked list with its score
// from the last finished iteration, or the mate or stalemate on the board.
void report_score_if_none(const Board& root, const RootList& list, int finished_iteration, const Move* pv);
// "info nodes ... nps ... time ... hashfull ...": the once-a-second progress
// line (then the current lines come, thread by thread) and the last line
// before "bestmove".
void report_progress(int elapsed);
void report_final_figures();

// At node entry when thread.line_report_due is set: writes "info currline"
// with the thread's moves from the root to this node, then hands the turn to
// the next active thread.
void emit_current_line(const PlyState* plies, int ply, SearchThread& thread);

// The moves of a line from the root, followed by blanks. The line ends at
// the first position that the fifty-move rule (counted on from the rules'
// count at the root) or a repetition draws.
std::string line_text(const Board& root, int fifty_move_count, const Move* pv);
// The score report for a root with nothing to search: "info depth 0 score
// mate 0" when the side to move is in check, else "info depth 0 score cp 0",
// with the certain "wdl" of the mate or stalemate when asked.
std::string no_move_score_line(const Board& board, bool with_wdl);
// The UCI score value: "cp 100" for 204 units, "mate 2" for mate_in(3).
std::string score_text(Value v);
// The whole field for a score of board: "score cp 35", and with_wdl
// "score cp 35 wdl 412 480 108" ("UCI_ShowWDL").
std::string score_field(Value v, const Board& board, bool with_wdl);
