/*
 * Scans text by index with one shared definition of white space, independent of the locale.
 */
#include "support/text.h"

#include <climits>

bool is_space_char(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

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
        // Clamping at each digit keeps value far below the long long limit however many digits
        // follow. The bound is one above INT_MAX so that -2147483648 still reads exactly.
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;
    }
    if (negative)
        value = -value;
    // Only a positive value can still be too large: "99999999999" stops at 2147483648 and becomes
    // 2147483647, while with a minus it is already INT_MIN.
    if (value > INT_MAX)
        value = INT_MAX;
    return int(value);
}

std::string first_word(const std::string& line) {
    size_t start = 0;
    while (start < line.size() && is_space_char(line[start]))
        start++;
    size_t end = start;
    while (end < line.size() && !is_space_char(line[end]))
        end++;
    // For a blank line start equals the size, which substr accepts, giving an empty string.
    return line.substr(start, end - start);
}

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    size_t end = 0;
    for (;;) {
        size_t start = end;
        while (start < line.size() && is_space_char(line[start]))
            start++;
        // White space at the end of the line finishes here, so it adds no empty word.
        if (start == line.size())
            return words;
        end = start;
        while (end < line.size() && !is_space_char(line[end]))
            end++;
        words.push_back(line.substr(start, end - start));
    }
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    // Changes only A to Z; other bytes, such as those of UTF-8 letters, must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}
