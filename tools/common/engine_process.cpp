/*
 * Starts a child process with its three standard streams on pipes and talks to it line by line
 * under time limits. Bytes from the child gather in two buffers, one for stdout and one for
 * stderr, and complete lines are cut from the first. Sending, reading and waiting for the exit
 * each empty the pipes as they go, so that neither side blocks on a full one. The destructor
 * closes the child's input, gives it time to end, and kills it if it does not.
 */
#include "common/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative timeout as "wait forever". Part milliseconds are cut
// off, so 0.9 ms left counts as 0.
int remaining_ms(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Reads until the pipe is empty or closed. The descriptor must be non-blocking, or the last read
// would hang on a quiet child.
void drain(int fd, std::string& buffer) {
    char chunk[4096];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return;
        buffer.append(chunk, size_t(n));
    }
}

} // namespace

EngineProcess::EngineProcess(const std::vector<std::string>& args, const std::string& path,
                             const std::string& working_dir) {
    // A test that writes to a child that has died must fail, not die of SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    std::string program = path.empty() ? std::string(TESSARAN_BINARY) : path;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe))
        throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // dup2 gives the child its own copies as 0, 1 and 2, so all six pipe descriptors can go. A
        // write end of its own stdin left open here would keep it from ever seeing end of input.
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        // _exit leaves without running the exit handlers or flushing the stdio buffers copied from
        // the parent. A status of 126 means the directory could not be entered, 127 that the
        // program could not be started.
        if (!working_dir.empty() && chdir(working_dir.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must drop the child's ends: while it held out_pipe[1], reading stdout would never
    // report the end.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    stdin_fd = in_pipe[1];
    stdout_fd = out_pipe[0];
    stderr_fd = err_pipe[0];
    fcntl(stdin_fd, F_SETFL, fcntl(stdin_fd, F_GETFL) | O_NONBLOCK);
    fcntl(stdout_fd, F_SETFL, fcntl(stdout_fd, F_GETFL) | O_NONBLOCK);
    fcntl(stderr_fd, F_SETFL, fcntl(stderr_fd, F_GETFL) | O_NONBLOCK);
}

EngineProcess::~EngineProcess() {
    if (stdin_fd >= 0)
        close(stdin_fd);
    // The closed stdin tells a child that reads its input to finish. After SIGKILL the blocking
    // waitpid collects it, so no zombie stays behind.
    if (!exit_code && pid > 0) {
        if (!wait_exit(2000)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (stdout_fd >= 0)
        close(stdout_fd);
    if (stderr_fd >= 0)
        close(stderr_fd);
}

void EngineProcess::send(const std::string& line) { send_raw(line + "\n"); }

void EngineProcess::send_raw(const std::string& data) {
    // A child writing much while we write much would leave both blocked on
    // full pipes, so its output is read into the buffer while we wait.
    auto deadline = Clock::now() + std::chrono::seconds(30);
    size_t done = 0;
    while (done < data.size() && stdin_fd >= 0) {
        ssize_t n = ::write(stdin_fd, data.data() + done, data.size() - done);
        // The pipe may take only part of the data; done marks where the next write goes on.
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return; // the child has gone
        if (remaining_ms(deadline) == 0)
            return; // it reads nothing: what follows will show it
        pollfd fds[3] = {{stdin_fd, POLLOUT, 0}, {stdout_fd, POLLIN, 0}, {stderr_fd, POLLIN, 0}};
        if (poll(fds, stdout_closed ? 1 : 3, 100) <= 0)
            continue;
        if (fds[2].revents)
            drain(stderr_fd, stderr_buffer);
        if (!stdout_closed && fds[1].revents) {
            char chunk[4096];
            ssize_t r = ::read(stdout_fd, chunk, sizeof chunk);
            if (r == 0)
                stdout_closed = true;
            else if (r > 0)
                stdout_buffer.append(chunk, size_t(r));
        }
    }
}

void EngineProcess::close_input() {
    if (stdin_fd >= 0)
        close(stdin_fd);
    stdin_fd = -1;
}

// True means something arrived, perhaps only on stderr, so callers look for a full line again.
// False means the time ran out or stdout has ended; stdout_closed tells which.
bool EngineProcess::fill_stdout(int timeout_ms) {
    if (stdout_closed)
        return false;
    pollfd fds[2] = {{stdout_fd, POLLIN, 0}, {stderr_fd, POLLIN, 0}};
    if (poll(fds, 2, timeout_ms) <= 0)
        return false;
    if (fds[1].revents)
        drain(stderr_fd, stderr_buffer);
    if (fds[0].revents) {
        char chunk[4096];
        ssize_t n = ::read(stdout_fd, chunk, sizeof chunk);
        if (n == 0) {
            stdout_closed = true;
            return false;
        }
        if (n > 0)
            stdout_buffer.append(chunk, size_t(n));
    }
    return true;
}

std::optional<std::string> EngineProcess::read_line(int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        size_t end = stdout_buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = stdout_buffer.substr(0, end);
            stdout_buffer.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        if (stdout_closed)
            return std::nullopt;
        // A timeout of 0 still takes what is already in the pipe.
        const int left = remaining_ms(deadline);
        if (!fill_stdout(left) && left == 0)
            return std::nullopt;
    }
}

// One deadline covers all the lines together. Lines before the match are consumed, and seen
// receives them and the match too.
std::optional<std::string> EngineProcess::read_until_prefix(const std::string& prefix, int timeout_ms,
                                                            std::vector<std::string>* seen) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        auto line = read_line(remaining_ms(deadline));
        if (!line)
            return std::nullopt;
        if (seen)
            seen->push_back(*line);
        if (line->compare(0, prefix.size(), prefix) == 0)
            return line;
    }
}

std::vector<std::string> EngineProcess::read_all_lines(int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::vector<std::string> lines;
    while (auto line = read_line(remaining_ms(deadline)))
        lines.push_back(*line);
    return lines;
}

// Returns everything gathered since the start, as the buffer is not cleared.
std::string EngineProcess::read_stderr(int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    do {
        pollfd fd{stderr_fd, POLLIN, 0};
        if (poll(&fd, 1, remaining_ms(deadline)) <= 0)
            break;
        size_t before = stderr_buffer.size();
        drain(stderr_fd, stderr_buffer);
        // Poll reported the pipe ready yet nothing came, which means its end.
        if (stderr_buffer.size() == before)
            break; // closed
    } while (remaining_ms(deadline) > 0);
    return stderr_buffer;
}

std::optional<int> EngineProcess::wait_exit(int timeout_ms) {
    // A child can be collected only once, so later calls answer from the stored code.
    if (exit_code)
        return exit_code;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // Death by a signal gives the negated signal number: SIGKILL becomes -9, while a plain
            // exit(2) stays 2.
            exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            drain(stderr_fd, stderr_buffer);
            return exit_code;
        }
        if (remaining_ms(deadline) == 0)
            return std::nullopt;
        // Keep the pipes flowing so a chatty child cannot block on a full pipe.
        if (!fill_stdout(10))
            usleep(5000);
        drain(stderr_fd, stderr_buffer);
    }
}
