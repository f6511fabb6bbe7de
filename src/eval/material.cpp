#include "eval/material.h"

#include <iterator>

#include "board/board.h"

namespace {

// One recognised material configuration: the strong side's pieces, the
// weak side's pieces (kings implied), and its signature for each strong colour.
struct EndgameMaterial {
    const char* strong;
    const char* weak;
    HashKey signature[2];
};

// Evaluation functions, in the order they are tested. The first row (two
// knights against a bare king) has no function: it only scales to a draw.
EndgameMaterial evaluated_endgames[] = {
    {"NN", "", {}}, {"P", "", {}}, {"BN", "", {}}, {"R", "P", {}},
    {"R", "B", {}}, {"R", "N", {}}, {"Q", "R", {}}, {"BB", "N", {}},
};
const EndgameEvaluationFunction* const evaluated_functions[][2] = {
    {nullptr, nullptr},
    {&kpk_evaluation[White], &kpk_evaluation[Black]},
    {&kbnk_evaluation[White], &kbnk_evaluation[Black]},
    {&krkp_evaluation[White], &krkp_evaluation[Black]},
    {&krkb_evaluation[White], &krkb_evaluation[Black]},
    {&krkn_evaluation[White], &krkn_evaluation[Black]},
    {&kqkr_evaluation[White], &kqkr_evaluation[Black]},
    {&kbbkn_evaluation[White], &kbbkn_evaluation[Black]},
};

// Scaling functions selected by exact material, in the order they are tested.
EndgameMaterial scaled_endgames[] = {
    {"RP", "R", {}}, {"RPP", "RP", {}}, {"BP", "B", {}}, {"BP", "N", {}}, {"NP", "", {}},
};
const ScalingFunction* const scaled_functions[][2] = {
    {&krpkr_scaling[White], &krpkr_scaling[Black]},
    {&krppkrp_scaling[White], &krppkrp_scaling[Black]},
    {&kbpkb_scaling[White], &kbpkb_scaling[Black]},
    {&kbpkn_scaling[White], &kbpkn_scaling[Black]},
    {&knpk_scaling[White], &knpk_scaling[Black]},
};

PieceType type_of_letter(char letter) {
    switch (letter) {
    case 'P':
        return Pawn;
    case 'N':
        return Knight;
    case 'B':
        return Bishop;
    case 'R':
        return Rook;
    default:
        return Queen;
    }
}

// Exactly the material_signature of a Board with this material.
HashKey signature_of(Color strong, const char* strong_pieces, const char* weak_pieces) {
    int counts[2][8] = {};
    for (const char* p = strong_pieces; *p; p++)
        counts[strong][type_of_letter(*p)]++;
    for (const char* p = weak_pieces; *p; p++)
        counts[strong ^ 1][type_of_letter(*p)]++;
    HashKey signature = 0;
    for (Color c = White; c <= Black; c++)
        for (PieceType t = Pawn; t <= Queen; t++)
            for (int n = 1; n <= counts[c][t]; n++)
                signature ^= material_keys[c][t][n];
    return signature;
}

} // namespace

void init_endgame_signatures() {
    for (EndgameMaterial& m : evaluated_endgames)
        for (Color c = White; c <= Black; c++)
            m.signature[c] = signature_of(c, m.strong, m.weak);
    for (EndgameMaterial& m : scaled_endgames)
        for (Color c = White; c <= Black; c++)
            m.signature[c] = signature_of(c, m.strong, m.weak);
}

