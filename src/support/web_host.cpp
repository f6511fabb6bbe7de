#include "support/web_host.h"

#if defined(__EMSCRIPTEN__)

#include <emscripten.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <streambuf>

#include "support/clock.h"

#if defined(TESSARAN_WEB_THREADS)

namespace {

// The bytes the host has sent and the reader has not yet read.
class HostBuffer : public std::streambuf {
public:
    void append(const char* text, size_t length) {
        std::lock_guard<std::mutex> lock(mutex);
        pending.insert(pending.end(), text, text + length);
        arrived.notify_all();
    }
    void end() {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        arrived.notify_all();
    }

protected:
    int_type underflow() override {
        std::unique_lock<std::mutex> lock(mutex);
        arrived.wait(lock, [this] { return !pending.empty() || ended; });
        if (pending.empty())
            return traits_type::eof();
        current.assign(pending.begin(), pending.end());
        pending.clear();
        setg(current.data(), current.data(), current.data() + current.size());
        return traits_type::to_int_type(current[0]);
    }

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<char> pending;
    std::string current; // the bytes being read now
    bool ended = false;
};

// Never destroyed: the reader may still be waiting when the process ends.
HostBuffer& host_buffer() {
    static auto* buffer = new HostBuffer;
    return *buffer;
}

} // namespace

std::istream& host_input_stream() {
    static auto* stream = new std::istream(&host_buffer());
    return *stream;
}

// Called by the host's script on its own thread, one or more whole lines at a time.
extern "C" EMSCRIPTEN_KEEPALIVE void tessaran_input(const char* text) { host_buffer().append(text, std::strlen(text)); }

extern "C" EMSCRIPTEN_KEEPALIVE void tessaran_end_input() { host_buffer().end(); }

#else

// The host's side, in the engine's script: a queue of lines and a wait for
// the next one (which lets the host's events run meanwhile).
EM_JS(int, host_line_length, (), { return Module.tessaranHost.nextLength(); });
EM_JS(void, host_copy_line, (char* buffer, int capacity), { Module.tessaranHost.copyLine(buffer, capacity); });
EM_ASYNC_JS(void, host_wait, (int max_ms), { await Module.tessaranHost.wait(max_ms); });
EM_ASYNC_JS(void, host_yield, (), { await Module.tessaranHost.yieldToEvents(); });

namespace {

void (*input_handler)() = nullptr;

// Long enough that a search loses little to the host's events, short
// enough that "stop" and "isready" are answered at once to a person.
constexpr int YieldIntervalMs = 20;

} // namespace

HostInput take_host_line(std::string& line) {
    const int length = host_line_length();
    if (length == -2)
        return HostInput::Ended;
    if (length < 0)
        return HostInput::None;
    line.assign(size_t(length) + 1, '\0');
    host_copy_line(line.data(), length + 1);
    line.resize(size_t(length));
    return HostInput::Line;
}

void wait_for_host_input(int max_ms) { host_wait(max_ms); }

void set_host_input_handler(void (*handler)()) { input_handler = handler; }

void take_host_input() {
    if (input_handler)
        input_handler();
}

void serve_host_events() {
    static int32_t last_yield = 0;
    const int32_t now = clock_ms();
    if (now - last_yield < YieldIntervalMs && now >= last_yield)
        return;
    last_yield = now;
    host_yield();
    take_host_input();
}

#endif

#endif
