// Reading the engine's protocol lines in tests: the words of a line, the
// words after a keyword, and whether the moves a line or a "bestmove" names
// are legal where they are played.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "harness/board_setup.h"
#include "shell/uci.h"
#include "support/text.h"

// The words after `key` in an info line ("pv" gives the line's moves).
inline std::vector<std::string> words_after(const std::string& line, const std::string& key) {
    std::vector<std::string> w = words_of(line);
    for (size_t i = 0; i < w.size(); i++)
        if (w[i] == key)
            return std::vector<std::string>(w.begin() + long(i) + 1, w.end());
    return {};
}

// Plays the words as moves in turn on b; why not, where one is not legal.
inline ::testing::AssertionResult play_line(Board& b, const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
        Move m = legal_move(b, text);
        if (m == MoveNone)
            return ::testing::AssertionFailure() << text << " is not legal in " << board_to_fen(b);
        BoardUndo undo;
        make_move_simple(b, m, undo);
    }
    return ::testing::AssertionSuccess();
}

// True when every word is a legal move in turn from b; why not otherwise.
inline ::testing::AssertionResult is_legal_line(Board b, const std::vector<std::string>& moves) {
    return play_line(b, moves);
}

// True when the words are legal moves in turn from b and the last one mates.
inline ::testing::AssertionResult is_mating_line(Board b, const std::vector<std::string>& moves) {
    ::testing::AssertionResult played = play_line(b, moves);
    if (!played)
        return played;
    if (!is_mate(b))
        return ::testing::AssertionFailure() << "no mate in " << board_to_fen(b);
    return ::testing::AssertionSuccess();
}

// The line is "bestmove M" or "bestmove M ponder P" with M legal in root and
// P legal after it; with want_ponder the ponder move must be there.
inline ::testing::AssertionResult legal_answer(const Board& root, const std::string& line, bool want_ponder = false) {
    const std::vector<std::string> w = words_of(line);
    if (w.size() < 2 || w[0] != "bestmove")
        return ::testing::AssertionFailure() << "no answer: " << line;
    std::vector<std::string> moves{w[1]};
    if (w.size() == 4 && w[2] == "ponder")
        moves.push_back(w[3]);
    else if (w.size() != 2)
        return ::testing::AssertionFailure() << "not a bestmove line: " << line;
    else if (want_ponder)
        return ::testing::AssertionFailure() << "no ponder move: " << line;
    ::testing::AssertionResult legal = is_legal_line(root, moves);
    return legal ? legal : legal << " (" << line << ")";
}

// The same for the last of the lines a search wrote (none is no answer).
inline ::testing::AssertionResult legal_answer(const Board& root, const std::vector<std::string>& lines,
                                               bool want_ponder = false) {
    return legal_answer(root, lines.empty() ? std::string() : lines.back(), want_ponder);
}
