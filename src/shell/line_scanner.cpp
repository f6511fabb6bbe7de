/*
 * Cuts a line into words by moving a position forward; reading a word also consumes the white
 * space behind it, so at_end() holds right after the last word.
 */
#include "shell/line_scanner.h"

#include "support/text.h"

void LineScanner::skip_space() {
    while (position < text.size() && is_space_char(text[position]))
        position++;
}

std::string LineScanner::next_token() {
    skip_space();
    size_t start = position;
    while (position < text.size() && !is_space_char(text[position]))
        position++;
    std::string word = text.substr(start, position - start);
    skip_space();
    return word;
}

std::string LineScanner::rest_of_line() {
    skip_space();
    std::string rest = text.substr(position);
    position = text.size();
    return rest;
}
