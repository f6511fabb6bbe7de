// The staged move selector: hands out the moves of one node a move at a time,
// most promising first, generating each kind of move only when the earlier
// ones did not cut the node off, and filtering out illegal moves as it goes.
#pragma once

#include "board/board.h"
#include "board/movegen.h"
#include "search/search_types.h"

enum SelectorStage : int {
    StageHashMove = 0,
    StageMateKiller = 1,
    StageGoodCaptures = 2,
    StageBadCaptures = 3,
    StageQuiets = 6,
    StageEvasions = 7,
    StageQuiescenceCaptures = 8,
    StageQuiescenceChecks = 9,
    StageStop = 10,
};

constexpr int StageTableSize = 13;
// The stage sequences of the four node kinds, each ended by StageStop.
extern int stage_table[StageTableSize];
// Start-up: fills the stage table.
void init_stage_table();

class MoveSelector {
public:
    // In check the node gets evasions; otherwise depth picks the stages:
    // above 0 the main search's, 0 the first quiescence ply (captures, then
    // quiet checks), below 0 captures only. Quiet moves are ordered by the
    // history table.
    MoveSelector(const Board& board, bool pv_node, Move hash_move, Move mate_killer, Move killer1, Move killer2,
                 Depth depth);
    MoveSelector(const MoveSelector&) = delete;
    MoveSelector& operator=(const MoveSelector&) = delete;

    // The next legal move to search, or MoveNone when the node has no more.
    Move next_move();
    // Entries of the current batch (the evasions: all legal replies).
    int move_count() const { return count; }
    // The stage now being handed out, -1 before the first call.
    int current_stage() const { return started ? stage_table[stage_index] : -1; }

private:
    bool prepare_stage(int s);
    void score_good_captures();
    void score_quiets();
    void score_evasions();
    void score_quiescence_captures();
    // Index of the best-scored entry from `picked` on, moved to `picked`;
    // -1 when none is left. With defer_bad, negative entries move to bad_captures.
    int select_best(bool defer_bad);
    // Most moves are of a piece that is neither pinned nor the king, and
    // stand without the full test.
    bool legal(Move m) const {
        return in_check_ || (!((pinned | king_bit) & square_bit[origin(m)]) && !is_en_passant(m)) ||
               is_legal(board, m, pinned);
    }
    bool skipped(Move m) const { return m == hash_move || m == mate_killer; }
    // The pins are looked for once the node has a generated move to test:
    // many quiescence nodes have none.
    void find_pins() {
        if (!pins_found) {
            pinned = pinned_pieces(board, board.side_to_move);
            pins_found = true;
        }
    }

    const Board& board;
    Move hash_move;
    Move mate_killer;
    Move killer1;
    Move killer2;
    Bitboard pinned = 0; // valid once pins_found
    Bitboard king_bit;   // the side to move's king
    bool pins_found = false;
    bool in_check_;
    bool pv_node;
    int stage_index; // position in stage_table; one before the first stage until started
    bool started = false;
    int count = 0;
    int bad_count = 0;
    int picked = 0;
    int bad_picked = 0;
    MoveEntry moves[MaxMoves];
    MoveEntry bad_captures[MaxMoves];
};
