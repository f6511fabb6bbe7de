// The file services the engine needs beyond the standard library: 64-bit
// positions in an open file, the kind of an open file, and standard output
// and error sent elsewhere for a while. Each is one call of the system's own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

// The separator of a list of directories in an option value such as
// "SyzygyPath": ';' on Windows, where ':' follows a drive letter, else ':'.
#if defined(_WIN32)
constexpr char DirectoryListSeparator = ';';
#else
constexpr char DirectoryListSeparator = ':';
#endif

// A name that never holds a file: the null device.
extern const char* const NullDeviceName;

// Moves to the byte offset from the start; false when the system refuses.
bool seek_file(std::FILE* file, int64_t offset);
// The length of the file in bytes (the position moves to its end); -1 when
// it cannot be told.
int64_t file_length(std::FILE* file);
// Whether the open file is a regular file: a directory opens for reading on
// some systems and reports a nonsense length.
bool is_regular_file(std::FILE* file);

// Runs f with the process's standard output and error sent to the null
// device, for a library that writes lines of its own there; both are
// flushed before and after. Not for a time when other threads may write.
void with_standard_streams_discarded(const std::function<void()>& f);
