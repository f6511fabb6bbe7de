/*
 * Answers draw questions from a const Board by matching keys in signature_history. The halfmove
 * clock limits how far back the repetition tests look, and HistoryCapacity limits what they read.
 * is_draw joins the strict test with material and the fifty-move count.
 */
#include "board/rules.h"

#include <algorithm>

bool repeats_strictly_within_clock(const Board& b) {
    const int limit = std::min(b.history_count, b.halfmove_clock);
    // With both counts at 4, only i = 2 is compared.
    for (int i = 2; i < limit; i += 2) {
        const int index = b.history_count - i;
        // Entries past the capacity were never stored.
        if (index < HistoryCapacity && b.signature_history[index] == b.board_key)
            return true;
    }
    return false;
}

int occurrences_since_zeroing(const Board& b) {
    const int reach = std::min(b.history_count, b.halfmove_clock);
    int seen = 0;
    for (int i = 2; i <= reach; i += 2) {
        const int index = b.history_count - i;
        seen += index < HistoryCapacity && b.signature_history[index] == b.board_key;
    }
    return seen;
}

bool some_position_repeated_since_zeroing(const Board& b) {
    const int first = std::max(0, b.history_count - b.halfmove_clock);
    const int end = std::min(b.history_count, HistoryCapacity);
    for (int i = first; i < end; i++) {
        // The loop stops below history_count, so the current position's key has to be compared
        // separately.
        if (b.signature_history[i] == b.board_key)
            return true;
        for (int j = i + 1; j < end; j++)
            if (b.signature_history[i] == b.signature_history[j])
                return true;
    }
    return false;
}

bool insufficient_material(const Board& b) {
    if (lacks_mating_material(b))
        return true;
    if (b.kind_sets[Pawn] | b.kind_sets[Rook] | b.kind_sets[Queen] | b.kind_sets[Knight])
        return false;
    // Only bishops are left besides the kings, so one empty square colour suffices.
    return (b.kind_sets[Bishop] & DarkSquares) == 0 || (b.kind_sets[Bishop] & ~DarkSquares) == 0;
}

bool is_draw(const Board& b) {
    if (lacks_mating_material(b))
        return true;
    // At 100 plies a side in check passes this test; at 101 it is drawn.
    if (fifty_moves_played(b.halfmove_clock) && !(b.halfmove_clock == FiftyMovePlies && in_check(b)))
        return true;
    return repeats_strictly_within_clock(b);
}
