#include "shell/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "search/tablebases.h"
#include "shell/line_scanner.h"
#include "support/output.h"
#include "support/system.h"
#include "support/text.h"

namespace {

// The notices of the last "SyzygyPath", until the next search says them again.
std::vector<std::string> tablebase_notices;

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

const char* type_word(int type) {
    static const char* words[] = {"spin", "combo", "check", "string", "button"};
    return type >= 0 && type < 5 ? words[type] : "";
}

void set_both(OptionRecord* r, const std::string& value) {
    std::snprintf(r->default_value, sizeof r->default_value, "%s", value.c_str());
    std::snprintf(r->current_value, sizeof r->current_value, "%s", value.c_str());
}

// 64 GB where the address space holds it, 4 GB on 32-bit systems.
constexpr int MaxHashMegabytes = sizeof(void*) >= 8 ? 65536 : 4096;

// The table as the program starts, and the one place the option defaults
// are written. Being constexpr, it fails to compile rather than be built at
// static initialisation.
constexpr OptionTable initial_option_table = {{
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
    combo("Parallel Search", "Split", "Split", "Shared"),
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
    text("SyzygyPath", "<empty>"),
    spin("SyzygyProbeDepth", "1", 1, 100),
    spin("SyzygyProbeLimit", "7", 0, 7),
    check("Syzygy50MoveRule", "true"),
    end_record(),
}};

} // namespace

// A copy of constant data: constant initialisation, no start-up code.
OptionTable option_table = initial_option_table;

void init_option_defaults(int processors) {
    int p = std::min(processors, 8);
    set_both(find_option("Threads"), std::to_string(std::max(1, std::min(p, 7))));
}

void init_option_defaults() { init_option_defaults(processor_count()); }

OptionRecord* find_option(const std::string& name) {
    // Option names are not case sensitive in UCI; the values keep their case.
    for (OptionRecord* r = option_table.data(); r->type != OptionEnd; r++)
        if (equal_ignoring_case(name, r->name))
            return r;
    return nullptr;
}

void set_option(const std::string& name, const std::string& value) {
    OptionRecord* r = find_option(name);
    if (!r) {
        write_line("No such option: " + name);
        return;
    }
    // Cutting a long value could silently turn one file name into another,
    // so an over-long value is refused and the old one kept.
    if (value.size() > size_t(OptionValueCapacity)) {
        write_line("Option value too long: " + name);
        return;
    }
    std::memcpy(r->current_value, value.c_str(), value.size() + 1);
}

int option_int(const std::string& name) { return parse_int(option_text(name)); }

int option_int_in_range(const std::string& name) {
    const OptionRecord* r = find_option(name);
    if (!r)
        return 0;
    return std::clamp(parse_int(r->current_value), r->min, r->max);
}

bool option_bool(const std::string& name) {
    const OptionRecord* r = find_option(name);
    return r && std::strcmp(r->current_value, "true") == 0;
}

std::string option_text(const std::string& name) {
    const OptionRecord* r = find_option(name);
    return r ? std::string(r->current_value) : std::string();
}

bool take_button_press(const std::string& name) {
    if (!option_bool(name))
        return false;
    set_option(name, "false");
    return true;
}

int centipawns_to_units(int v) { return v * 256 / 100; }

void print_option_list() {
    for (const OptionRecord* r = option_table.data(); r->type != OptionEnd; r++) {
        std::string line = std::string("option name ") + r->name + " type " + type_word(r->type);
        if (r->type != OptionButton)
            line += std::string(" default ") + r->default_value;
        if (r->type == OptionSpin)
            line += " min " + std::to_string(r->min) + " max " + std::to_string(r->max);
        if (r->type == OptionCombo)
            for (const auto& choice : r->combo_values) {
                if (!choice[0])
                    break;
                line += std::string(" var ") + choice;
            }
        write_line(line);
    }
}

void handle_setoption(LineScanner& scanner) {
    if (scanner.next_token() != "name" || scanner.at_end())
        return;
    std::string name = scanner.next_token();
    bool has_value = false;
    while (!scanner.at_end()) {
        std::string word = scanner.next_token();
        if (word == "value") {
            has_value = true;
            break;
        }
        name += " " + word;
    }
    set_option(name, has_value ? scanner.rest_of_line() : std::string("true"));
    // The tables load when their path is set, so that the reply says at once what was found.
    if (equal_ignoring_case(name, "SyzygyPath")) {
        tablebase_notices = load_tablebases(option_text("SyzygyPath"));
        for (const std::string& notice : tablebase_notices)
            write_info_string(notice);
    }
}

std::vector<std::string> take_tablebase_notices() { return std::exchange(tablebase_notices, {}); }

void reset_options() {
    for (OptionRecord* r = option_table.data(); r->type != OptionEnd; r++)
        std::memcpy(r->current_value, r->default_value, sizeof r->current_value);
}
