#include "shell/line_scanner.h"

#include <climits>

bool is_space_char(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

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

int parse_int(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && is_space_char(text[i]))
        i++;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        i++;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
        value = value * 10 + (text[i] - '0');
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return int(value);
}
