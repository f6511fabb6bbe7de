/*
 * Ranks the root moves by the tables before a search and keeps in a flag whether that succeeded.
 * Score reports read the flag, so each search must rank first or they answer for the previous
 * root.
 */
#include "search/tablebase_root.h"

#include "board/rules.h"
#include "search/search_state.h"
#include "search/tablebases.h"

namespace {

bool root_in_tablebases = false;

} // namespace

void rank_root_by_tablebases(SearchThread& thread, RootList& list, int fifty_move_clock) {
    const Board& b = thread.board;
    root_in_tablebases = false;
    if (list.count == 0 || !tablebases_cover(b, tablebase_probe.piece_limit))
        return;
    Move moves[RootListCapacity];
    int ranks[RootListCapacity];
    for (int i = 0; i < list.count; i++)
        moves[i] = list.moves[i].move;
    const TablebaseRootQuery query{fifty_move_clock, some_position_repeated_since_zeroing(b),
                                   tablebase_probe.fifty_move_rule};
    // The ranks go to a local array first, so a failed probe leaves the list as it was.
    if (!rank_root_moves(b, query, moves, list.count, ranks))
        return;
    root_in_tablebases = true;
    count_tablebase_hits(thread, list.count);
    for (int i = 0; i < list.count; i++)
        list.moves[i].tablebase_rank = ranks[i];
    rank_root_list(list);
    // Trims the tail down to the moves that share the top rank; the first always stays.
    if (search_state.multi_pv == 1)
        while (list.moves[list.count - 1].tablebase_rank < list.moves[0].tablebase_rank)
            list.count--;
}

bool root_ranked_by_tablebases() { return root_in_tablebases; }

Value reported_score(const RootCandidate& r, Value searched) {
    if (!root_in_tablebases || is_mate_score(searched))
        return searched;
    const Value known = tablebase_rank_score(r.tablebase_rank, tablebase_probe.fifty_move_rule);
    // A searched table win stands against a known win, but gives way to a known draw or loss.
    const bool same_result = is_tablebase_score(known) && is_tablebase_score(searched) && (known > 0) == (searched > 0);
    return same_result ? searched : known;
}
