#include "search/search_state.h"

#include "shell/options.h"

SearchState search_state;
SearchParams search_params;

namespace {

void read_pair(int (&pair)[2], const char* pv_option, const char* non_pv_option) {
    pair[NodePv] = option_int_in_range(pv_option);
    pair[NodeNonPv] = option_int_in_range(non_pv_option);
}

} // namespace

void read_search_params() {
    SearchParams& p = search_params;
    read_pair(p.check_extension, "Check Extension (PV nodes)", "Check Extension (non-PV nodes)");
    read_pair(p.single_reply_extension, "Single Reply Extension (PV nodes)", "Single Reply Extension (non-PV nodes)");
    read_pair(p.mate_threat_extension, "Mate Threat Extension (PV nodes)", "Mate Threat Extension (non-PV nodes)");
    read_pair(p.pawn_push_7th_extension, "Pawn Push to 7th Extension (PV nodes)",
              "Pawn Push to 7th Extension (non-PV nodes)");
    read_pair(p.passed_pawn_extension, "Passed Pawn Extension (PV nodes)", "Passed Pawn Extension (non-PV nodes)");
    read_pair(p.pawn_endgame_extension, "Pawn Endgame Extension (PV nodes)", "Pawn Endgame Extension (non-PV nodes)");
    read_pair(p.full_depth_moves, "Full Depth Moves (PV nodes)", "Full Depth Moves (non-PV nodes)");
    p.full_depth_moves[NodePv] += 1;
    p.full_depth_moves[NodeNonPv] += 1;
    p.threat_depth = option_int_in_range("Threat Depth") * OnePly;
    p.selective_depth = option_int_in_range("Selective Plies") * OnePly;
    p.futility_main = option_bool("Futility Pruning (Main Search)");
    p.futility_qsearch = option_bool("Futility Pruning (Quiescence Search)");
    p.futility_margin_0 = centipawns_to_units(option_int_in_range("Futility Margin 0"));
    p.futility_margin_1 = centipawns_to_units(option_int_in_range("Futility Margin 1"));
    p.futility_margin_2 = centipawns_to_units(option_int_in_range("Futility Margin 2"));
    p.razor_depth = option_int_in_range("Maximum Razoring Depth") * OnePly + 2;
    p.razor_margin = centipawns_to_units(option_int_in_range("Razoring Margin"));
    p.razor_margin_small = p.razor_margin / 4;
    p.min_split_depth = option_int_in_range("Minimum Split Depth") * OnePly;
    p.max_threads_per_split = option_int_in_range("Maximum Number of Threads per Split Point");
}
