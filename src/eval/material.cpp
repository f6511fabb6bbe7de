#include "eval/material.h"

#include "board/board.h"

namespace {

// One recognised material configuration: the strong side's pieces, the
// weak side's pieces (kings implied), the function's two objects (indexed by
// strong colour) and the configuration's signature for each strong colour.
template <typename Function>
struct EndgameMaterial {
    const char* strong;
    const char* weak;
    const Function* functions;
    HashKey signature[2];
};

// Evaluation functions, in the order they are tested. The first row (two
// knights against a bare king) has no function: it only scales to a draw.
EndgameMaterial<EndgameEvaluationFunction> evaluated_endgames[] = {
    {"NN", "", nullptr, {}},         {"P", "", kpk_evaluation, {}},     {"BN", "", kbnk_evaluation, {}},
    {"R", "P", krkp_evaluation, {}}, {"R", "B", krkb_evaluation, {}},   {"R", "N", krkn_evaluation, {}},
    {"Q", "R", kqkr_evaluation, {}}, {"BB", "N", kbbkn_evaluation, {}},
};

// Scaling functions selected by exact material, in the order they are tested.
EndgameMaterial<ScalingFunction> scaled_endgames[] = {
    {"RP", "R", krpkr_scaling, {}}, {"RPP", "RP", krppkrp_scaling, {}}, {"BP", "B", kbpkb_scaling, {}},
    {"BP", "N", kbpkn_scaling, {}}, {"NP", "", knpk_scaling, {}},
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
    auto sign = [](auto& table) {
        for (auto& m : table)
            for (Color c = White; c <= Black; c++)
                m.signature[c] = signature_of(c, m.strong, m.weak);
    };
    sign(evaluated_endgames);
    sign(scaled_endgames);
}

void compute_material_entry(const Board& board, MaterialEntry& entry, HashKey signature) {
    entry = MaterialEntry{};
    entry.key = signature;
    entry.scale_factor[White] = entry.scale_factor[Black] = ScaleNormal;

    // 1. Endgames with an exact evaluation.
    for (const auto& m : evaluated_endgames)
        for (Color c = White; c <= Black; c++)
            if (signature == m.signature[c]) {
                if (m.functions)
                    entry.evaluation_function = &m.functions[c];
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
    for (const auto& m : scaled_endgames)
        for (Color c = White; c <= Black; c++)
            if (signature == m.signature[c]) {
                entry.scaling_function[c] = &m.functions[c];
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
