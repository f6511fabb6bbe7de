/*
 * Feeds a node's search with moves by walking a fixed run of stages in a shared table. The
 * constructor chooses the run, and next_move drains the current batch before it has prepare_stage
 * generate and score the next one, so a cut-off saves the later generation. Losing captures are
 * set aside during the good-capture stage and come back after the quiets. The selector refers to
 * the caller's board instead of copying it, so every move made must be unmade before next_move is
 * called again.
 */
#include "search/move_selector.h"

#include "search/history.h"

int stage_table[StageTableSize];

// Must run before the first selector is used: a table still all zero reads StageHashMove
// everywhere and has no StageStop to end a run. Positions are not stage numbers: position 3 holds
// StageQuiets, whose value is 6.
void init_stage_table() {
    // Main search, check evasions, first quiescence ply, deeper quiescence.
    const int table[StageTableSize] = {
        StageHashMove,
        StageMateKiller,
        StageGoodCaptures,
        StageQuiets,
        StageBadCaptures,
        StageStop,
        StageEvasions,
        StageStop,
        StageQuiescenceCaptures,
        StageQuiescenceChecks,
        StageStop,
        StageQuiescenceCaptures,
        StageStop,
    };
    for (int i = 0; i < StageTableSize; i++)
        stage_table[i] = table[i];
}

namespace {

// Positions in the stage table where each run begins; they must move with the rows of
// init_stage_table.
constexpr int FirstInCheck = 6;
constexpr int FirstMain = 0;
constexpr int FirstQuiescence = 8;
constexpr int FirstDeepQuiescence = 11;
// Non-PV quiet moves and quiescence captures beyond these counts come out in
// generation order: most nodes are cut off before, sorting more is waste.
constexpr int SortedQuiets = 12;
constexpr int SortedQuiescenceCaptures = 4;

// An empty target counts 0, as with en passant, where the captured pawn is not on the destination
// square.
Value victim_value(const Board& b, Square to) {
    int code = b.placement[to];
    return code == EmptySquare ? 0 : material_mg[code];
}

} // namespace

// A mate killer equal to the hash move is dropped, or the two single-move stages would hand out
// the same move twice.
MoveSelector::MoveSelector(const Board& b, bool pv, Move hash, Move mate, Move k1, Move k2, Depth d)
    : board(b), hash_move(hash), mate_killer(mate == hash ? MoveNone : mate), killer1(k1), killer2(k2),
      king_bit(square_bit[b.king_squares[b.side_to_move]]), in_check_(in_check(b)), pv_node(pv) {
    // moves and bad_captures stay unfilled: only entries below count are read; clearing costs time per node.
    int first = in_check_ ? FirstInCheck : d > 0 ? FirstMain : d == 0 ? FirstQuiescence : FirstDeepQuiescence;
    // next_move advances before it prepares a stage, so a quiescence node at depth 0 starts at 7
    // and its first call lands on 8.
    stage_index = first - 1;
}

// A losing capture scores below zero and waits for the bad-capture stage,
// which hands such captures out in the order they were set aside: how
// much one loses never counts, only that it loses.
void MoveSelector::score_good_captures() {
    for (int i = 0; i < count; i++) {
        Move m = moves[i].move;
        if (!exchange_loses(board, origin(m), destination(m)))
            moves[i].score =
                promotion(m) ? 2560 : victim_value(board, destination(m)) - type_of(board.placement[origin(m)]);
        else
            moves[i].score = -1;
    }
}

// Killers stay ahead of the history scores, since record_success halves the whole table once an
// entry reaches 50000.
void MoveSelector::score_quiets() {
    for (int i = 0; i < count; i++) {
        Move m = moves[i].move;
        if (m == killer1)
            moves[i].score = 50002;
        else if (m == killer2)
            moves[i].score = 50001;
        else
            moves[i].score = history_table.score(board.placement[origin(m)], destination(m));
    }
}

void MoveSelector::score_evasions() {
    for (int i = 0; i < count; i++) {
        Move m = moves[i].move;
        if (m == hash_move)
            moves[i].score = 100000;
        else if (board.placement[destination(m)] == EmptySquare)
            moves[i].score = history_table.score(board.placement[origin(m)], destination(m));
        else {
            // Captures that do not lose rank above the quiet replies, and losing ones below them,
            // as history scores are not negative.
            int e = exchange_value(board, origin(m), destination(m));
            moves[i].score = e >= 0 ? e + 50000 : e;
        }
    }
}

