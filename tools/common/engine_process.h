// Runs a program (by default the engine binary) as a child process: lines go
// to its standard input, its standard output and error are read with
// timeouts, and its exit code is collected.
#pragma once

#include <optional>
#include <string>
#include <vector>

class EngineProcess {
public:
    // Starts the program with the given arguments (the engine when path is empty).
    explicit EngineProcess(const std::vector<std::string>& args = {}, const std::string& path = "",
                           const std::string& working_dir = "");
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    void send(const std::string& line);
    // Writes the bytes as they are (no line feed added): part of a line.
    void send_raw(const std::string& bytes);
    // Closes the child's standard input (end of input).
    void close_input();

    // The next line of standard output, or nothing when none arrives in time
    // or the output has ended. A timeout of 0 reads what is already there.
    std::optional<std::string> read_line(int timeout_ms = 10000);
    // The child closed its standard output (it ended or crashed).
    bool output_ended() const { return stdout_closed && stdout_buffer.find('\n') == std::string::npos; }
    // Reads lines until one satisfies pred (returned), collecting all of them
    // into seen when given. Nothing when the timeout passes or output ends.
    std::optional<std::string> read_until_prefix(const std::string& prefix, int timeout_ms = 10000,
                                                 std::vector<std::string>* seen = nullptr);
    // All remaining standard output up to its end (or the timeout).
    std::vector<std::string> read_all_lines(int timeout_ms = 10000);
    // Everything written to standard error so far (after the process ended: all of it).
    std::string read_stderr(int timeout_ms = 0);

    // Waits for the process to end; its exit code, or nothing on timeout
    // (-signal when it was killed by a signal).
    std::optional<int> wait_exit(int timeout_ms = 10000);
    int process_id() const { return pid; }

private:
    bool fill_stdout(int timeout_ms);

    int pid = -1;
    int stdin_fd = -1;
    int stdout_fd = -1;
    int stderr_fd = -1;
    std::string stdout_buffer;
    std::string stderr_buffer;
    bool stdout_closed = false;
    std::optional<int> exit_code;
};
