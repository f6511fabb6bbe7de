/*
 * Puts the file and descriptor calls of Windows and of POSIX systems behind one set of names, so
 * the redirection at the end is written once for both. It saves descriptors 1 and 2, points them
 * at the null device while the callback runs, then puts them back. Working on descriptors also
 * silences a library that writes without this program's stdio.
 */
#include "support/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#if defined(_WIN32)

bool seek_file(std::FILE* file, int64_t offset) { return _fseeki64(file, offset, SEEK_SET) == 0; }

int64_t file_length(std::FILE* file) {
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    return _ftelli64(file);
}

bool is_regular_file(std::FILE* file) {
    struct _stat64 info;
    return _fstat64(_fileno(file), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

const char* const NullDeviceName = "NUL";

namespace {

int duplicate(int fd) { return _dup(fd); }
void duplicate_onto(int from, int to) { _dup2(from, to); }
int open_for_writing(const char* name) { return _open(name, _O_WRONLY); }
void close_descriptor(int fd) { _close(fd); }

} // namespace

#else

bool seek_file(std::FILE* file, int64_t offset) { return fseeko(file, off_t(offset), SEEK_SET) == 0; }

int64_t file_length(std::FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    return int64_t(ftello(file));
}

bool is_regular_file(std::FILE* file) {
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

const char* const NullDeviceName = "/dev/null";

namespace {

int duplicate(int fd) { return dup(fd); }
void duplicate_onto(int from, int to) { dup2(from, to); }
int open_for_writing(const char* name) { return open(name, O_WRONLY); }
void close_descriptor(int fd) { close(fd); }

} // namespace

#endif

void with_standard_streams_discarded(const std::function<void()>& f) {
    // Text still buffered from before would otherwise be flushed into the null device and lost.
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = duplicate(1), err = duplicate(2);
    const int null = open_for_writing(NullDeviceName);
    // All three descriptors are needed to silence and then restore, so failing that f still runs,
    // with its output visible.
    if (out < 0 || err < 0 || null < 0) {
        f();
    } else {
        duplicate_onto(null, 1);
        duplicate_onto(null, 2);
        f();
        // What f left in the buffers must go out before 1 and 2 are restored, or it would appear
        // on the real output.
        std::fflush(stdout);
        std::fflush(stderr);
        duplicate_onto(out, 1);
        duplicate_onto(err, 2);
    }
    for (int fd : {out, err, null})
        if (fd >= 0)
            close_descriptor(fd);
}
