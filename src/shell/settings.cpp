/*
 * Turns the text held in option_table into the typed records and single values that the search,
 * evaluation and book take. Each reader names its option as a template argument, so option_slot
 * settles the slot and record checks the type while compiling; at run time only the current text
 * is parsed. Spins come back clamped, and some are then scaled to depth or pawn units.
 * read_search_settings gathers the evaluation and search parameters along with its own fields.
 * Reading changes nothing in the table except through press, which takes back a button's press.
 */
#include "shell/settings.h"

#include "shell/option_table.h"
#include "shell/options.h"

namespace {

// Every option is read through its slot, which option_slot finds while
// compiling: a name the table lacks, or a reader of another type, stops the
// build instead of reading 0 or an empty text.
template <int Slot, int Type>
OptionRecord& record() {
    static_assert(Slot >= 0, "settings.cpp names an option the option table does not have");
    // The index falls back to 0 for a missing name, so that slot -1 never indexes the constant
    // table and the build stops with the message above instead of an indexing error.
    static_assert(Slot < 0 || option_defaults::table[size_t(Slot < 0 ? 0 : Slot)].type == Type,
                  "settings.cpp reads an option as another type than the table gives it");
    // The checks use the constant table, but the reference is into the live one. The slots agree
    // because option_table starts as a copy and only its value texts are rewritten.
    return option_table[size_t(Slot)];
}

template <int Slot>
int spin() {
    // set_option stores a number without checking its range, so the clamp happens here: "Hash" set
    // to "1" reads as 4.
    return spin_value(record<Slot, OptionSpin>());
}

template <int Slot>
bool check() {
    // Only the exact text "true" counts; "True" or "1" reads as false.
    return check_value(record<Slot, OptionCheck>());
}

template <int Slot>
std::string combo() {
    // Returns a copy of the text, so a later "setoption" does not alter a record already read.
    return record<Slot, OptionCombo>().current_value;
}

template <int Slot>
std::string text() {
    return record<Slot, OptionString>().current_value;
}

template <int Slot>
bool press() {
    // Stores "false" back into the table, so a second read after the same press gives false.
    return take_press(record<Slot, OptionButton>());
}

// An option pair for PV and non-PV nodes.
template <int PvSlot, int NonPvSlot>
void read_pair(int (&pair)[2]) {
    // Both slots are spins, so swapping the two template arguments would still compile; the PV
    // option must come first.
    pair[NodePv] = spin<PvSlot>();
    pair[NodeNonPv] = spin<NonPvSlot>();
}

} // namespace

// The spins are handed over in the option's own units, without the pawn-unit conversion that the
// search margins get.
EvalOptions read_eval_options() {
    EvalOptions o;
    o.mobility_mg = spin<option_slot("Mobility (Middle Game)")>();
    o.mobility_eg = spin<option_slot("Mobility (Endgame)")>();
    o.pawn_structure_mg = spin<option_slot("Pawn Structure (Middle Game)")>();
    o.pawn_structure_eg = spin<option_slot("Pawn Structure (Endgame)")>();
    o.passed_pawns_mg = spin<option_slot("Passed Pawns (Middle Game)")>();
    o.passed_pawns_eg = spin<option_slot("Passed Pawns (Endgame)")>();
    o.space = spin<option_slot("Space")>();
    o.aggressiveness = spin<option_slot("Aggressiveness")>();
    o.cowardice = spin<option_slot("Cowardice")>();
    o.king_safety_curve = combo<option_slot("King Safety Curve")>();
    o.king_safety_coefficient = spin<option_slot("King Safety Coefficient")>();
    o.king_safety_x_intercept = spin<option_slot("King Safety X Intercept")>();
    o.king_safety_max_slope = spin<option_slot("King Safety Max Slope")>();
    o.king_safety_max_value = spin<option_slot("King Safety Max Value")>();
    o.queen_contact_check_bonus = spin<option_slot("Queen Contact Check Bonus")>();
    o.queen_check_bonus = spin<option_slot("Queen Check Bonus")>();
    o.rook_check_bonus = spin<option_slot("Rook Check Bonus")>();
    o.bishop_check_bonus = spin<option_slot("Bishop Check Bonus")>();
    o.knight_check_bonus = spin<option_slot("Knight Check Bonus")>();
    o.discovered_check_bonus = spin<option_slot("Discovered Check Bonus")>();
    o.mate_threat_bonus = spin<option_slot("Mate Threat Bonus")>();
    return o;
}

