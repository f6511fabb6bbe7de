// Standard input belongs to one reader thread for the engine's whole life. It
// reads whole lines with blocking reads, which behave alike on pipes, files
// and consoles of every system, and hands them to the command loop in
// arrival order. While a search runs, the reader itself acts on the words
// that cannot wait: it answers "isready" at once and turns "stop", "quit"
// and "ponderhit" into requests to the search; every other line waits until
// the search has answered with "bestmove".
#pragma once

#include <condition_variable>
#include <deque>
#include <istream>
#include <mutex>
#include <string>
#include <thread>

#include "search/requests.h"
#include "support/web_host.h"

// A word that acts while a search runs, decided here for both times: by the
// input reader while a search runs, and by the command loop without one.
struct SearchWord {
    const char* word;
    // The request to the running search; false, and nothing done, once the
    // search has answered (the word is then the next search's).
    bool (*during_search)();
    // The lines after the word are the command loop's again, as after
    // "bestmove".
    bool ends_search;
    // What the command loop does with the word when no search runs: an
    // action (or none), and what comes next.
    void (*without_search)();
    Next next;
};
// The row of the line's first word, or null for a word that waits its turn.
const SearchWord* search_word(const std::string& line);

// What the end of input means while a search runs: "stop" for the command
// loop, which answers it and every later search at once and ends after the
// last line that came; nothing for the benchmark, which has no GUI to lose.
enum class EndOfInput { Stops, Ignored };

class CommandInput {
public:
    // Starts the reader thread on in, which it reads to its end.
    CommandInput(std::istream& in, EndOfInput end_of_input);
#if defined(TESSARAN_WEB_SINGLE)
    // Without a reader thread: the lines come from the web host, taken by
    // take_host_lines when the engine lets the host's events run.
    explicit CommandInput(EndOfInput end_of_input);
    void take_host_lines();
#endif
    // Waits for the reader to reach the end of its input: for inputs that
    // end. Standard input's reader is never destroyed.
    ~CommandInput();
    // Lets the reader run on by itself: the process may end while it is
    // still blocked in a read.
    void detach_reader() { reader.detach(); }
    CommandInput(const CommandInput&) = delete;
    CommandInput& operator=(const CommandInput&) = delete;

    // The next line for the command loop, without its line end; blocks
    // until one has arrived. False at the end of input once every line has
    // been handed out.
    bool next_command(std::string& line);

    // Blocks until the reader has read its input to the end (for tests,
    // whose inputs end).
    void wait_for_end_of_input();

    // A search is about to start: from now on its words act at once, and
    // those among the lines already waiting act now, in arrival order.
    void begin_search();
    // The search has answered; its words are lines like any other again.
    void end_search();

private:
    void read_lines();
    // One line read, and the end of input: what the reader does with each.
    void take_line(std::string line);
    void take_end();
    // While a search takes its words: acts on the line if it is one of
    // them, and returns whether it was.
    bool take_search_word(const std::string& line);
    void take_end_of_input();

    std::istream& in;
    const EndOfInput end_of_input;
    std::mutex mutex; // guards everything below
    std::condition_variable arrived;
    std::deque<std::string> lines; // for the command loop, oldest first
    bool ended = false;            // the reader has seen the end of input
    // A search runs and no "stop" or "quit" has ended it yet: the lines
    // after one of those are the command loop's again, as after "bestmove".
    bool search_listening = false;
    std::thread reader; // last: started once the fields above exist
};

// The input the command loop and the benchmark read: standard input's once
// start_standard_input has run, or one a test installs. Null before either.
CommandInput* command_input();
void set_command_input(CommandInput* input);
// Starts the reader of standard input for the rest of the process.
void start_standard_input(EndOfInput end_of_input);

// Answers "isready": the command loop and the reader during a search both do.
void answer_isready();

// Opens a search to its words for one scope, where there is an input.
class SearchInput {
public:
    SearchInput() {
        if (command_input())
            command_input()->begin_search();
    }
    ~SearchInput() {
        if (command_input())
            command_input()->end_search();
    }
    SearchInput(const SearchInput&) = delete;
    SearchInput& operator=(const SearchInput&) = delete;
};
