#include "shell/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "shell/line_scanner.h"
#include "shell/option_table.h"
#include "support/output.h"
#include "support/system.h"
#include "support/text.h"
#include "tablebase/probe.h"

namespace {

// The notices of the last "SyzygyPath", until the next search says them again.
std::vector<std::string> tablebase_notices;

// The words stand in the order of the OptionType values, which index them; OptionEnd falls outside
// and gives an empty word.
const char* type_word(int type) {
    static const char* words[] = {"spin", "combo", "check", "string", "button"};
    return type >= 0 && type < 5 ? words[type] : "";
}

// Writing the default as well makes the option list show the computed value and lets reset_options
// restore it. The record must exist, as r is not tested.
void set_both(OptionRecord* r, const std::string& value) {
    std::snprintf(r->default_value, sizeof r->default_value, "%s", value.c_str());
    std::snprintf(r->current_value, sizeof r->current_value, "%s", value.c_str());
}

} // namespace

// A copy of constant data: constant initialisation, no start-up code.
OptionTable option_table = option_defaults::table;

// "Threads" defaults to the processors, at most this many: the split points
// gain little beyond it, and a GUI or match runner keeps a processor.
constexpr int MostDefaultThreads = 7;

void init_option_defaults(int processors) {
    set_both(find_option("Threads"), std::to_string(std::clamp(processors, 1, MostDefaultThreads)));
#if defined(__EMSCRIPTEN__)
    // A web engine's threads are workers of the page or the Node process:
    // no more than the processors the browser or the machine has.
    OptionRecord* threads = find_option("Threads");
    threads->max = std::clamp(processors, 1, threads->max);
#endif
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
    // At most 299 characters get this far, so with the terminating zero the copy fits the 300-byte
    // field exactly.
    std::memcpy(r->current_value, value.c_str(), value.size() + 1);
}

int option_int_in_range(const std::string& name) {
    const OptionRecord* r = find_option(name);
    return r ? spin_value(*r) : 0;
}

bool option_bool(const std::string& name) {
    const OptionRecord* r = find_option(name);
    return r && check_value(*r);
}

// Returns a copy, so later changes to the table do not reach it. An unknown name looks the same as
// an option with empty text.
std::string option_text(const std::string& name) {
    const OptionRecord* r = find_option(name);
    return r ? std::string(r->current_value) : std::string();
}

bool take_button_press(const std::string& name) {
    OptionRecord* r = find_option(name);
    return r && take_press(*r);
}

int spin_value(const OptionRecord& r) { return std::clamp(parse_int(r.current_value), r.min, r.max); }

bool check_value(const OptionRecord& r) { return std::strcmp(r.current_value, "true") == 0; }

bool take_press(OptionRecord& r) {
    if (!check_value(r))
        return false;
    std::snprintf(r.current_value, sizeof r.current_value, "%s", "false");
    return true;
}

// Multiplying first keeps the fraction: 50 gives 12800 / 100 = 128, while dividing first would
// give 0.
int centipawns_to_units(int v) { return v * 256 / 100; }

void print_option_list() {
    for (const OptionRecord* r = option_table.data(); r->type != OptionEnd; r++) {
        std::string line = std::string("option name ") + r->name + " type " + type_word(r->type);
        // A button has no value to announce, so its stored "false" is left out.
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

// Both fields have the same size, so the whole buffer is copied, terminator included. Threads
// returns to the processor-dependent default, not to the "1" of the initial table.
void reset_options() {
    for (OptionRecord* r = option_table.data(); r->type != OptionEnd; r++)
        std::memcpy(r->current_value, r->default_value, sizeof r->current_value);
}
