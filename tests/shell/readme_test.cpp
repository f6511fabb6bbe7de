// The README's option table and version, and the change log's newest
// version, against what the engine binary says in reply to "uci", so the
// user documentation cannot drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "harness/temp_dir.h"
#include "harness/uci_engine.h"
#include "harness/uci_lines.h"
#include "support/system.h"

namespace {

// One option as either source states it. All fields are kept as text so that the engine's listing
// and the README compare by plain string equality; range is empty when the listing gives neither
// limits nor choices.
struct OptionFacts {
    std::string type, default_value, range;
};

// The gap goes in only once something has been written, so {"Clear", "Hash"} with a space gives
// "Clear Hash" and an empty list gives "".
std::string joined(const std::vector<std::string>& words, const std::string& gap) {
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : gap) + w;
    return out;
}

// "option name N type T [default D] [min A max B] [var V]..." by name, the
// range written as the README writes it: "A..B", or the choices "V, W".
std::map<std::string, OptionFacts> uci_options(std::vector<std::string>& order) {
    UciEngine engine;
    engine.send("uci");
    std::vector<std::string> lines;
    EXPECT_TRUE(engine.read_until_prefix("uciok", 10000, &lines));
    engine.send("quit");
    std::map<std::string, OptionFacts> options;
    for (const auto& line : lines) {
        auto words = words_of(line);
        if (words.size() < 2 || words[0] != "option" || words[1] != "name")
            continue;
        std::map<std::string, std::vector<std::string>> fields;
        // Words 0 and 1 are "option name", so parsing starts inside the name; key holds the field
        // that the next plain word belongs to.
        std::string key = "name";
        for (size_t i = 2; i < words.size(); i++) {
            const std::string& w = words[i];
            bool keyword = w == "type" || w == "default" || w == "min" || w == "max" || w == "var";
            // Inside the name only "type" counts as a keyword, so an option whose name contains a
            // word such as "min" or "default" is not cut short.
            if (keyword && !(key == "name" && w != "type")) {
                key = w;
                if (w == "var")
                    fields["choices"].push_back("");
            } else if (key == "var") {
                // Each "var" has opened a new empty entry, and its words are added to that entry,
                // so a choice of several words stays one choice.
                std::string& choice = fields["choices"].back();
                choice += (choice.empty() ? "" : " ") + w;
            } else {
                fields[key].push_back(w);
            }
        }
        std::string name = joined(fields["name"], " ");
        // "min 1 max 64" becomes "1..64" and "var A var B" becomes "A, B".
        std::string range = fields.count("min") ? joined(fields["min"], " ") + ".." + joined(fields["max"], " ")
                                                : joined(fields["choices"], ", ");
        // A field the line did not give, such as the default of a button, is created empty by the
        // lookup and joins to "".
        options[name] = {joined(fields["type"], " "), joined(fields["default"], " "), range};
        order.push_back(name);
    }
    return options;
}

