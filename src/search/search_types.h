// The search's units and its per-ply record.
#pragma once

#include "board/types.h"

// Search depth in half plies: one ply is two units, so extensions of half a
// ply exist.
using Depth = int;
constexpr Depth OnePly = 2;

// A score in the centipawns of the "score cp" field: a middle-game pawn is 100.
constexpr int centipawns(Value v) { return v * 100 / 204; }

// Nodes at this ply or beyond are not searched further.
constexpr int MaxSearchPly = 99;
// Plies 0 to 101: node entry clears ply + 2, which must stay in bounds.
constexpr int PlyStackSize = 102;
// A principal variation of ply p is stored from index p on, ended by MoveNone.
constexpr int PvCapacity = 102;

// What one ply of the current line knows besides its best line: what a
// thread that joins a split node takes over from the node's master for the
// plies up to the node and its first two children.
struct PlyContext {
    Move current_move; // the move being searched here, MoveNull during a null move
    Move mate_killer;  // a move that mated in one from here
    Move killer1;      // the most recent quiet move that caused a cut-off here
    Move killer2;      // the one before it
    Move threat_move;  // the opponent's refutation of a null move here, or MoveNone
    Depth reduction;   // 0, or 2 while current_move is searched reduced
};

// One ply of the current line; an array of these per thread.
struct PlyState : PlyContext {
    Move pv[PvCapacity]; // best line found at this ply, from index ply on
};

// Copies a line ended by MoveNone into `to`, which has room for `room` moves
// with the end mark; a longer line is cut short.
inline void copy_line(Move* to, const Move* from, int room) {
    int i = 0;
    for (; i < room - 1 && from[i] != MoveNone; i++)
        to[i] = from[i];
    to[i] = MoveNone;
}

// Index into the per-node-kind parameter pairs.
enum NodeKind : int { NodePv = 0, NodeNonPv = 1 };
