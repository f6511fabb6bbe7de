// What a WebAssembly engine asks of the page or Node process that runs it.
// The host hands it input one line at a time. The threaded engine's reader
// thread blocks on that input as on standard input; the single-threaded one
// has no other thread, so it lets the host's events run now and then (while
// it waits for a line, and every few milliseconds of a search) and takes the
// lines that came meanwhile.
#pragma once

#if defined(__EMSCRIPTEN__)

#include <istream>
#include <string>

#if defined(__EMSCRIPTEN_PTHREADS__)
#define TESSARAN_WEB_THREADS 1
#else
#define TESSARAN_WEB_SINGLE 1
#endif

#if defined(TESSARAN_WEB_THREADS)
// The host's input as a stream, read to its end by the command reader.
std::istream& host_input_stream();
#else
// What the host had for the engine.
enum class HostInput { Line, None, Ended };
// The next line the host has queued, if any, without waiting.
HostInput take_host_line(std::string& line);
// Lets the host's events run until it has a line or its input has ended,
// or for at most max_ms milliseconds when that is not negative.
void wait_for_host_input(int max_ms = -1);
// Called after the host's events have run, to take the lines they brought.
void set_host_input_handler(void (*handler)());
// Hands the lines the host has queued to the handler.
void take_host_input();
// During a search: at most every few milliseconds, lets the host's events
// run and hands their lines to the handler.
void serve_host_events();
#endif

#endif
