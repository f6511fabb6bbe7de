/*
 * Walks the move tree depth-first on one board, undoing each move after counting.
 */
#include "board/perft.h"

#include "board/movegen.h"

uint64_t perft(Board& b, int depth) {
    if (depth <= 0)
        return 1;
    MoveEntry moves[MaxMoves];
    const int n = generate_legal(b, moves);
    // Computed once per node: each unmake restores b, so sibling moves share it.
    const Bitboard dc = discovery_candidates(b, b.side_to_move);
    uint64_t nodes = 0;
    for (int i = 0; i < n; i++) {
        BoardUndo undo;
        make_move(b, moves[i].move, undo, dc);
        nodes += depth == 1 ? 1 : perft(b, depth - 1);
        unmake_move(b, moves[i].move, undo);
    }
    return nodes;
}
