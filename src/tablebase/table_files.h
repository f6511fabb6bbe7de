// Which files of the directories a "SyzygyPath" names are sound Syzygy tables,
// checked before the prober sees them: the prober reports a file it refuses
// on the engine's own output, and it opens a table it accepted only when the
// search first probes it, where a damaged one would speak up, or fail, in the
// middle of a search.
#pragma once

#include "board/board.h"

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

// Whether the file at name looks like a whole table of its kind (".rtbw" or
// ".rtbz"): a regular, readable file with the kind's first four bytes whose
// size is 16 more than a multiple of 64, as every table file is.
bool is_sound_table_file(const std::string& name);

// A legal position with the material a table's name gives ("KRPvKR": White
// king, rook and pawn against king and rook), with no castling and no en
// passant; false for a name that is no material. The same name gives the
// same position every time.
bool position_of_table(const std::string& name, Board& b);
