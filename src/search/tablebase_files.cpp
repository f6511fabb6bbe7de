/*
 * Walks the directories of a Syzygy path and collects the table files whose size and first four
 * bytes look right. A directory that cannot be used, or a file that fails the check, adds a notice
 * and the scan goes on, so one bad entry does not lose the rest. Names are sorted within a
 * directory, and path order decides which of two accepted files with the same name is kept.
 */
#include "search/tablebase_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t WdlMagic[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr uint8_t DtzMagic[4] = {0xD7, 0x66, 0x0C, 0xA5};

bool ends_with(const std::string& text, const std::string& tail) {
    // The strict comparison refuses a name that is nothing but the ending, such as ".rtbw".
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool is_table_name(const std::string& name) { return ends_with(name, ".rtbw") || ends_with(name, ".rtbz"); }

std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(DirectoryListSeparator, start);
        if (end == std::string::npos)
            end = path.size();
        // Empty parts are dropped: two separators in a row, or one at either end, add no
        // directory.
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The table files of one directory, sorted so that the notices come in a
// fixed order; false when the directory cannot be listed.
bool list_tables(const std::string& directory, std::vector<std::string>& names) {
    std::error_code error;
    fs::directory_iterator entries(directory, error), end;
    if (error)
        return false;
    for (; entries != end; entries.increment(error)) {
        if (error)
            return false;
        const std::string name = entries->path().filename().string();
        if (is_table_name(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return true;
}

} // namespace

bool is_sound_table_file(const std::string& name) {
    std::error_code error;
    if (!fs::is_regular_file(name, error))
        return false;
    const uintmax_t size = fs::file_size(name, error);
    // The size must be 16 bytes more than a multiple of 64: 80 passes, 64 does not.
    if (error || size % 64 != 16)
        return false;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f)
        return false;
    uint8_t head[4] = {};
    const bool read = std::fread(head, 1, 4, f) == 4;
    std::fclose(f);
    // Whatever does not end in .rtbw is held to the other signature; the scan passes in only names
    // that is_table_name accepted.
    const uint8_t* magic = ends_with(name, ".rtbw") ? WdlMagic : DtzMagic;
    return read && std::equal(head, head + 4, magic);
}

TablebaseFiles scan_tablebase_files(const std::string& path) {
    TablebaseFiles found;
    std::set<std::string> names_taken;
    for (const std::string& directory : split_path(path)) {
        std::error_code error;
        const fs::file_status status = fs::status(directory, error);
        if (!fs::exists(status)) {
            found.notices.push_back("Syzygy directory " + directory + " is missing; skipped");
            continue;
        }
        std::vector<std::string> names;
        if (!fs::is_directory(status) || !list_tables(directory, names)) {
            found.notices.push_back("Syzygy directory " + directory + " cannot be read; skipped");
            continue;
        }
        found.directories.push_back(directory);
        for (const std::string& name : names) {
            const std::string full = directory + "/" + name;
            if (!is_sound_table_file(full)) {
                found.notices.push_back("Syzygy table " + full + " is damaged or cannot be read; skipped");
                // Only files that pass the check claim a name, so a damaged copy in an earlier
                // directory does not hide a good one later in the path.
                found.skipped_any = true;
            } else if (names_taken.insert(name).second)
                found.tables.push_back(full);
        }
    }
    return found;
}