std::string trimmed(const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    // Once a first non-space exists, the search for the last one cannot fail, so the length is at
    // least 1. Only spaces are stripped, not tabs.
    return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The rows of the README table headed "| option | type | default | range | meaning |".
std::map<std::string, OptionFacts> readme_options(std::vector<std::string>& order) {
    auto lines = file_lines(std::string(TESSARAN_SOURCE_DIR) + "/README.md");
    auto header = std::find(lines.begin(), lines.end(), "| option | type | default | range | meaning |");
    EXPECT_NE(header, lines.end()) << "README.md has no option table";
    std::map<std::string, OptionFacts> options;
    // The expectation above records a failure but does not leave the function, and ASSERT macros
    // cannot be used where a value is returned. This check also keeps header + 2 from passing the
    // end.
    if (header == lines.end() || header + 1 == lines.end())
        return options;
    // Skips the heading and the separator row beneath it; the table ends at the first line that
    // does not start with a bar.
    for (auto row = header + 2; row != lines.end() && row->rfind("|", 0) == 0; ++row) {
        std::vector<std::string> cells;
        // Dropping the leading bar avoids an empty first cell. The closing bar ends the last cell,
        // so "| a | b | c | d | e |" splits into exactly five.
        std::istringstream in(row->substr(1));
        for (std::string cell; std::getline(in, cell, '|');)
            cells.push_back(trimmed(cell));
        EXPECT_EQ(cells.size(), 5u) << *row;
        // A wrong cell count has been reported already; the row is still used if the four cells
        // read below exist.
        if (cells.size() < 4)
            continue;
        EXPECT_EQ(options.count(cells[0]), 0u) << "listed twice: " << cells[0];
        // A default in backticks is a literal text, such as `<empty>`.
        std::string default_value = cells[2];
        // The size test leaves a cell of one or two backticks as it is; `<empty>` in backticks
        // becomes <empty>.
        if (default_value.size() > 2 && default_value.front() == '`' && default_value.back() == '`')
            default_value = default_value.substr(1, default_value.size() - 2);
        options[cells[0]] = {cells[1], default_value, cells[3]};
        order.push_back(cells[0]);
    }
    return options;
}

TEST(Readme, OptionTableMatchesTheUciListing) {
    // Defaults that follow the machine are described in words; the engine's
    // default must follow the description on this machine.
    int p = std::min(processor_count(), 8);
    // Option name to the README's wording and the value expected from the engine here: 4
    // processors give "4", 16 give min(8, 7) = "7".
    const std::map<std::string, std::pair<std::string, std::string>> machine_defaults = {
        {"Threads", {"processors, at most 7", std::to_string(std::min(p, 7))}},
    };
    std::vector<std::string> uci_order, readme_order;
    auto uci = uci_options(uci_order);
    auto readme = readme_options(readme_order);
    // With an empty listing the loop below would pass without checking anything.
    ASSERT_FALSE(uci.empty());
    for (const auto& name : uci_order) {
        SCOPED_TRACE(name);
        auto row = readme.find(name);
        if (row == readme.end()) {
            // A non-fatal failure, so one run names every missing option.
            ADD_FAILURE() << "missing from the README's option table";
            continue;
        }
        EXPECT_EQ(row->second.type, uci[name].type);
        EXPECT_EQ(row->second.range, uci[name].range);
        auto machine = machine_defaults.find(name);
        if (machine == machine_defaults.end()) {
            EXPECT_EQ(row->second.default_value, uci[name].default_value);
        } else {
            EXPECT_EQ(row->second.default_value, machine->second.first);
            EXPECT_EQ(uci[name].default_value, machine->second.second);
        }
    }
    // The loop above finds options the README lacks; this one finds rows the engine does not back.
    for (const auto& name : readme_order)
        EXPECT_EQ(uci.count(name), 1u) << "in the README but not an option of the engine: " << name;
}

TEST(Readme, VersionSectionAndChangeLogNameTheEngine) {
    UciEngine engine;
    engine.send("uci");
    auto id = engine.read_until_prefix("id name ");
    ASSERT_TRUE(id);
    engine.send("quit");
    auto lines = file_lines(std::string(TESSARAN_SOURCE_DIR) + "/README.md");
    auto section = std::find(lines.begin(), lines.end(), "## Version and changes");
    ASSERT_NE(section, lines.end());
    // The first paragraph of the section is the version line.
    auto text = std::find_if(section + 1, lines.end(), [](const std::string& l) { return !l.empty(); });
    ASSERT_NE(text, lines.end());
    EXPECT_EQ(*text, id->substr(8) + ".");
    // The newest entry of the change log is this version's.
    auto changes = file_lines(std::string(TESSARAN_SOURCE_DIR) + "/CHANGES.md");
    auto newest =
        std::find_if(changes.begin(), changes.end(), [](const std::string& l) { return l.rfind("## ", 0) == 0; });
    ASSERT_NE(newest, changes.end()) << "CHANGES.md has no version";
    EXPECT_EQ(*newest, "## " + id->substr(8));
}

} // namespace