// No exchange is evaluated here, so losing captures are not set aside. Subtracting a 64th keeps
// the victims in order: 640 becomes 630, 320 becomes 315.
void MoveSelector::score_quiescence_captures() {
    for (int i = 0; i < count; i++) {
        Move m = moves[i].move;
        Value v = victim_value(board, destination(m));
        moves[i].score = promotion(m) ? 2560 : v - v / 64;
    }
}

int MoveSelector::select_best(bool defer_bad) {
    int best = -1;
    int best_score = -10000000;
    for (int i = picked; i < count;) {
        if (defer_bad && moves[i].score < 0) {
            bad_captures[bad_count++] = moves[i];
            // The last entry fills the gap and i stays put, so that entry is examined too. With
            // scores 5, -1, 7 the -1 is set aside, 7 moves to index 1 and wins, and the swap below
            // leaves 7, 5.
            moves[i] = moves[--count];
            continue;
        }
        if (moves[i].score > best_score) {
            best_score = moves[i].score;
            best = i;
        }
        i++;
    }
    if (best < 0)
        return -1;
    MoveEntry chosen = moves[best];
    moves[best] = moves[picked];
    moves[picked] = chosen;
    return picked++;
}

// Generates and scores the batch of stage s. For the single-move stages the
// move goes into the batch only when it is valid here.
bool MoveSelector::prepare_stage(int s) {
    // bad_count is not reset with these: the captures set aside must outlast the quiet stage.
    picked = 0;
    count = 0;
    switch (s) {
    case StageHashMove:
    case StageMateKiller: {
        Move m = s == StageHashMove ? hash_move : mate_killer;
        if (is_valid_move(board, m))
            moves[count++].move = m;
        // An invalid move leaves the batch empty but still returns true, so next_move goes on to
        // the next stage instead of ending the node.
        return true;
    }
    case StageGoodCaptures:
        count = generate_captures(board, moves);
        score_good_captures();
        break;
    case StageBadCaptures:
        bad_picked = 0;
        return true;
    case StageQuiets:
        count = generate_quiets(board, moves);
        score_quiets();
        break;
    case StageEvasions:
        count = generate_evasions(board, moves);
        score_evasions();
        return true;
    case StageQuiescenceCaptures:
        count = generate_captures(board, moves);
        score_quiescence_captures();
        break;
    case StageQuiescenceChecks:
        // Checks get no score, so they must be taken in generation order and not through
        // select_best.
        count = generate_checks(board, moves);
        break;
    default:
        return false; // StageStop
    }
    // The generated stages hand out their moves through legal(), which
    // needs the pins only out of check.
    if (count > 0 && !in_check_)
        find_pins();
    return true;
}

Move MoveSelector::next_move() {
    for (;;) {
        if (started) {
            switch (stage_table[stage_index]) {
            case StageHashMove:
            case StageMateKiller:
                if (picked < count)
                    return moves[picked++].move;
                break;
            case StageGoodCaptures:
                for (int i; (i = select_best(true)) >= 0;) {
                    Move m = moves[i].move;
                    if (!skipped(m) && legal(m))
                        return m;
                }
                break;
            case StageBadCaptures:
                while (bad_picked < bad_count) {
                    Move m = bad_captures[bad_picked++].move;
                    if (!skipped(m) && legal(m))
                        return m;
                }
                break;
            case StageQuiets:
                while (picked < count) {
                    // Skipped and illegal moves use up the sorted places too, since picked counts
                    // entries taken, not moves returned.
                    Move m = (pv_node || picked < SortedQuiets) ? moves[select_best(false)].move : moves[picked++].move;
                    if (!skipped(m) && legal(m))
                        return m;
                }
                break;
            case StageEvasions:
                // The hash move is not skipped here: this run has no hash stage, so its top score
                // is what brings it out first.
                if (picked < count)
                    return moves[select_best(false)].move;
                break;
            case StageQuiescenceCaptures:
                while (picked < count) {
                    Move m = picked < SortedQuiescenceCaptures ? moves[select_best(false)].move : moves[picked++].move;
                    if (legal(m))
                        return m;
                }
                break;
            case StageQuiescenceChecks:
                while (picked < count) {
                    Move m = moves[picked++].move;
                    if (legal(m))
                        return m;
                }
                break;
            default:
                return MoveNone; // StageStop: stays there
            }
        }
        started = true;
        stage_index++;
        if (!prepare_stage(stage_table[stage_index]))
            return MoveNone;
    }
}
