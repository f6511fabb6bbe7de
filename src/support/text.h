// Reading words and numbers out of input text, for every layer that reads a
// line or an option value.
#pragma once

#include <string>
#include <vector>

// Blank, tab, carriage return, line feed, vertical tab and form feed.
bool is_space_char(char c);

// Lenient decimal reading: leading white space, optional sign, the digits up
// to the first other character; 0 when there are none. Saturates at the int
// range instead of overflowing.
int parse_int(const std::string& text);

// The first word of a line, white space around it skipped; empty when the
// line has none.
std::string first_word(const std::string& line);
// Every word of a line, split at white space as first_word splits it.
std::vector<std::string> words_of(const std::string& line);

// Whether the texts are equal when ASCII letters are compared without regard
// to case, as UCI compares option names.
bool equal_ignoring_case(const std::string& a, const std::string& b);
