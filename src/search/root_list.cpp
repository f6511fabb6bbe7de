/*
 * Builds and orders the list of root moves. build_root_list gives each admitted legal move a
 * quiescence score and ranks the list; the two ranking functions share one insertion sort and
 * differ in how they treat ties. obvious_move_candidate relies on the best move already being in
 * front.
 */
#include "search/root_list.h"

#include "board/movegen.h"
#include "search/search.h"

namespace {

constexpr Value ObviousMoveMargin = 512;

bool ranks_before(const RootCandidate& a, const RootCandidate& b) {
    if (a.tablebase_rank != b.tablebase_rank)
        return a.tablebase_rank > b.tablebase_rank;
    return a.score > b.score || (a.score == b.score && a.iteration_nodes > b.iteration_nodes);
}

// Insertion sort moving each record toward the front past every record that
// does not rank before it, so records equal in both keys change places.
template <typename Before>
void insertion_sort(RootList& list, int last, Before before) {
    for (int i = 1; i <= last; i++) {
        RootCandidate r = list.moves[i];
        int j = i;
        while (j > 0 && before(r, list.moves[j - 1]))
            list.moves[j] = list.moves[j - 1], j--;
        list.moves[j] = r;
    }
}

} // namespace

// Negating the swapped comparison lets a record pass its equals, so three fully tied records A, B,
// C end as C, B, A.
void rank_root_list(RootList& list) {
    insertion_sort(list, list.count - 1,
                   [](const RootCandidate& r, const RootCandidate& prev) { return !ranks_before(prev, r); });
}

// The strict comparison keeps tied records in their existing order and ignores node counts.
// Records after index last are not touched.
void rank_by_score(RootList& list, int last) {
    insertion_sort(list, last, [](const RootCandidate& r, const RootCandidate& prev) {
        return r.tablebase_rank > prev.tablebase_rank ||
               (r.tablebase_rank == prev.tablebase_rank && r.score > prev.score);
    });
}

void build_root_list(RootList& list, SearchThread& thread, const Move* search_moves, bool restrict_moves) {
    Board& board = thread.board;
    MoveEntry legal[MaxMoves];
    int n = generate_legal(board, legal);
    list.count = 0;
    for (int i = 0; i < n; i++) {
        Move m = legal[i].move;
        if (restrict_moves) {
            bool listed = false;
            for (const Move* s = search_moves; *s != MoveNone && !listed; s++)
                listed = *s == m;
            if (!listed)
                continue;
        }
        RootCandidate& r = list.moves[list.count++];
        r.move = m;
        r.iteration_nodes = 0;
        r.total_nodes = 0;
        r.tablebase_rank = 0;
        BoardUndo undo;
        make_move_simple(board, m, undo);
        // Searched at ply 1 because the root move is already made, and negated because the score
        // is then the opponent's. An aborted search returns 0, which becomes the score.
        r.score = -quiescence_search(board, thread.plies, -ValueInfinite, ValueInfinite, 0, 1, thread);
        unmake_move(board, m, undo);
        r.pv[0] = m;
        r.pv[1] = MoveNone;
    }
    rank_root_list(list);
}

Move obvious_move_candidate(const RootList& list) {
    if (list.count == 0)
        return MoveNone;
    // Each rival is tested because tablebase rank can place a higher score further down. With a
    // front score of 600, a rival at 88 rules the move out and one at 87 does not.
    for (int i = 1; i < list.count; i++)
        if (list.moves[i].score >= list.moves[0].score - ObviousMoveMargin)
            return MoveNone;
    return list.moves[0].move;
}
