/*
 * Turns a list of directories into the table files fit to load, with a notice for each directory
 * or file left out. The scan splits the path, lists each directory's table names in sorted order
 * and checks each file by its size, its first four bytes and its last 16, the last against the
 * sorted checksum list. Filesystem queries report through error codes, so a bad directory costs a
 * notice and the scan goes on. Apart from the scan, a table's name alone can be turned into a
 * legal position with its material.
 */
#include "tablebase/table_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "support/files.h"
#include "tablebase/checksums.h"

namespace fs = std::filesystem;

namespace {

// The first four bytes of a .rtbw file, and below them those of a .rtbz file; check_table_file
// chooses between them by the extension.
constexpr uint8_t WdlMagic[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr uint8_t DtzMagic[4] = {0xD7, 0x66, 0x0C, 0xA5};

bool ends_with(const std::string& text, const std::string& tail) {
    // Strictly longer, so a file named just ".rtbw" is no table; the size test also keeps the
    // subtraction from wrapping on a short text.
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool is_table_name(const std::string& name) { return ends_with(name, ".rtbw") || ends_with(name, ".rtbz"); }

std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // At the last part, end is path.size() and start becomes one more, which ends the loop. With
    // ':' as separator, "a::b" gives "a" and "b": the empty part has end equal to start and is
    // dropped.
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

} // namespace

bool list_table_files(const std::string& directory, std::vector<std::string>& names) {
    std::error_code error;
    fs::directory_iterator entries(directory, error), end;
    if (error)
        return false;
    for (; entries != end; entries.increment(error)) {
        if (error)
            return false;
        const std::string name = entries->path().filename().string();
        // Only the name is judged here; a directory called "x.rtbw" gets through and is refused
        // later by check_table_file's regular-file test.
        if (is_table_name(name))
            names.push_back(name);
    }
    // Sorted, so that notices and listings come in a fixed order.
    std::sort(names.begin(), names.end());
    return true;
}

ChecksumMatch match_table_checksum(const std::string& name, const uint8_t tail[16]) {
    static const char digits[] = "0123456789abcdef";
    char hex[33];
    // Two digits a byte, high half first, so 0xA5 becomes "a5". Lower case matters, because strcmp
    // below compares with the list's lower-case text.
    for (int i = 0; i < 16; i++) {
        hex[2 * i] = digits[tail[i] >> 4];
        hex[2 * i + 1] = digits[tail[i] & 15];
    }
    hex[32] = '\0';
    const TableChecksum* end = table_checksums + table_checksum_count;
    // Finds the first entry not below name, which is the start of the run when a name is listed
    // several times. This holds only while the list is sorted in byte order.
    const TableChecksum* entry = std::lower_bound(
        table_checksums, end, name, [](const TableChecksum& e, const std::string& n) { return n.compare(e.name) > 0; });
    ChecksumMatch match = ChecksumMatch::Unlisted;
    for (; entry != end && name == entry->name; ++entry) {
        if (std::strcmp(entry->hex, hex) == 0)
            return ChecksumMatch::Matches;
        // Not final yet: a later entry of the same name may still match, so Differs is returned
        // only once the run is used up.
        match = ChecksumMatch::Differs;
    }
    return match;
}

TableFileCheck check_table_file(const std::string& path) {
    // The verdict starts as Damaged, so an early return need only say what the problem is.
    TableFileCheck check;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        check.problem = "cannot be read";
        return check;
    }
    check.size = fs::file_size(path, error);
    std::ifstream in;
    if (!error)
        in.open(fs::path(path), std::ios::binary);
    if (!in) {
        check.problem = "cannot be read";
        return check;
    }
    // A stream, not a FILE: its offsets have 64 bits on every system, and
    // the largest tables are beyond 2 GB.
    char head[4] = {};
    uint8_t tail[16] = {};
    // A size of 80 passes (80 % 64 is 16), while an empty file fails before anything is read. The
    // bytes are compared as uint8_t because a signed char holding 0xE8 would be -24 and never
    // equal 232.
    const bool whole = check.size % 64 == 16 && in.read(head, 4) &&
                       std::equal(head, head + 4, ends_with(path, ".rtbw") ? WdlMagic : DtzMagic,
                                  [](char a, uint8_t b) { return uint8_t(a) == b; });
    // Reached only with a size of at least 16, so the subtraction cannot wrap.
    const bool tail_read =
        whole && in.seekg(std::streamoff(check.size - 16)) && in.read(reinterpret_cast<char*>(tail), 16);
    if (!whole) {
        check.problem = "is damaged (cut short, empty, or no table)";
        return check;
    }
    if (!tail_read) {
        check.problem = "cannot be read";
        return check;
    }
    switch (match_table_checksum(fs::path(path).filename().string(), tail)) {
    case ChecksumMatch::Matches:
        check.verdict = TableVerdict::Published;
        break;
    // With no value to compare, the size and first bytes have to be enough.
    case ChecksumMatch::Unlisted:
        check.verdict = TableVerdict::NotPublished;
        break;
    case ChecksumMatch::Differs:
        check.problem = "is not the published table (cut short or damaged)";
        break;
    }
    return check;
}

TablebaseFiles scan_tablebase_files(const std::string& path) {
    TablebaseFiles found;
    // Shared by all directories, so that a name is taken once over the whole path.
    std::set<std::string> names_taken;
    for (const std::string& directory : split_path(path)) {
        std::error_code error;
        const fs::file_status status = fs::status(directory, error);
        if (!fs::exists(status)) {
            found.notices.push_back("Syzygy directory " + directory + " is missing; skipped");
            continue;
        }
        std::vector<std::string> names;
        if (!fs::is_directory(status) || !list_table_files(directory, names)) {
            found.notices.push_back("Syzygy directory " + directory + " cannot be read; skipped");
            continue;
        }
        found.directories.push_back(directory);
        for (const std::string& name : names) {
            const std::string full = directory + "/" + name;
            const TableFileCheck check = check_table_file(full);
            if (check.verdict == TableVerdict::Damaged) {
                found.notices.push_back("Syzygy table " + full + " " + check.problem + "; skipped");
                // A damaged file does not take its name: a sound KQvK.rtbw in a later directory is
                // still used.
                found.skipped_any = true;
            } else if (names_taken.insert(name).second)
                found.tables.push_back(full);
        }
    }
    return found;
}

bool position_of_table(const std::string& name, Board& b) {
    // Drops directory and extension, so full paths work too: "/tables/KRPvKR.rtbw" gives "KRPvKR".
    const std::string stem = fs::path(name).stem().string();
    const size_t split = stem.find('v');
    // Eight characters are seven pieces and the 'v'.
    if (split == std::string::npos || stem.size() > 8)
        return false;
    const std::string sides[2] = {stem.substr(0, split), stem.substr(split + 1)};
    std::vector<Piece> pieces;
    for (Color c = White; c <= Black; c++) {
        if (sides[c].empty() || sides[c][0] != 'K')
            return false;
        for (char letter : sides[c].substr(1)) {
            // Each side's king has been checked already and is placed separately below, so a
            // second 'K' is refused.
            const char* found = letter == 'K' ? nullptr : std::strchr("PNBRQ", letter);
            if (!found)
                return false;
            // The place in "PNBRQ" is added to Pawn ('R' gives Pawn + 3), so the piece types must
            // keep this order.
            pieces.push_back(make_piece(c, PieceType(Pawn + (found - "PNBRQ"))));
        }
    }
    // Random squares from a fixed seed until the FEN reader takes the
    // position: kings apart, the side not to move out of check, pawns off
    // the first and last ranks.
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    // Gives a number from 0 to n - 1. The seed must not be 0, or the shifts would yield 0 for
    // ever.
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
                // Draws again until the square is empty and, for a pawn, outside 0..7 and 56..63.
                // With at most seven pieces on 64 squares there is room left.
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
        // White to move, no castling, no en passant. A refused placement is thrown away whole and
        // the next attempt starts from an empty board.
        if (set_from_fen(b, placement_field(squares) + " w - - 0 1"))
            return true;
    }
    return false;
}
