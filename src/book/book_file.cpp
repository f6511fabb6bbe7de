#include "book/book_file.h"

#include <cerrno>

#include "support/files.h"
#include "support/output.h"

OpeningBook opening_book;

namespace {

// A broken book only costs its moves: the reason goes to standard error, the
// book is closed (the next "go" tries the file again) and the engine searches.
void give_up_book(const std::string& reason) {
    write_error(reason);
    std::fclose(opening_book.file);
    opening_book.file = nullptr;
    opening_book.record_count = 0;
}

// The big-endian number in bytes [first, first + size) of a record.
uint64_t field(const unsigned char* bytes, int first, int size) {
    uint64_t value = 0;
    for (int i = first; i < first + size; i++)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

std::string open_book(const std::string& name) {
    close_book();
    opening_book.file_name = name;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    // The reason in the engine's own words: the system's text for it ("No
    // such file or directory") reads to some GUIs as a failed engine start.
    if (!file)
        return errno == ENOENT || errno == ENOTDIR ? "is missing" : "cannot be read";
    // A directory opens for reading on some systems and reports a nonsense
    // length; only a regular file can be a book.
    if (!is_regular_file(file)) {
        std::fclose(file);
        return "is not a file";
    }
    // Unbuffered, so that every lookup reads what the file holds now and
    // nothing of it is kept in memory.
    std::setvbuf(file, nullptr, _IONBF, 0);
    opening_book.file = file;
    const int64_t length = file_length(file);
    if (length < 0) {
        give_up_book("Failed to open book file " + name);
        return "cannot be read";
    }
    opening_book.record_count = length / BookRecordSize;
    if (opening_book.record_count == 0) {
        close_book();
        return "holds no whole 16-byte record";
    }
    return "";
}

bool close_book() {
    if (!opening_book.file)
        return true;
    int result = std::fclose(opening_book.file);
    opening_book.file = nullptr;
    opening_book.record_count = 0;
    if (result != 0) {
        write_error("Failed to close book file");
        return false;
    }
    return true;
}

std::string book_file_name() {
    if (opening_book.file && opening_book.record_count > 0)
        return opening_book.file_name;
    return "";
}

bool read_record(int64_t index, BookRecord& record) {
    std::FILE* file = opening_book.file;
    if (!file || index < 0 || index >= opening_book.record_count || !seek_file(file, index * BookRecordSize)) {
        if (file)
            give_up_book("Failed to read book entry at index " + std::to_string(index));
        return false;
    }
    unsigned char bytes[BookRecordSize];
    size_t got = std::fread(bytes, 1, sizeof bytes, file);
    if (got < 8) {
        give_up_book("Failed to read 8 bytes from book file");
        return false;
    }
    if (got < sizeof bytes) {
        give_up_book("Failed to read 2 bytes from book file");
        return false;
    }
    record.key = field(bytes, 0, 8);
    record.move = uint16_t(field(bytes, 8, 2));
    record.weight = uint16_t(field(bytes, 10, 2));
    record.learn_high = uint16_t(field(bytes, 12, 2));
    record.learn_low = uint16_t(field(bytes, 14, 2));
    return true;
}

int64_t find_first_record(uint64_t key) {
    if (opening_book.record_count <= 0)
        return opening_book.record_count;
    // Lower bound by binary search: the first record whose key is not below key.
    int64_t lo = 0, hi = opening_book.record_count - 1;
    BookRecord record;
    while (lo < hi) {
        int64_t mid = lo + (hi - lo) / 2;
        if (!read_record(mid, record))
            return opening_book.record_count;
        if (key <= record.key)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (!read_record(lo, record))
        return opening_book.record_count;
    return record.key == key ? lo : opening_book.record_count;
}
