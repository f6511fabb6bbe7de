#include "shell/command_input.h"

#include <iostream>

#include "search/requests.h"
#include "shell/uci.h"
#include "support/output.h"
#include "support/text.h"
#include "support/web_host.h"

namespace {

constexpr const char* ReadyReply = "readyok";

CommandInput* installed_input = nullptr;

bool answer_isready_before_answer() { return write_before_answer(ReadyReply); }

// Between searches "isready" (which GUIs send before they start a clock)
// first pays for what the next search would otherwise pay on its clock.
void answer_isready_between_searches() {
    prepare_next_search();
    answer_isready();
}

// GUIs send "stop" and "ponderhit" also when no search runs: then they do
// nothing. "isready" is answered at once either way.
constexpr SearchWord search_words[] = {
    {"isready", answer_isready_before_answer, false, answer_isready_between_searches, Next::Command},
    {"stop", request_stop, true, nullptr, Next::Command},
    {"ponderhit", request_ponderhit, false, nullptr, Next::Command},
    {"quit", request_quit, true, nullptr, Next::Quit},
};

} // namespace

CommandInput::CommandInput(std::istream& input, EndOfInput end) : in(input), end_of_input(end) {
    reader = std::thread([this] { read_lines(); });
}

#if defined(TESSARAN_WEB_SINGLE)
CommandInput::CommandInput(EndOfInput end) : in(std::cin), end_of_input(end) {}

void CommandInput::take_host_lines() {
    std::string line;
    HostInput got;
    while (!ended && (got = take_host_line(line)) != HostInput::None) {
        if (got == HostInput::Ended)
            take_end();
        else
            take_line(line);
    }
}
#endif

CommandInput::~CommandInput() {
    if (reader.joinable())
        reader.join();
}

void CommandInput::read_lines() {
    std::string line;
    while (std::getline(in, line))
        take_line(line);
    take_end();
}

void CommandInput::take_line(std::string line) {
    // A CR LF line end (Windows, and some GUIs elsewhere) counts as one.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::lock_guard<std::mutex> lock(mutex);
    if (!search_listening || !take_search_word(line)) {
        lines.push_back(line);
        arrived.notify_one();
    }
}

void CommandInput::take_end() {
    std::lock_guard<std::mutex> lock(mutex);
    ended = true;
    if (search_listening)
        take_end_of_input();
    arrived.notify_all();
}

const SearchWord* search_word(const std::string& line) {
    const std::string word = first_word(line);
    for (const SearchWord& w : search_words)
        if (word == w.word)
            return &w;
    return nullptr;
}

bool CommandInput::take_search_word(const std::string& line) {
    const SearchWord* word = search_word(line);
    if (!word || !word->during_search())
        return false;
    if (word->ends_search)
        search_listening = false;
    return true;
}

void CommandInput::take_end_of_input() {
    // A stop, not a quit: a ponder search answers a stop, and the lines
    // still waiting are run before the command loop ends the process.
    if (end_of_input == EndOfInput::Stops && request_stop())
        search_listening = false;
}

bool CommandInput::next_command(std::string& line) {
#if defined(TESSARAN_WEB_SINGLE)
    // No reader thread: the host's lines are taken here, waiting for one.
    take_host_lines();
    while (lines.empty() && !ended) {
        wait_for_host_input();
        take_host_lines();
    }
#endif
    std::unique_lock<std::mutex> lock(mutex);
    arrived.wait(lock, [this] { return !lines.empty() || ended; });
    if (lines.empty())
        return false;
    line = std::move(lines.front());
    lines.pop_front();
    return true;
}

void CommandInput::wait_for_end_of_input() {
    std::unique_lock<std::mutex> lock(mutex);
    arrived.wait(lock, [this] { return ended; });
}

void CommandInput::begin_search() {
    std::lock_guard<std::mutex> lock(mutex);
    clear_search_requests();
    search_listening = true;
    // The lines that came before the search started, up to a "stop" or
    // "quit", are read as if they had come during it.
    std::deque<std::string> kept;
    while (search_listening && !lines.empty()) {
        if (!take_search_word(lines.front()))
            kept.push_back(std::move(lines.front()));
        lines.pop_front();
    }
    if (search_listening && ended)
        take_end_of_input();
    lines.insert(lines.begin(), kept.begin(), kept.end());
}

void CommandInput::end_search() {
    std::lock_guard<std::mutex> lock(mutex);
    search_listening = false;
}

CommandInput* command_input() { return installed_input; }

void set_command_input(CommandInput* input) { installed_input = input; }

void start_standard_input(EndOfInput end_of_input) {
#if defined(TESSARAN_WEB_SINGLE)
    static CommandInput host_input(end_of_input);
    set_command_input(&host_input);
    set_host_input_handler([] { command_input()->take_host_lines(); });
#else
#if defined(TESSARAN_WEB_THREADS)
    std::istream& in = host_input_stream();
#else
    std::istream& in = std::cin;
#endif
    // Never destroyed: the reader may still be blocked in a read when the
    // process ends, and nothing it uses may be torn down under it.
    CommandInput* input = new CommandInput(in, end_of_input);
    input->detach_reader();
    set_command_input(input);
#endif
}

void answer_isready() { write_line(ReadyReply); }
