/*
 * Sends each protocol line, under one mutex, to the installed sink or else to standard output;
 * error text goes to standard error without that mutex.
 */
#include "support/output.h"

#include <cstdio>
#include <cstdlib>

// Both are never destroyed: the input reader may still be answering a line
// while the process ends.
namespace {

std::function<void(const std::string&)>& sink() {
    static auto* s = new std::function<void(const std::string&)>;
    return *s;
}

} // namespace

// Recursive because a caller holding it for a block of lines calls write_line, which locks it
// again.
std::recursive_mutex& output_mutex() {
    static auto* m = new std::recursive_mutex;
    return *m;
}

void write_line(const std::string& text) {
    std::lock_guard<std::recursive_mutex> lock(output_mutex());
    if (sink()) {
        // The sink gets the text without a line feed and runs with the mutex held.
        sink()(text);
        return;
    }
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void write_info_string(const std::string& text) { write_line("info string " + text); }

void write_error(const std::string& text) {
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void exit_with_error(const std::string& text) {
    write_error(text);
    // _Exit need not flush stdio, so pending output is pushed out first.
    std::fflush(stdout);
    std::_Exit(1);
}

void set_output_sink(std::function<void(const std::string&)> s) {
    std::lock_guard<std::recursive_mutex> lock(output_mutex());
    sink() = std::move(s);
}
