#include "eval/pawns.h"

#include "board/bitboard.h"
#include "board/board.h"

namespace {

constexpr int FileQ[8] = {45, 45, 30, 0, 0, 0, 0, 0};
constexpr int FileK[8] = {0, 0, 0, 0, 0, 30, 45, 30};
constexpr int IsolatedMg[8] = {20, 30, 34, 34, 34, 34, 30, 20};
constexpr int IsolatedEg[8] = {35, 40, 40, 40, 40, 40, 40, 35};
constexpr int DoubledMg[8] = {20, 30, 34, 34, 34, 34, 30, 20};
constexpr int DoubledEg[8] = {35, 40, 40, 40, 40, 40, 40, 35};
constexpr int BackwardMg[8] = {16, 24, 27, 27, 27, 27, 24, 16};
constexpr int BackwardEg[8] = {28, 32, 32, 32, 32, 32, 32, 28};
constexpr int ConnectedMg[8] = {14, 16, 17, 18, 18, 17, 16, 14};
constexpr int ConnectedEg[8] = {16, 16, 16, 16, 16, 16, 16, 16};
// By relative rank.
constexpr int CandidateMg[8] = {0, 12, 12, 20, 40, 90, 0, 0};
constexpr int CandidateEg[8] = {0, 24, 24, 40, 80, 180, 0, 0};

// Pawn advances by relative square (files are not mirrored).
constexpr int StormQ[64] = {
    0, 0, 0, 0,  0,   0,   0,   0,   //
    0, 0, 0, -4, -13, -22, -27, -27, //
    0, 0, 0, -4, -9,  -13, -18, -18, //
    0, 0, 0, 0,  9,   9,   9,   9,   //
    0, 0, 0, 0,  9,   18,  27,  27,  //
    0, 0, 0, 0,  9,   27,  40,  36,  //
    0, 0, 0, 0,  0,   31,  40,  31,  //
    0, 0, 0, 0,  0,   0,   0,   0,
};
constexpr int StormK[64] = {
    0,   0,   0,   0,   0,  0, 0, 0, //
    -22, -22, -22, -13, -4, 0, 0, 0, //
    -4,  -9,  -9,  -9,  -4, 0, 0, 0, //
    9,   18,  22,  18,  9,  0, 0, 0, //
    22,  31,  31,  22,  0,  0, 0, 0, //
    31,  40,  40,  31,  0,  0, 0, 0, //
    31,  40,  40,  31,  0,  0, 0, 0, //
    0,   0,   0,   0,   0,  0, 0, 0,
};

// The set moved one rank towards the enemy side of colour c.
inline Bitboard shift_ahead(Color c, Bitboard b) { return c == White ? b << 8 : b >> 8; }

// Squares on ranks strictly behind rank r, seen from colour c.
inline Bitboard behind_ranks(Color c, Rank r) { return ahead_ranks[c ^ 1][r]; }

// Wing values are summed in eight bits and wrap like a byte.
inline void add_wing(int8_t& total, int x) { total = int8_t(uint8_t(uint8_t(total) + uint8_t(x))); }

// The pawns of colour C, fixed at compile time: their wing values, open
// files and passed pawns go into the entry, their structure terms into mg
// and eg.
template <Color C>
void pawn_terms(const Board& board, PawnEntry& entry, int& mg, int& eg) {
    constexpr Color c = C, e = C ^ 1;
    Bitboard all_pawns = board.kind_sets[Pawn];
    Bitboard ours = all_pawns & board.color_sets[c];
    Bitboard theirs = all_pawns & board.color_sets[e];
    auto add = [&](int mg_value, int eg_value) {
        mg += mg_value;
        eg += eg_value;
    };

    for (File f = 0; f < 8; f++)
        if (!(ours & file_set[f])) {
            add_wing(entry.storm_q[c], FileQ[f]);
            add_wing(entry.storm_k[c], FileK[f]);
        }

    for (Bitboard b = ours; b;) {
        Square s = pop_first_square(b);
        File f = file_of(s);
        Rank r = rank_of(s);
        Square relative = relative_square(c, s);
        Rank relative_r = rank_of(relative);
        Bitboard captures = step_attacks[make_piece(c, Pawn)][s];
        entry.half_open_files[c] &= uint8_t(~(1 << f));

        bool passed = !(theirs & front_span[c][s]);
        bool isolated = !(ours & neighbour_files[f]);
        bool doubled = (ours & file_set[f] & behind_ranks(c, r)) != 0;
        bool enemy_on_file = (theirs & file_set[f]) != 0;

        // 1. Wing values, enlarged on the files where an advance opens lines.
        int x = StormQ[relative];
        if (x > 0 && (theirs & side_span[c][s])) {
            if (f == 5)
                x += x / 4;
            else if (f == 6)
                x += x / 2 + x / 4;
            else if (f == 7)
                x += x / 2;
        }
        add_wing(entry.storm_q[c], x);
        int y = StormK[relative];
        if (y > 0 && (theirs & front_span[c][s])) {
            if (f == 0)
                y += y / 2;
            else if (f == 1)
                y += y / 2 + y / 4;
            else if (f == 2)
                y += y / 4;
        }
        add_wing(entry.storm_k[c], y);

        // 2. Connected: an own pawn beside it or diagonally behind it.
        Bitboard support_ranks = rank_set[r];
        if (c == White ? r > 0 : r < 7)
            support_ranks |= rank_set[c == White ? r - 1 : r + 1];
        bool connected = (ours & neighbour_files[f] & support_ranks) != 0;

        // 3. Backward: no own pawn can come up beside it, and the square
        //    where one would meet it is under enemy pawn control.
        bool backward = false;
        if (!passed && !isolated && !connected && !(theirs & captures) &&
            !(ours & neighbour_files[f] & behind_ranks(c, r))) {
            Bitboard stop = captures;
            while (stop && !(stop & all_pawns))
                stop = shift_ahead(c, stop);
            backward = ((stop | shift_ahead(c, stop)) & theirs) != 0;
        }

        // 4. Candidate: a half-open file with at least as many helpers
        //    as guards.
        bool candidate = false;
        if (!passed && !enemy_on_file) {
            int supporters = count_squares(ours & neighbour_files[f] & ~ahead_ranks[c][r]);
            int sentries = count_squares(theirs & side_span[c][s]);
            candidate = supporters >= sentries;
        }

        // Only the front pawn of a doubled pair counts as passed.
        if (passed && (ours & file_set[f] & ahead_ranks[c][r]))
            passed = false;

        // Isolated and backward pawns on a file without enemy pawns are
        // open to attack along it: half as much again.
        if (isolated) {
            add(-IsolatedMg[f], -IsolatedEg[f]);
            if (!enemy_on_file)
                add(-(IsolatedMg[f] / 2), -(IsolatedEg[f] / 2));
        }
        if (doubled)
            add(-DoubledMg[f], -DoubledEg[f]);
        if (backward) {
            add(-BackwardMg[f], -BackwardEg[f]);
            if (!enemy_on_file)
                add(-(BackwardMg[f] / 2), -(BackwardEg[f] / 2));
        }
        if (connected)
            add(ConnectedMg[f], ConnectedEg[f]);
        if (candidate)
            add(CandidateMg[relative_r], CandidateEg[relative_r]);
        if (passed)
            entry.passed_pawns |= square_bit[s];
    }
}

} // namespace

void compute_pawn_entry(const Board& board, PawnEntry& entry, HashKey signature) {
    entry = PawnEntry{};
    entry.key = signature;
    entry.half_open_files[White] = entry.half_open_files[Black] = 255;
    int mg[2] = {0, 0}, eg[2] = {0, 0};
    pawn_terms<White>(board, entry, mg[White], eg[White]);
    pawn_terms<Black>(board, entry, mg[Black], eg[Black]);
    entry.structure_mg = int16_t(mg[White] - mg[Black]);
    entry.structure_eg = int16_t(eg[White] - eg[Black]);
}
