// Which files of the directories a "SyzygyPath" names are sound Syzygy tables,
// checked before the prober sees them: the prober reports a file it refuses
// on the engine's own output, and it opens a table it accepted only when the
// search first probes it, where a damaged one would speak up, or fail, in the
// middle of a search.
#pragma once

#include "board/board.h"

#include <cstdint>
#include <string>
#include <vector>

struct TablebaseFiles {
    std::vector<std::string> directories; // the path's directories that can be read, in path order
    std::vector<std::string> tables;      // full names of the sound tables; the first directory holding a name wins
    bool skipped_any = false;             // some table file was left out as damaged or unreadable
    std::vector<std::string> notices;     // what was left out and why, one "info string" text each
};

// The directories of path, separated by ':' (on Windows ';'; empty parts are
// ignored), and the *.rtbw and *.rtbz files in them.
TablebaseFiles scan_tablebase_files(const std::string& path);

// The *.rtbw and *.rtbz files of one directory, sorted by name; false when
// the directory cannot be listed.
bool list_table_files(const std::string& directory, std::vector<std::string>& names);

enum class ChecksumMatch { Unlisted, Matches, Differs };
// Whether name (a file name without its directory) is a standard table's,
// and if so whether tail, the file's last 16 bytes, is a value known for it.
ChecksumMatch match_table_checksum(const std::string& name, const uint8_t tail[16]);

enum class TableVerdict {
    Published,    // a standard table, complete: its last 16 bytes are the value published for its name
    NotPublished, // a name outside the standard set (a table made by oneself), whole by its size and first bytes
    Damaged,      // cannot be read, not whole by its size or first bytes, or a standard name without its value
};
struct TableFileCheck {
    TableVerdict verdict = TableVerdict::Damaged;
    uintmax_t size = 0;  // bytes
    std::string problem; // for a damaged file, what is wrong, e.g. "cannot be read"
};
// Checks the file at path (a ".rtbw" or ".rtbz"): a regular, readable file
// with the kind's first four bytes whose size is 16 more than a multiple of
// 64, as every table file is, and for a standard table's name, the value
// published for it in its last 16 bytes. Reads 20 bytes of the file.
TableFileCheck check_table_file(const std::string& path);

// A legal position with the material a table's name gives ("KRPvKR": White
// king, rook and pawn against king and rook), with no castling and no en
// passant; false for a name that is no material. The same name gives the
// same position every time.
bool position_of_table(const std::string& name, Board& b);
