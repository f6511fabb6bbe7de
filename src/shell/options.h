// The table of UCI options, every value held as text. Consumers read the
// current text when they need it; nothing reacts to "setoption" itself.
#pragma once

#include <array>
#include <string>
#include <vector>

class LineScanner;

enum OptionType : int {
    OptionSpin = 0,
    OptionCombo = 1,
    OptionCheck = 2,
    OptionString = 3,
    OptionButton = 4,
    OptionEnd = 5
};

struct OptionRecord {
    char name[50];           // e.g. "Hash"
    char default_value[300]; // e.g. "32"
    char current_value[300]; // what readers see and "setoption" writes
    int type;                // an OptionType
    int min;                 // Spin only
    int max;                 // Spin only
    char combo_values[8][64];
};

// Longest value text a field holds; longer values are refused.
constexpr int OptionValueCapacity = int(sizeof(OptionRecord::current_value)) - 1;

// The table itself, option_table, and its length, OptionCount, are declared
// in option_table.h, where the length is counted from the records.

// Writes the processor-dependent default of "Threads".
void init_option_defaults(int processors);
void init_option_defaults();

OptionRecord* find_option(const std::string& name);
// Stores value as the current text; unknown names print "No such option: ".
void set_option(const std::string& name, const std::string& value);
// The value of a spin clamped to the option's min..max.
int option_int_in_range(const std::string& name);
bool option_bool(const std::string& name);
std::string option_text(const std::string& name);
// True once per press: a button is pressed by storing "true" in it.
bool take_button_press(const std::string& name);

// The same readers on a record at hand: the current value of a spin clamped
// to its range, of a check, and a button's press (taken once).
int spin_value(const OptionRecord& r);
bool check_value(const OptionRecord& r);
bool take_press(OptionRecord& r);
// Hundredths of a pawn to 1/256 pawn units, truncating toward zero.
int centipawns_to_units(int v);

void print_option_list();
void handle_setoption(LineScanner& scanner);
// The notices of the last "SyzygyPath", handed out once: the first search
// after it says them again, for GUIs that drop "info string" lines outside
// a search (polyglot, and so xboard).
std::vector<std::string> take_tablebase_notices();
// Puts every current value back to its default (used by tests and tools).
void reset_options();
