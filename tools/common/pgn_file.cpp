/*
 * Splits PGN text in two stages: a file into games, then one game's movetext into words and
 * comments. The reader fills one record line by line and hands it to the callback once its moves
 * are complete. The tokenizer keeps no state, so the caller holds the position and passes it back
 * until End.
 */
#include "common/pgn_file.h"

#include <cctype>
#include <cstdio>
#include <fstream>

std::string PgnRecord::tag(const std::string& key) const {
    const auto it = tags.find(key);
    return it == tags.end() ? "" : it->second;
}

namespace {

// The quoted value of a tag line such as [White "hoichess"].
std::string tag_value(const std::string& line) {
    // A lone quote makes open equal close and yields "", as does a line with none.
    const size_t open = line.find('"'), close = line.rfind('"');
    return open != std::string::npos && close > open ? line.substr(open + 1, close - open - 1) : "";
}

} // namespace

bool read_pgn_file(const std::string& path, const std::function<void(const PgnRecord&)>& each_game) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    PgnRecord game;
    bool in_moves = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line[0] == '[') {
            if (in_moves) {
                each_game(game);
                game = PgnRecord{};
                in_moves = false;
            }
            // For [White "hoichess"] the space is at 6, so five characters from index 1 give the
            // key White.
            game.tags[line.substr(1, line.find(' ') - 1)] = tag_value(line);
        } else {
            in_moves = true;
            game.movetext += line + "\n";
        }
    }
    // No tag line follows the last game, so it is delivered here; tags without movetext are not
    // reported.
    if (in_moves)
        each_game(game);
    return true;
}

// At End, text may still hold a skipped word such as "1-0".
PgnToken next_movetext_token(const std::string& movetext, size_t& at, std::string& text) {
    while (at < movetext.size()) {
        const char c = movetext[at];
        if (std::isspace((unsigned char)c)) {
            at++;
            continue;
        }
        if (c == '{') {
            const size_t close = movetext.find('}', at);
            text = movetext.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
            at = close == std::string::npos ? movetext.size() : close + 1;
            return PgnToken::Comment;
        }
        // Stopping at a brace splits "e4{book}" into a move and, on the next call, a comment.
        const size_t end = movetext.find_first_of(" \t\r\n{", at);
        text = movetext.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? movetext.size() : end;
        if (std::isdigit((unsigned char)text[0]) || text[0] == '*' || text[0] == '$')
            continue; // a move number, the result or an annotation glyph
        return PgnToken::MoveWord;
    }
    return PgnToken::End;
}
