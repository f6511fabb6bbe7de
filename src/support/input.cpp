#include "support/input.h"

#include <cerrno>
#include <deque>
#include <poll.h>
#include <unistd.h>

namespace {

struct InputReader {
    int fd = 0;
    std::string buffer;           // bytes read but not yet handed out
    bool ended = false;           // read() reported the end of input or an error
    std::deque<std::string> held; // lines kept for the command loop, oldest first
};

InputReader reader;

// One read() of whatever is available; blocks only when nothing is.
void fill_buffer() {
    char chunk[4096];
    for (;;) {
        ssize_t n = ::read(reader.fd, chunk, sizeof chunk);
        if (n > 0) {
            reader.buffer.append(chunk, size_t(n));
            return;
        }
        if (n < 0 && errno == EINTR)
            continue;
        reader.ended = true;
        return;
    }
}

bool has_whole_line() { return reader.buffer.find('\n') != std::string::npos; }

bool readable_now() {
    pollfd p{reader.fd, POLLIN, 0};
    for (;;) {
        int r = ::poll(&p, 1, 0);
        if (r >= 0)
            // POLLHUP and POLLERR also mean a read will return at once.
            return r > 0;
        if (errno != EINTR)
            return true; // let the read report the failure as end of input
    }
}

} // namespace

bool read_input_line(std::string& line) {
    while (!has_whole_line() && !reader.ended)
        fill_buffer();
    size_t end = reader.buffer.find('\n');
    if (end == std::string::npos) {
        if (reader.buffer.empty())
            return false;
        end = reader.buffer.size(); // last line without a line feed
    }
    line.assign(reader.buffer, 0, end);
    reader.buffer.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

int input_waiting() {
    // Drain what the descriptor holds until a whole line is buffered or
    // nothing more is ready, so a line split across writes is still seen.
    while (!has_whole_line() && !reader.ended && readable_now())
        fill_buffer();
    if (has_whole_line() || reader.ended)
        return 1;
    return 0;
}

bool input_ended() {
    input_waiting();
    return reader.ended && reader.buffer.empty();
}

void hold_input_line(const std::string& line) { reader.held.push_back(line); }

bool read_command_line(std::string& line) {
    if (reader.held.empty())
        return read_input_line(line);
    line = std::move(reader.held.front());
    reader.held.pop_front();
    return true;
}

void set_input_descriptor(int fd) {
    reader.fd = fd;
    reader.buffer.clear();
    reader.held.clear();
    reader.ended = false;
}