void compute_material_entry(const Board& board, MaterialEntry& entry, HashKey signature) {
    entry = MaterialEntry{};
    entry.key = signature;
    entry.scale_factor[White] = entry.scale_factor[Black] = ScaleNormal;

    // 1. Endgames with an exact evaluation.
    for (size_t i = 0; i < std::size(evaluated_endgames); i++)
        for (Color c = White; c <= Black; c++)
            if (signature == evaluated_endgames[i].signature[c]) {
                if (evaluated_functions[i][c])
                    entry.evaluation_function = evaluated_functions[i][c];
                else
                    entry.scale_factor[White] = entry.scale_factor[Black] = ScaleDraw;
                return;
            }

    const int(&count)[2][8] = board.piece_count;
    const int* npm = board.non_pawn_sum;
    // 2. A bare king against enough material to mate.
    if (npm[Black] == 0 && count[Black][Pawn] == 0 && npm[White] >= 1285) {
        entry.evaluation_function = &kxk_evaluation[White];
        return;
    }
    if (npm[White] == 0 && count[White][Pawn] == 0 && npm[Black] >= 1285) {
        entry.evaluation_function = &kxk_evaluation[Black];
        return;
    }
    // 3. At most two minor pieces a side and nothing else: a draw.
    if (!board.kind_sets[Pawn] && !board.kind_sets[Rook] && !board.kind_sets[Queen] &&
        count[White][Knight] + count[White][Bishop] <= 2 && count[Black][Knight] + count[Black][Bishop] <= 2) {
        entry.evaluation_function = &kmmkm_evaluation;
        return;
    }
    // 4. Endgames with a scaling function chosen by exact material.
    for (size_t i = 0; i < std::size(scaled_endgames); i++)
        for (Color c = White; c <= Black; c++)
            if (signature == scaled_endgames[i].signature[c]) {
                entry.scaling_function[c] = scaled_functions[i][c];
                return;
            }

    // 5. General rules.
    for (Color c = White; c <= Black; c++)
        if (npm[c] == 832 && count[c][Bishop] == 1 && count[c][Pawn] >= 1)
            entry.scaling_function[c] = &kbpk_scaling[c];
    for (Color c = White; c <= Black; c++) {
        Color e = c ^ 1;
        if (count[c][Pawn] == 0 && npm[c] == 2560 && count[c][Queen] == 1 && count[e][Rook] == 1 &&
            count[e][Pawn] >= 1) {
            entry.scaling_function[c] = &kqkrp_scaling[c];
            break;
        }
    }
    if (npm[White] == 0 && npm[Black] == 0) {
        if (count[Black][Pawn] == 0)
            entry.scaling_function[White] = &kpsk_scaling[White];
        else if (count[White][Pawn] == 0)
            entry.scaling_function[Black] = &kpsk_scaling[Black];
        else if (count[White][Pawn] == 1 && count[Black][Pawn] == 1) {
            entry.scaling_function[White] = &kpkp_scaling[White];
            entry.scaling_function[Black] = &kpkp_scaling[Black];
        }
    }
    if (npm[White] + npm[Black] >= 11924) {
        int minors = count[White][Knight] + count[Black][Knight] + count[White][Bishop] + count[Black][Bishop];
        entry.space_weight = uint8_t(minors * minors);
    }

    int imbalance = 0;
    for (Color c = White; c <= Black; c++) {
        Color e = c ^ 1;
        int sign = c == White ? 1 : -1;
        // Without pawns, a small material edge rarely wins.
        if (count[c][Pawn] == 0 && npm[c] - npm[e] <= 832) {
            if (npm[c] == npm[e] || npm[c] < 1285)
                entry.scale_factor[c] = ScaleDraw;
            else if (count[c][Bishop] == 2)
                entry.scale_factor[c] = 32;
            else if (count[c][Bishop] == 1)
                entry.scale_factor[c] = 12;
            else if (count[c][Bishop] == 0)
                entry.scale_factor[c] = 6;
        }
        if (count[c][Bishop] >= 2)
            imbalance += sign * 100;
        // Knights gain with many pawns on the board, and lose with few.
        imbalance += sign * 16 * count[c][Knight] * (count[c][Pawn] - 5);
        // Rooks and queens overlap in what they do.
        if (count[c][Rook] > 0)
            imbalance -= sign * (32 * count[c][Rook] + 16 * count[c][Queen] - 32);
    }
    entry.imbalance_mg = int16_t(imbalance);
}
