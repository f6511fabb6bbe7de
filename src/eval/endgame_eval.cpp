// The endgame evaluation functions: scores for the strong side, returned
// from the side to move's point of view.
#include "board/bitboard.h"
#include "board/board.h"
#include "eval/endgame.h"
#include "eval/kpk.h"

namespace {

// By king distance 0..7: bringing the attacking king close.
constexpr int king_proximity_bonus[8] = {0, 0, 100, 80, 60, 40, 20, 10};
// By the distance between the defending king and its knight.
constexpr int knight_separation_bonus[8] = {0, 0, 4, 10, 20, 32, 48, 70};

// Driving the losing king to the edge and into a corner.
constexpr int edge_bonus[64] = {
    100, 90, 80, 70, 70, 80, 90, 100, //
    90,  70, 60, 50, 50, 60, 70, 90,  //
    80,  60, 40, 30, 30, 40, 60, 80,  //
    70,  50, 30, 20, 20, 30, 50, 70,  //
    70,  50, 30, 20, 20, 30, 50, 70,  //
    80,  60, 40, 30, 30, 40, 60, 80,  //
    90,  70, 60, 50, 50, 60, 70, 90,  //
    100, 90, 80, 70, 70, 80, 90, 100,
};

// High on a1 and h8, the corners a dark-squared bishop can mate in.
constexpr int dark_corner_bonus[64] = {
    200, 190, 180, 170, 160, 150, 140, 130, //
    190, 180, 170, 160, 150, 140, 130, 140, //
    180, 170, 155, 140, 140, 125, 140, 150, //
    170, 160, 140, 120, 110, 140, 150, 160, //
    160, 150, 140, 110, 120, 140, 160, 170, //
    150, 140, 125, 140, 140, 155, 170, 180, //
    140, 130, 140, 150, 160, 170, 180, 190, //
    130, 140, 150, 160, 170, 180, 190, 200,
};

inline Value for_side_to_move(const Board& board, Color strong, Value v) {
    return board.side_to_move == strong ? v : -v;
}

Value kxk(const Board& board, Color strong_side, Color weak_side) {
    Square strong_king = board.king_squares[strong_side];
    Square weak_king = board.king_squares[weak_side];
    Value v = board.non_pawn_sum[strong_side] + 256 * board.piece_count[strong_side][Pawn] + edge_bonus[weak_king] +
              king_proximity_bonus[king_distance(strong_king, weak_king)];
    if (board.piece_count[strong_side][Queen] || board.piece_count[strong_side][Rook] ||
        board.piece_count[strong_side][Bishop] > 1)
        v += ValueKnownWin;
    return for_side_to_move(board, strong_side, v);
}

Value kbnk(const Board& board, Color strong_side, Color weak_side) {
    Square strong_king = board.king_squares[strong_side];
    Square weak_king = board.king_squares[weak_side];
    // A light-squared bishop mates on a8 and h1: mirror so the table fits.
    if (square_color(first_piece(board, strong_side, Bishop)) == 1) {
        strong_king ^= 7;
        weak_king ^= 7;
    }
    Value v =
        ValueKnownWin + king_proximity_bonus[king_distance(strong_king, weak_king)] + dark_corner_bonus[weak_king];
    return for_side_to_move(board, strong_side, v);
}

Value kpk(const Board& board, Color strong_side, Color) {
    if (!probe_kpk(board, strong_side))
        return ValueDraw;
    Value v = ValueKnownWin + 256 + relative_rank(strong_side, first_piece(board, strong_side, Pawn));
    return for_side_to_move(board, strong_side, v);
}

Value krkp(const Board& board, Color strong_side, Color weak_side) {
    // Seen with the strong side as White: the pawn runs down to rank 1.
    int flip = strong_side == White ? 0 : 56;
    Square strong_king = board.king_squares[strong_side] ^ flip;
    Square rook = first_piece(board, strong_side, Rook) ^ flip;
    Square weak_king = board.king_squares[weak_side] ^ flip;
    Square pawn = first_piece(board, weak_side, Pawn) ^ flip;
    File pf = file_of(pawn);
    Rank pr = rank_of(pawn);
    int tempo = board.side_to_move == strong_side ? 1 : 0;
    Value v;
    if (file_of(strong_king) == pf && rank_of(strong_king) < pr)
        v = 1285 - king_distance(strong_king, pawn); // the king blocks the pawn
    else if (king_distance(weak_king, pawn) - (1 - tempo) >= 3 && king_distance(weak_king, rook) >= 3)
        v = 1285 - king_distance(strong_king, pawn); // the pawn is lost
    else if (rank_of(weak_king) <= 2 && king_distance(weak_king, pawn) == 1 && rank_of(strong_king) >= 3 &&
             king_distance(strong_king, pawn) - tempo > 2)
        v = 80 - 8 * king_distance(strong_king, pawn); // the pawn runs with its king
    else {
        // Distances to the square in front of the pawn (which may lie one
        // rank off the board for a pawn on its first rank).
        Rank front = pr - 1;
        v = 200 - 8 * distance_to(strong_king, pf, front) + 8 * distance_to(weak_king, pf, front) +
            8 * distance_to(pawn, pf, 0);
    }
    return for_side_to_move(board, strong_side, v);
}

Value krkb(const Board& board, Color strong_side, Color weak_side) {
    return for_side_to_move(board, strong_side, edge_bonus[board.king_squares[weak_side]]);
}

Value krkn(const Board& board, Color strong_side, Color weak_side) {
    Square weak_king = board.king_squares[weak_side];
    Square knight = first_piece(board, weak_side, Knight);
    Value v = edge_bonus[weak_king] + knight_separation_bonus[king_distance(weak_king, knight)] + 10;
    return for_side_to_move(board, strong_side, v);
}

Value kqkr(const Board& board, Color strong_side, Color weak_side) {
    Square strong_king = board.king_squares[strong_side];
    Square weak_king = board.king_squares[weak_side];
    Value v = 1275 + edge_bonus[weak_king] + king_proximity_bonus[king_distance(strong_king, weak_king)];
    return for_side_to_move(board, strong_side, v);
}

Value kbbkn(const Board& board, Color strong_side, Color weak_side) {
    Square strong_king = board.king_squares[strong_side];
    Square weak_king = board.king_squares[weak_side];
    Square knight = first_piece(board, weak_side, Knight);
    int knight_reach = count_squares(step_attacks[make_piece(weak_side, Knight)][knight]);
    Value v = 832 + king_proximity_bonus[king_distance(strong_king, weak_king)] +
              32 * king_distance(weak_king, knight) + 64 - 8 * knight_reach;
    return for_side_to_move(board, strong_side, v);
}

Value kmmkm(const Board&, Color, Color) { return ValueDraw; }

} // namespace

const EndgameEvaluationFunction kxk_evaluation[2] = {{kxk, White}, {kxk, Black}};
const EndgameEvaluationFunction kbnk_evaluation[2] = {{kbnk, White}, {kbnk, Black}};
const EndgameEvaluationFunction kpk_evaluation[2] = {{kpk, White}, {kpk, Black}};
const EndgameEvaluationFunction krkp_evaluation[2] = {{krkp, White}, {krkp, Black}};
const EndgameEvaluationFunction krkb_evaluation[2] = {{krkb, White}, {krkb, Black}};
const EndgameEvaluationFunction krkn_evaluation[2] = {{krkn, White}, {krkn, Black}};
const EndgameEvaluationFunction kqkr_evaluation[2] = {{kqkr, White}, {kqkr, Black}};
const EndgameEvaluationFunction kbbkn_evaluation[2] = {{kbbkn, White}, {kbbkn, Black}};
const EndgameEvaluationFunction kmmkm_evaluation(kmmkm, White);
