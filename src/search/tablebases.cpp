#include "search/tablebases.h"

#include <algorithm>

#include "search/tt.h"

TablebaseProbe tablebase_probe;

namespace {

// A win or loss that the fifty-move rule spoils scores this close to a draw,
// so that the search still prefers it to a plain draw and the plain draw to
// the saved loss.
constexpr Value SpoiltResultValue = 1;

} // namespace

void apply_tablebase_settings(const TablebaseSettings& settings) {
    tablebase_probe.piece_limit = std::min(std::clamp(settings.probe_limit, 0, 7), tablebase_pieces());
    tablebase_probe.depth = std::max(settings.probe_depth, 1) * OnePly;
    tablebase_probe.fifty_move_rule = settings.fifty_move_rule;
}

TablebaseScore tablebase_score(TablebaseResult result, int ply, bool fifty_move_rule) {
    if (result == TablebaseWin || (result == TablebaseCursedWin && !fifty_move_rule))
        return {tablebase_win_in(ply), BoundLower};
    if (result == TablebaseLoss || (result == TablebaseBlessedLoss && !fifty_move_rule))
        return {tablebase_loss_in(ply), BoundUpper};
    const Value near_draw = result == TablebaseCursedWin     ? SpoiltResultValue
                            : result == TablebaseBlessedLoss ? -SpoiltResultValue
                                                             : ValueDraw;
    return {near_draw, BoundExact};
}

Value tablebase_rank_score(int rank, bool fifty_move_rule) {
    const int win = tablebase_win_rank(fifty_move_rule);
    if (rank >= win)
        return tablebase_win_in(ScoreBandPlies);
    if (rank <= -win)
        return tablebase_loss_in(ScoreBandPlies);
    return rank > 0 ? SpoiltResultValue : rank < 0 ? -SpoiltResultValue : ValueDraw;
}
