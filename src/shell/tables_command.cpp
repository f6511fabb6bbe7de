/*
 * Checks the table files in the directories given on the command line and prints one line for each
 * file, then a summary. Each directory is listed, each name in it goes through check_table_file,
 * and table_line formats the result while the verdict is counted. The counts and a flag for
 * directories that could not be listed decide the exit code. main calls this before the engine is
 * initialised, so nothing here may rely on its tables.
 */
#include "shell/tables_command.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "support/output.h"
#include "tablebase/table_files.h"

namespace {

constexpr const char* TablesUsage = "Usage: tessaran tables DIR...";

// The problem of a damaged file as a verdict: "is damaged (cut short, ...)"
// becomes "damaged (cut short, ...)", "is not the published table ..."
// "damaged: not the published table ...".
std::string damage(const std::string& problem) {
    const std::string is_damaged = "is damaged ";
    // rfind with position 0 can match only at the start, so it serves as a prefix test.
    if (problem.rfind(is_damaged, 0) == 0)
        return "damaged " + problem.substr(is_damaged.size());
    // A problem that does not start with "is " is kept whole.
    return "damaged: " + (problem.rfind("is ", 0) == 0 ? problem.substr(3) : problem);
}

// "KBNvK.rtbw  4 pieces  WDL       7632 bytes  published"
std::string table_line(const std::string& name, const TableFileCheck& check) {
    int pieces = 0;
    // Piece letters are upper case and the "v" between the sides is not, so "KBNvK" counts 4. The
    // cast is needed because isupper is undefined for negative char values.
    for (char c : name.substr(0, name.find('.')))
        pieces += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
    // Needs a name of at least five characters, as the subtraction is unsigned and substr throws
    // when it starts past the end.
    const char* kind = name.substr(name.size() - 5) == ".rtbw" ? "WDL" : "DTZ";
    std::string verdict = check.verdict == TableVerdict::Published      ? "published"
                          : check.verdict == TableVerdict::NotPublished ? "not published"
                                                                        : damage(check.problem);
    char line[200];
    std::snprintf(line, sizeof line, "%-15s %d pieces  %s  %12ju bytes  ", name.c_str(), pieces, kind, check.size);
    // The verdict is added outside the fixed buffer, so a long problem text is not cut.
    return line + verdict;
}

} // namespace

int run_tables_command(const std::vector<std::string>& directories) {
    if (directories.empty()) {
        write_error(TablesUsage);
        return 1;
    }
    // The verdict's value is the index, so a further TableVerdict needs a larger array and a place
    // in the sum below.
    int counts[3] = {0, 0, 0}; // by TableVerdict
    bool unreadable_directory = false;
    for (const std::string& directory : directories) {
        std::vector<std::string> names;
        std::error_code error;
        // The overload with an error code reports failure as false instead of throwing, and a path
        // that is not a directory is never listed.
        if (!std::filesystem::is_directory(directory, error) || !list_table_files(directory, names)) {
            write_line(directory + ": " + (std::filesystem::exists(directory, error) ? "cannot be read" : "missing"));
            unreadable_directory = true;
            // The remaining directories are still checked; the flag makes the final result 1.
            continue;
        }
        write_line(directory + ":");
        for (const std::string& name : names) {
            const TableFileCheck check = check_table_file(directory + "/" + name);
            counts[int(check.verdict)]++;
            write_line("  " + table_line(name, check));
        }
    }
    const int files = counts[0] + counts[1] + counts[2];
    write_line(std::to_string(files) + " table files: " + std::to_string(counts[int(TableVerdict::Published)]) +
               " published, " + std::to_string(counts[int(TableVerdict::NotPublished)]) + " not published, " +
               std::to_string(counts[int(TableVerdict::Damaged)]) + " damaged");
    // Files that are not published do not fail the command; only damage or an unlisted directory
    // does.
    return counts[int(TableVerdict::Damaged)] > 0 || unreadable_directory ? 1 : 0;
}
