// Word-by-word reading of one input line.
#pragma once

#include <string>

class LineScanner {
public:
    explicit LineScanner(std::string line) : text(std::move(line)) {}

    // The next word, after skipping white space; also consumes the white
    // space after the word. Empty at the end of the line.
    std::string next_token();
    // True once the position has reached the end of the line.
    bool at_end() const { return position == text.size(); }
    // Everything after the current white space, unchanged.
    std::string rest_of_line();
    const std::string& line() const { return text; }

private:
    void skip_space();

    std::string text;
    size_t position = 0;
};
