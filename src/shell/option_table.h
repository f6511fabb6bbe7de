// The option table as the program starts: every option's name, type,
// default and range, written once, as constant data. Being constant, the
// names can be looked up while compiling: option_slot.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "search/strength/elo_to_strength.h"
#include "shell/options.h"

namespace option_defaults {

// The record builders run at compile time: the table below is constant data,
// so no code runs for it before main.
template <size_t N>
constexpr void copy_text(char (&field)[N], const char* text) {
    for (size_t i = 0; i + 1 < N && text[i]; i++)
        field[i] = text[i];
}

constexpr OptionRecord spin(const char* name, const char* def, int min, int max) {
    OptionRecord r{};
    copy_text(r.name, name);
    copy_text(r.default_value, def);
    copy_text(r.current_value, def);
    r.type = OptionSpin;
    r.min = min;
    r.max = max;
    return r;
}

constexpr OptionRecord typed(const char* name, int type, const char* def) {
    OptionRecord r = spin(name, def, 0, 0);
    r.type = type;
    return r;
}

constexpr OptionRecord check(const char* name, const char* def) { return typed(name, OptionCheck, def); }
constexpr OptionRecord text(const char* name, const char* def) { return typed(name, OptionString, def); }

constexpr OptionRecord combo(const char* name, const char* def, const char* a, const char* b) {
    OptionRecord r = typed(name, OptionCombo, def);
    copy_text(r.combo_values[0], a);
    copy_text(r.combo_values[1], b);
    return r;
}

constexpr OptionRecord end_record() {
    OptionRecord r{};
    r.type = OptionEnd;
    return r;
}

// 64 GB where the address space holds it, 4 GB on 32-bit systems.
constexpr int MaxHashMegabytes = sizeof(void*) >= 8 ? 65536 : 4096;

// The table as the program starts, and the one place the options' names,
// types, defaults and ranges are written. Being constexpr, it fails to
// compile rather than be built at static initialisation. Its length is
// deduced from the records, so nobody counts them.
inline constexpr std::array table{
    check("Use Search Log", "false"),
    text("Search Log Filename", "SearchLog.txt"),
    text("Book File", "book.bin"),
    spin("Mobility (Middle Game)", "100", 0, 200),
    spin("Mobility (Endgame)", "100", 0, 200),
    spin("Pawn Structure (Middle Game)", "100", 0, 200),
    spin("Pawn Structure (Endgame)", "100", 0, 200),
    spin("Passed Pawns (Middle Game)", "100", 0, 200),
    spin("Passed Pawns (Endgame)", "100", 0, 200),
    spin("Space", "100", 0, 200),
    spin("Aggressiveness", "100", 0, 200),
    spin("Cowardice", "100", 0, 200),
    combo("King Safety Curve", "Quadratic", "Quadratic", "Linear"),
    spin("King Safety Coefficient", "40", 1, 100),
    spin("King Safety X Intercept", "0", 0, 20),
    spin("King Safety Max Slope", "30", 10, 100),
    spin("King Safety Max Value", "500", 100, 1000),
    spin("Queen Contact Check Bonus", "3", 0, 8),
    spin("Queen Check Bonus", "2", 0, 4),
    spin("Rook Check Bonus", "1", 0, 4),
    spin("Bishop Check Bonus", "1", 0, 4),
    spin("Knight Check Bonus", "1", 0, 4),
    spin("Discovered Check Bonus", "3", 0, 8),
    spin("Mate Threat Bonus", "3", 0, 8),
    spin("Check Extension (PV nodes)", "2", 0, 2),
    spin("Check Extension (non-PV nodes)", "1", 0, 2),
    spin("Single Reply Extension (PV nodes)", "2", 0, 2),
    spin("Single Reply Extension (non-PV nodes)", "2", 0, 2),
    spin("Mate Threat Extension (PV nodes)", "0", 0, 2),
    spin("Mate Threat Extension (non-PV nodes)", "0", 0, 2),
    spin("Pawn Push to 7th Extension (PV nodes)", "1", 0, 2),
    spin("Pawn Push to 7th Extension (non-PV nodes)", "1", 0, 2),
    spin("Passed Pawn Extension (PV nodes)", "1", 0, 2),
    spin("Passed Pawn Extension (non-PV nodes)", "0", 0, 2),
    spin("Pawn Endgame Extension (PV nodes)", "2", 0, 2),
    spin("Pawn Endgame Extension (non-PV nodes)", "2", 0, 2),
    spin("Full Depth Moves (PV nodes)", "14", 1, 100),
    spin("Full Depth Moves (non-PV nodes)", "3", 1, 100),
    spin("Threat Depth", "5", 0, 100),
    spin("Selective Plies", "7", 0, 10),
    check("Futility Pruning (Main Search)", "true"),
    check("Futility Pruning (Quiescence Search)", "true"),
    spin("Futility Margin 0", "50", 0, 1000),
    spin("Futility Margin 1", "100", 0, 1000),
    spin("Futility Margin 2", "200", 0, 1000),
    spin("Maximum Razoring Depth", "3", 0, 4),
    spin("Razoring Margin", "300", 150, 600),
    spin("Randomness", "0", 0, 10),
    spin("Minimum Split Depth", "4", 2, 12),
    spin("Maximum Number of Threads per Split Point", "8", 4, 64),
    spin("Threads", "1", 1, 64),
    spin("Hash", "32", 4, MaxHashMegabytes),
    typed("Clear Hash", OptionButton, "false"),
    check("Ponder", "true"),
    spin("Move Overhead", "10", 0, 5000),
    check("OwnBook", "true"),
    spin("MultiPV", "1", 1, 500),
    check("UCI_ShowCurrLine", "false"),
    check("UCI_ShowWDL", "false"),
    check("UCI_Chess960", "false"),
    check("UCI_LimitStrength", "false"),
    spin("UCI_Elo", "1500", LimitedEloMin, LimitedEloMax),
    spin("Strength Seed", "0", 0, 2147483647),
    text("SyzygyPath", "<empty>"),
    spin("SyzygyProbeDepth", "1", 1, 100),
    spin("SyzygyProbeLimit", "7", 0, 7),
    check("Syzygy50MoveRule", "true"),
    end_record(),
};

} // namespace option_defaults

// How many options there are, and the table of their current values (in
// options.cpp), a copy of the one above as the program starts.
constexpr int OptionCount = int(option_defaults::table.size()) - 1;
using OptionTable = std::remove_const_t<decltype(option_defaults::table)>;
extern OptionTable option_table;

// The slot in the option table of the option named exactly name (case and
// all), or -1. Where it stands in a constant expression (a template
// argument), a name the table lacks shows at compile time.
constexpr int option_slot(const char* name) {
    for (int slot = 0; option_defaults::table[size_t(slot)].type != OptionEnd; slot++) {
        const char* own = option_defaults::table[size_t(slot)].name;
        int i = 0;
        while (own[i] != 0 && own[i] == name[i])
            i++;
        if (own[i] == 0 && name[i] == 0)
            return slot;
    }
    return -1;
}
