// Reading the games of a PGN file, as the developer tools that fit, judge or
// replay games need them: each game's tags and its movetext.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

struct PgnRecord {
    std::map<std::string, std::string> tags; // e.g. "White" -> "tessaran-1800"
    std::string movetext;                    // its lines, each ended by a newline

    // The tag's value, or "" where the game has none.
    std::string tag(const std::string& key) const;
};

// Calls each_game for every game of the file in order: a game ends where a
// tag line follows its movetext, or at the end of the file. False, with a
// message on standard error, when the file cannot be read.
bool read_pgn_file(const std::string& path, const std::function<void(const PgnRecord&)>& each_game);

enum class PgnToken { MoveWord, Comment, End };

// The next move or comment of a game's movetext from position at, which it
// moves past; move numbers, results and annotation glyphs are skipped. text
// is the move as written ("Nf3", "e8=Q+") or the comment without its braces.
PgnToken next_movetext_token(const std::string& movetext, size_t& at, std::string& text);
