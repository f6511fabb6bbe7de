// The record reader and the lower-bound lookup on files written byte by byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "book/book_file.h"
#include "book_files.h"

namespace {

// The open book is global state, so it is closed after each test, before the temporary directory
// member is destroyed.
struct BookFileTest : ::testing::Test {
    TempDir dir;
    void TearDown() override { close_book(); }
};

TEST_F(BookFileTest, ReadsEveryFieldBigEndian) {
    std::string path = dir.file("one.bin");
    // Each byte of the record equals its position, 1 to 16, so a swapped or shifted field gives a
    // wrong value. The last 32-bit field is written whole and read back as two 16-bit halves.
    write_file(path, record_bytes({{0x0102030405060708ULL, 0x090A, 0x0B0C, 0x0D0E0F10u}}));
    open_book(path);
    ASSERT_EQ(opening_book.record_count, 1);
    BookRecord r{};
    ASSERT_TRUE(read_record(0, r));
    EXPECT_EQ(r.key, 0x0102030405060708ULL);
    EXPECT_EQ(r.move, 0x090A);
    EXPECT_EQ(r.weight, 0x0B0C);
    EXPECT_EQ(r.learn_high, 0x0D0E);
    EXPECT_EQ(r.learn_low, 0x0F10);
}

TEST_F(BookFileTest, CountsOnlyWholeRecords) {
    std::string path = dir.file("partial.bin");
    // One whole record of 16 bytes plus 8 stray bytes: 24 / 16 leaves a count of 1. The stray
    // bytes would form the key searched for below, which must be reported as absent.
    std::string bytes = record_bytes({{42, 1, 1}}) + std::string(8, '\x7f');
    ASSERT_EQ(bytes.size(), 24u);
    write_file(path, bytes);
    open_book(path);
    EXPECT_EQ(opening_book.record_count, 1);
    EXPECT_EQ(book_file_name(), path);
    EXPECT_EQ(find_first_record(42), 0);
    // A key that is not found gives the record count, here 1, and not a negative value.
    EXPECT_EQ(find_first_record(0x7f7f7f7f7f7f7f7fULL), 1);
}

TEST_F(BookFileTest, NameIsEmptyUnlessAnOpenFileHoldsARecord) {
    struct Case {
        const char* what;
        std::string path;
        std::string bytes; // nothing is written for the missing file
        bool write;
    };
    std::string dir_path = dir.file("adir");
    mkdir(dir_path.c_str(), 0755);
    std::vector<Case> cases = {
        {"missing file", dir.file("missing.bin"), "", false},
        {"empty file", dir.file("empty.bin"), "", true},
        {"15 bytes", dir.file("short.bin"), std::string(15, 'x'), true},
        {"directory", dir_path, "", false},
    };
    for (const Case& c : cases) {
        if (c.write)
            write_file(c.path, c.bytes);
        open_book(c.path);
        // book_file_name() reports only a usable book, while the file_name field keeps the path
        // that was asked for.
        EXPECT_EQ(book_file_name(), "") << c.what;
        EXPECT_EQ(opening_book.file_name, c.path) << c.what;
        EXPECT_EQ(opening_book.record_count, 0) << c.what;
        // With no records the not-found result, the count, is 0, which looks like a hit on the
        // first record; only the count tells them apart.
        EXPECT_EQ(find_first_record(0), 0) << c.what;
        close_book();
    }
}

// Keys with the top bit set must sort after the others: the comparison is unsigned.
TEST_F(BookFileTest, FindsTheFirstRecordOfEachKey) {
    const std::vector<uint64_t> keys = {
        3, 3, 7, 9, 9, 9, 9, 9, 0x8000000000000000ULL, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL};
    std::vector<StoredRecord> records;
    for (uint64_t k : keys)
        records.push_back({k, 1, 1});
    std::string path = dir.file("sorted.bin");
    write_file(path, record_bytes(records));
    open_book(path);
    const int64_t count = int64_t(keys.size());
    struct Case {
        uint64_t key;
        int64_t first;
    };
    // The first five keys are present and expect the start of their run; the others fall before or
    // between stored keys and expect the count.
    for (Case c : {Case{3, 0}, Case{7, 2}, Case{9, 3}, Case{0x8000000000000000ULL, 8}, Case{0xFFFFFFFFFFFFFFFFULL, 9},
                   Case{0, count}, Case{5, count}, Case{8, count}, Case{10, count}, Case{0x7FFFFFFFFFFFFFFFULL, count},
                   Case{0xFFFFFFFFFFFFFFFEULL, count}})
        EXPECT_EQ(find_first_record(c.key), c.first) << c.key;
    // Every run of records, of any length and position, is found at its start.
    for (int n = 1; n <= 9; n++) {
        std::vector<StoredRecord> run;
        // Key 10 * i is stored 1 + i % 3 times, so n = 3 gives 0, 10, 10, 20, 20, 20, and key 20
        // must be found at 1 + 2 = 3.
        for (int i = 0; i < n; i++)
            for (int copies = 0; copies < 1 + i % 3; copies++)
                run.push_back({uint64_t(10 * i), 1, 1});
        write_file(path, record_bytes(run));
        // The book is opened again after each rewrite so that its record count matches the new
        // contents.
        open_book(path);
        for (int i = 0; i < n; i++) {
            int64_t expected = 0;
            for (int j = 0; j < i; j++)
                expected += 1 + j % 3;
            EXPECT_EQ(find_first_record(uint64_t(10 * i)), expected) << n << " " << i;
            // Keys ending in 5 fall between the stored multiples of ten or after the last one, so
            // they are absent.
            EXPECT_EQ(find_first_record(uint64_t(10 * i + 5)), opening_book.record_count);
        }
    }
}

TEST_F(BookFileTest, AFileThatShrinksClosesTheBookWithTheReason) {
    std::string path = dir.file("shrinking.bin");
    write_file(path, record_bytes({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}}));
    open_book(path);
    ASSERT_EQ(opening_book.record_count, 3);
    struct Case {
        size_t length;
        const char* message;
    };
    // Record 2 covers bytes 32 to 47. A length of 41 leaves its key whole and one byte of the
    // move, so the 2-byte read fails; lengths 32 and 36 leave none or half of the key, so the
    // 8-byte read fails.
    for (Case c :
         {Case{41, "Failed to read 2 bytes from book file\n"}, Case{32, "Failed to read 8 bytes from book file\n"},
          Case{36, "Failed to read 8 bytes from book file\n"}}) {
        // A failed read closes the book, so each case has to open it again.
        open_book(path);
        ASSERT_EQ(opening_book.record_count, 3);
        // The file is cut while the book is open, so the stored count still says 3 and index 2
        // stays in range although its bytes are gone.
        ASSERT_EQ(truncate(path.c_str(), off_t(c.length)), 0);
        BookRecord r{};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(read_record(2, r));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.length;
        EXPECT_EQ(opening_book.file, nullptr);
        EXPECT_EQ(book_file_name(), "");
        // Restores all three records for the next case.
        write_file(path, record_bytes({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}}));
    }
}

} // namespace
