// Syzygy endgame tablebases in the engine's own types: loading the tables of
// the directories "SyzygyPath" names, the win/draw/loss probe the search makes
// at its nodes, and the ranking of the root moves. The probing is the Fathom
// library's; a build without it has the same functions, which load nothing.
// It needs only the board, so the search and the shell both stand on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

// The result for the side to move. A cursed win and a blessed loss are a win
// and a loss that the fifty-move rule turns into draws.
enum TablebaseResult : int {
    TablebaseLoss = -2,
    TablebaseBlessedLoss = -1,
    TablebaseDraw = 0,
    TablebaseCursedWin = 1,
    TablebaseWin = 2,
};

// Whether this build can read tables at all.
bool tablebase_support();
// Whether a "SyzygyPath" value names no tables: an empty text, or
// "<empty>", the option's default as GUIs show it.
bool names_no_tablebases(const std::string& path);
// Replaces the loaded tables with those of path's directories (separated by
// ':', on Windows ';'); a path that names none unloads them. Returns the
// notices to show, one "info string" text each: what was skipped, and how
// many pieces the largest table has or why there is none.
std::vector<std::string> load_tablebases(const std::string& path);
// Pieces of the largest table loaded; 0 when none is.
int tablebase_pieces();

// Whether tables of up to piece_limit pieces can answer for b: it has no
// castling rights, which no table holds, and no more pieces than the limit;
// a limit of 0 covers nothing. Every probe asks this first, with the limit
// it keeps to (the search's tablebase_probe.piece_limit, or the tables').
inline bool tablebases_cover(const Board& b, int piece_limit) {
    return piece_limit > 0 && b.castling_rights == 0 && count_squares(occupied(b)) <= piece_limit;
}

// The tables' result for b: only for a position without castling rights
// whose fifty-move count is 0, with at most tablebase_pieces() pieces (the
// search's probe). False when the tables cannot tell. Safe on every thread.
bool probe_wdl(const Board& b, TablebaseResult& result);
// The result and the distance to the next capture or pawn move in plies
// (negative for a loss) of the position with this fifty-move count, for "d".
// False without legal moves or when the tables cannot tell. Main thread only.
bool probe_dtz(const Board& b, int fifty_move_clock, TablebaseResult& result, int& dtz);

// What the root ranking is told of the game besides the position.
struct TablebaseRootQuery {
    int fifty_move_clock = 0;    // plies since the last capture or pawn move, as the rules count them
    bool repeated = false;       // a position has occurred twice since then
    bool fifty_move_rule = true; // "Syzygy50MoveRule"
};
// Ranks the count legal moves of b: a higher rank keeps a better result, and
// among wins and losses the fifty-move count is weighed in. Uses the DTZ
// tables and falls back to the WDL tables where those are missing. False
// when the tables cannot rank every move. Main thread only.
bool rank_root_moves(const Board& b, const TablebaseRootQuery& query, const Move* moves, int count, int* ranks);
// Ranks at or above this are wins, at or below its negative losses; those in
// between are draws, cursed wins and blessed losses.
int tablebase_win_rank(bool fifty_move_rule);
