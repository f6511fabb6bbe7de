// Words no line of the engine may contain. xboard takes any engine line with
// one of them for a failed engine start ("Failed to start first chess
// program") and stops reading the engine, so a notice that quotes the
// system's "No such file or directory" hangs the game. Every test of a new
// notice checks its lines here.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// The phrases xboard 4.9.1 looks for in every engine line (polyglot passes
// "info string" lines on), matched here without regard to letter case.
inline const std::vector<std::string>& gui_failure_phrases() {
    static const std::vector<std::string> phrases = {"No such file", "not found",           "Permission denied",
                                                     "unknown host", "No remote directory", "can't alloc"};
    return phrases;
}

inline std::string lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The first phrase of gui_failure_phrases() that line contains, in any
// letter case; "" when it contains none.
inline std::string gui_failure_phrase(const std::string& line) {
    const std::string lower = lower_case(line);
    for (const std::string& phrase : gui_failure_phrases())
        if (lower.find(lower_case(phrase)) != std::string::npos)
            return phrase;
    return "";
}

// Success when no line contains a phrase; otherwise names each offending line.
inline ::testing::AssertionResult safe_for_guis(const std::vector<std::string>& lines) {
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    bool failed = false;
    for (const std::string& line : lines) {
        const std::string phrase = gui_failure_phrase(line);
        if (phrase.empty())
            continue;
        if (!failed)
            result = ::testing::AssertionFailure();
        failed = true;
        result << "\n  \"" << line << "\" contains \"" << phrase << "\"";
    }
    return result;
}

// The "info string" lines among lines: the notices a GUI shows.
inline std::vector<std::string> info_string_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& l : lines)
        if (l.rfind("info string ", 0) == 0)
            found.push_back(l);
    return found;
}
