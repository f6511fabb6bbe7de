#include "tablebase/table_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <system_error>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t WdlMagic[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr uint8_t DtzMagic[4] = {0xD7, 0x66, 0x0C, 0xA5};

bool ends_with(const std::string& text, const std::string& tail) {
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
    if (error || size % 64 != 16)
        return false;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f)
        return false;
    uint8_t head[4] = {};
    const bool read = std::fread(head, 1, 4, f) == 4;
    std::fclose(f);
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
                found.skipped_any = true;
            } else if (names_taken.insert(name).second)
                found.tables.push_back(full);
        }
    }
    return found;
}

bool position_of_table(const std::string& name, Board& b) {
    const std::string stem = fs::path(name).stem().string();
    const size_t split = stem.find('v');
    if (split == std::string::npos || stem.size() > 8)
        return false;
    const std::string sides[2] = {stem.substr(0, split), stem.substr(split + 1)};
    std::vector<Piece> pieces;
    for (Color c = White; c <= Black; c++) {
        if (sides[c].empty() || sides[c][0] != 'K')
            return false;
        for (char letter : sides[c].substr(1)) {
            const char* found = letter == 'K' ? nullptr : std::strchr("PNBRQ", letter);
            if (!found)
                return false;
            pieces.push_back(make_piece(c, PieceType(Pawn + (found - "PNBRQ"))));
        }
    }
    // Random squares from a fixed seed until the FEN reader takes the
    // position: kings apart, the side not to move out of check, pawns off
    // the first and last ranks.
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed](int n) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return int(seed % uint64_t(n));
    };
    for (int attempt = 0; attempt < 10000; attempt++) {
        char squares[64];
        std::fill(std::begin(squares), std::end(squares), ' ');
        auto place = [&](char letter) {
            for (;;) {
                const int s = next(64);
                if (squares[s] == ' ' && !((letter == 'P' || letter == 'p') && (s < 8 || s >= 56))) {
                    squares[s] = letter;
                    return;
                }
            }
        };
        place('K');
        place('k');
        for (Piece p : pieces)
            place(piece_letters[p]);
        if (set_from_fen(b, placement_field(squares) + " w - - 0 1"))
            return true;
    }
    return false;
}