// Options counted in plies are multiplied by OnePly and margins in centipawns become 1/256 pawn
// units; the other values pass through as they stand.
SearchParams read_search_params() {
    SearchParams p;
    read_pair<option_slot("Check Extension (PV nodes)"), option_slot("Check Extension (non-PV nodes)")>(
        p.check_extension);
    read_pair<option_slot("Single Reply Extension (PV nodes)"), option_slot("Single Reply Extension (non-PV nodes)")>(
        p.single_reply_extension);
    read_pair<option_slot("Mate Threat Extension (PV nodes)"), option_slot("Mate Threat Extension (non-PV nodes)")>(
        p.mate_threat_extension);
    read_pair<option_slot("Pawn Push to 7th Extension (PV nodes)"),
              option_slot("Pawn Push to 7th Extension (non-PV nodes)")>(p.pawn_push_7th_extension);
    read_pair<option_slot("Passed Pawn Extension (PV nodes)"), option_slot("Passed Pawn Extension (non-PV nodes)")>(
        p.passed_pawn_extension);
    read_pair<option_slot("Pawn Endgame Extension (PV nodes)"), option_slot("Pawn Endgame Extension (non-PV nodes)")>(
        p.pawn_endgame_extension);
    read_pair<option_slot("Full Depth Moves (PV nodes)"), option_slot("Full Depth Moves (non-PV nodes)")>(
        p.full_depth_moves);
    // Must follow the read_pair that fills the array. The limits held are one above the options:
    // the defaults 14 and 3 become 15 and 4.
    p.full_depth_moves[NodePv] += 1;
    p.full_depth_moves[NodeNonPv] += 1;
    p.threat_depth = spin<option_slot("Threat Depth")>() * OnePly;
    p.selective_depth = spin<option_slot("Selective Plies")>() * OnePly;
    p.futility_main = check<option_slot("Futility Pruning (Main Search)")>();
    p.futility_qsearch = check<option_slot("Futility Pruning (Quiescence Search)")>();
    // With the defaults 50, 100 and 200 the margins become 128, 256 and 512 units.
    p.futility_margin_0 = centipawns_to_units(spin<option_slot("Futility Margin 0")>());
    p.futility_margin_1 = centipawns_to_units(spin<option_slot("Futility Margin 1")>());
    p.futility_margin_2 = centipawns_to_units(spin<option_slot("Futility Margin 2")>());
    // The 2 is added after scaling, so it is in depth units, not plies: the default gives 3 *
    // OnePly + 2, and an option of 0 still leaves a depth of 2.
    p.razor_depth = spin<option_slot("Maximum Razoring Depth")>() * OnePly + 2;
    p.razor_margin = centipawns_to_units(spin<option_slot("Razoring Margin")>());
    // Taken from the margin already converted: 300 centipawns are 768 units, and a quarter of that
    // is 192.
    p.razor_margin_small = p.razor_margin / 4;
    p.min_split_depth = spin<option_slot("Minimum Split Depth")>() * OnePly;
    p.max_threads_per_split = spin<option_slot("Maximum Number of Threads per Split Point")>();
    return p;
}

SearchSettings read_search_settings() {
    SearchSettings s;
    s.hash_mb = spin<option_slot("Hash")>();
    s.clear_hash = press<option_slot("Clear Hash")>();
    s.ponder = check<option_slot("Ponder")>();
    s.move_overhead = spin<option_slot("Move Overhead")>();
    s.multi_pv = spin<option_slot("MultiPV")>();
    s.chess960 = check<option_slot("UCI_Chess960")>();
    s.show_current_line = check<option_slot("UCI_ShowCurrLine")>();
    s.show_wdl = check<option_slot("UCI_ShowWDL")>();
    s.use_search_log = check<option_slot("Use Search Log")>();
    s.search_log_filename = text<option_slot("Search Log Filename")>();
    s.params = read_search_params();
    s.eval = read_eval_options();
    s.threads = spin<option_slot("Threads")>();
    // Filled by position, so the order must follow the fields of the record. The seed's range
    // starts at 0, so the cast to unsigned keeps its value.
    s.strength = {check<option_slot("UCI_LimitStrength")>(), spin<option_slot("UCI_Elo")>(),
                  uint32_t(spin<option_slot("Strength Seed")>())};
    // Probe depth and probe limit are both plain ints; exchanging them would compile and go
    // unnoticed.
    s.tablebases = {spin<option_slot("SyzygyProbeDepth")>(), spin<option_slot("SyzygyProbeLimit")>(),
                    check<option_slot("Syzygy50MoveRule")>()};
    return s;
}

BookSettings read_book_settings() {
    BookSettings b;
    // A level plays its openings by its own search, with its own mistakes:
    // book moves would play them a master's way.
    b.own_book = check<option_slot("OwnBook")>() && !check<option_slot("UCI_LimitStrength")>();
    // Read even when own_book is false, so the flag alone says whether the book is to be used.
    b.file_name = text<option_slot("Book File")>();
    return b;
}

// These single readers use the same slots and clamping as the records, so for an option that is in
// both, they agree as long as its text has not changed in between.
int read_hash_mb() { return spin<option_slot("Hash")>(); }

int read_threads() { return spin<option_slot("Threads")>(); }

int read_randomness() { return spin<option_slot("Randomness")>(); }

bool read_show_wdl() { return check<option_slot("UCI_ShowWDL")>(); }

bool read_chess960() { return check<option_slot("UCI_Chess960")>(); }
