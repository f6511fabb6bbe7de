#include "shell/settings.h"

#include "shell/options.h"
#include "support/text.h"

namespace {

void read_pair(int (&pair)[2], const char* pv_option, const char* non_pv_option) {
    pair[NodePv] = option_int_in_range(pv_option);
    pair[NodeNonPv] = option_int_in_range(non_pv_option);
}

} // namespace

EvalOptions read_eval_options() {
    EvalOptions o;
    o.mobility_mg = option_int_in_range("Mobility (Middle Game)");
    o.mobility_eg = option_int_in_range("Mobility (Endgame)");
    o.pawn_structure_mg = option_int_in_range("Pawn Structure (Middle Game)");
    o.pawn_structure_eg = option_int_in_range("Pawn Structure (Endgame)");
    o.passed_pawns_mg = option_int_in_range("Passed Pawns (Middle Game)");
    o.passed_pawns_eg = option_int_in_range("Passed Pawns (Endgame)");
    o.space = option_int_in_range("Space");
    o.aggressiveness = option_int_in_range("Aggressiveness");
    o.cowardice = option_int_in_range("Cowardice");
    o.king_safety_curve = option_text("King Safety Curve");
    o.king_safety_coefficient = option_int_in_range("King Safety Coefficient");
    o.king_safety_x_intercept = option_int_in_range("King Safety X Intercept");
    o.king_safety_max_slope = option_int_in_range("King Safety Max Slope");
    o.king_safety_max_value = option_int_in_range("King Safety Max Value");
    o.queen_contact_check_bonus = option_int_in_range("Queen Contact Check Bonus");
    o.queen_check_bonus = option_int_in_range("Queen Check Bonus");
    o.rook_check_bonus = option_int_in_range("Rook Check Bonus");
    o.bishop_check_bonus = option_int_in_range("Bishop Check Bonus");
    o.knight_check_bonus = option_int_in_range("Knight Check Bonus");
    o.discovered_check_bonus = option_int_in_range("Discovered Check Bonus");
    o.mate_threat_bonus = option_int_in_range("Mate Threat Bonus");
    return o;
}

SearchParams read_search_params() {
    SearchParams p;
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
    p.split_points = !equal_ignoring_case(option_text("Parallel Search"), "Shared");
    p.min_split_depth = option_int_in_range("Minimum Split Depth") * OnePly;
    p.max_threads_per_split = option_int_in_range("Maximum Number of Threads per Split Point");
    return p;
}

SearchSettings read_search_settings() {
    SearchSettings s;
    s.hash_mb = option_int_in_range("Hash");
    s.clear_hash = take_button_press("Clear Hash");
    s.ponder = option_bool("Ponder");
    s.move_overhead = option_int_in_range("Move Overhead");
    s.multi_pv = option_int_in_range("MultiPV");
    s.chess960 = option_bool("UCI_Chess960");
    s.show_current_line = option_bool("UCI_ShowCurrLine");
    s.show_wdl = option_bool("UCI_ShowWDL");
    s.use_search_log = option_bool("Use Search Log");
    s.search_log_filename = option_text("Search Log Filename");
    s.params = read_search_params();
    s.eval = read_eval_options();
    s.threads = option_int_in_range("Threads");
    s.tablebases = {option_int_in_range("SyzygyProbeDepth"), option_int_in_range("SyzygyProbeLimit"),
                    option_bool("Syzygy50MoveRule")};
    return s;
}

BookSettings read_book_settings() {
    BookSettings b;
    b.own_book = option_bool("OwnBook");
    b.file_name = option_text("Book File");
    return b;
}
