// The opening-book file: a sorted array of 16-byte Polyglot records, read one
// record at a time straight from the file, never loaded and never written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// One record of the file; every field is stored big-endian.
struct BookRecord {
    uint64_t key;        // Polyglot key of the position
    uint16_t move;       // bits 0-5 destination, 6-11 origin, 12-14 promotion (1 knight .. 4 queen)
    uint16_t weight;     // relative frequency; 0 means never play
    uint16_t learn_high; // read and not used
    uint16_t learn_low;  // read and not used
};

constexpr int BookRecordSize = 16;

struct OpeningBook {
    std::string file_name;     // the name last given to open_book, kept when opening failed
    std::FILE* file = nullptr; // opened for reading only
    int64_t record_count = 0;  // whole records in the file; 0 while closed
};

extern OpeningBook opening_book;

// Opens the named file for reading. A file that cannot be opened, that is
// not a regular file or that holds no whole record leaves the book closed;
// the result then says why, for the user, as the words that follow the file
// name ("is missing", "cannot be read", ...; empty when the book is open).
std::string open_book(const std::string& name);
// Closes the file if one is open; false (after a message on standard error)
// when closing reported an error.
bool close_book();
// The remembered name while an open file holds at least one record, else "".
std::string book_file_name();
// Reads the record at index into record. On a failed seek or read it writes
// the reason on standard error, closes the book and returns false.
bool read_record(int64_t index, BookRecord& record);
// Index of the first record with this key, or the record count when there is
// none (also after a read failure, which closes the book and leaves the count 0).
int64_t find_first_record(uint64_t key);
