// The check of table files before the prober sees them: their size, first
// bytes and, for the standard tables, the published value in their last 16
// bytes, on copies of the real tables cut and changed in every way a
// download or a disk damages them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "harness/syzygy_tables.h"
#include "harness/temp_dir.h"
#include "tablebase/checksums.h"
#include "tablebase/table_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* NotPublished = "is not the published table (cut short or damaged)";

std::vector<std::string> table_names(const std::string& directory) {
    std::vector<std::string> names;
    EXPECT_TRUE(list_table_files(directory, names)) << directory;
    return names;
}

// A cut that leaves 16 more than a multiple of 64 bytes passes the size and
// first-byte checks, and one in 64 of the cuts a download makes does; each
// of them is now refused by its last 16 bytes, down to the shortest.
TEST(TablebaseFiles, EveryCutThatLooksWholeIsRefused) {
    SYZYGY_TABLES_OR_SKIP(tables);
    TempDir dir;
    for (const std::string& name : table_names(tables)) {
        const std::string copy = dir.copy_in(tables + "/" + name, name);
        const TableFileCheck whole = check_table_file(copy);
        ASSERT_EQ(whole.verdict, TableVerdict::Published) << name << " " << whole.problem;
        for (uintmax_t k = (whole.size - 16) / 64; k-- > 0;) {
            const uintmax_t size = 16 + 64 * k;
            fs::resize_file(copy, size);
            const TableFileCheck cut = check_table_file(copy);
            ASSERT_EQ(cut.verdict, TableVerdict::Damaged) << name << " cut to " << size;
            ASSERT_EQ(cut.problem, NotPublished) << name << " cut to " << size;
        }
        fs::remove(copy);
    }
}

// Where the size or the first bytes give the damage away, the file is
// refused as before, whatever its name.
TEST(TablebaseFiles, FilesThatAreNoWholeTableAreRefusedByTheirLook) {
    SYZYGY_TABLES_OR_SKIP(tables);
    TempDir dir;
    const std::string source = tables + "/KQvKR.rtbw";
    struct Case {
        const char* name;
        uintmax_t size;    // cut to this size, or 0 for none
        const char* bytes; // written instead of the table, when given
    };
    const Case cases[] = {
        {"KQvKR.rtbw", 10001, nullptr},          // cut, to a size no table has
        {"KQvKR.rtbz", 0, nullptr},              // a WDL table under a DTZ name: the wrong first bytes
        {"KQvKR.rtbw", 0, "not a table at all"}, // no table
        {"KQvKR.rtbw", 0, ""},                   // empty
        {"KQQRRBBvKQ.rtbw", 10001, nullptr},     // a name outside the standard set, cut
    };
    for (const Case& c : cases) {
        const std::string file = dir.file(c.name);
        fs::remove(file);
        if (c.bytes)
            std::ofstream(file, std::ios::binary) << c.bytes;
        else
            dir.copy_in(source, c.name);
        if (c.size)
            fs::resize_file(file, c.size);
        const TableFileCheck check = check_table_file(file);
        EXPECT_EQ(check.verdict, TableVerdict::Damaged) << c.name << " " << c.size;
        EXPECT_EQ(check.problem, "is damaged (cut short, empty, or no table)") << c.name << " " << c.size;
    }
    const TableFileCheck missing = check_table_file(dir.file("KRvK.rtbw"));
    EXPECT_EQ(missing.verdict, TableVerdict::Damaged);
    EXPECT_EQ(missing.problem, "cannot be read");
}

// The check reads the last 16 bytes, not the whole file: a byte changed
// inside a complete standard table goes unnoticed, and a table someone made
// under a name outside the standard set is judged by its look alone.
TEST(TablebaseFiles, WhatTheLastBytesCannotTell) {
    SYZYGY_TABLES_OR_SKIP(tables);
    TempDir dir;
    const std::string changed = dir.copy_in(tables + "/KQvKR.rtbw", "KQvKR.rtbw");
    {
        std::fstream f(changed, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(std::streamoff(fs::file_size(changed) / 2));
        char c = 0;
        f.read(&c, 1);
        f.seekp(std::streamoff(fs::file_size(changed) / 2));
        c = char(c ^ 0x5A);
        f.write(&c, 1);
    }
    EXPECT_EQ(check_table_file(changed).verdict, TableVerdict::Published);

    const std::string own = dir.copy_in(tables + "/KQvKR.rtbw", "KQQRRBBvKQ.rtbw");
    EXPECT_EQ(check_table_file(own).verdict, TableVerdict::NotPublished);
    fs::resize_file(own, fs::file_size(own) - 64);
    EXPECT_EQ(check_table_file(own).verdict, TableVerdict::NotPublished) << "no value to hold it to";
}

std::vector<uint8_t> bytes_of_hex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The built-in table is sorted for its binary search and answers for every
// name: the published value matches, any other differs, and a name outside
// the set is unlisted.
TEST(TablebaseChecksums, TheBuiltInTableAnswersByName) {
    EXPECT_TRUE(
        std::is_sorted(table_checksums, table_checksums + table_checksum_count,
                       [](const TableChecksum& a, const TableChecksum& b) { return std::strcmp(a.name, b.name) < 0; }));
    struct Case {
        const char* name;
        const char* hex;
        ChecksumMatch match;
    };
    const Case cases[] = {
        {"KBNvK.rtbw", "046312caaebd34f798e1a112c1a79208", ChecksumMatch::Matches},
        {"KBNvK.rtbw", "046312caaebd34f798e1a112c1a79209", ChecksumMatch::Differs},
        {"KBNvK.rtbz", "046312caaebd34f798e1a112c1a79208", ChecksumMatch::Differs},    // the other kind's value
        {"KBBBBBvK.rtbw", "f48f824968d0572d68383c3898d6bf0e", ChecksumMatch::Matches}, // the first entry
        {"KRvKR.rtbz", "0779bffa326eca37b0e242bc9ec89968", ChecksumMatch::Matches},    // the last entry
        {"KQQRRBBvKQ.rtbw", "046312caaebd34f798e1a112c1a79208", ChecksumMatch::Unlisted},
        {"kbnvk.rtbw", "046312caaebd34f798e1a112c1a79208", ChecksumMatch::Unlisted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match_table_checksum(c.name, bytes_of_hex(c.hex).data()), c.match) << c.name << " " << c.hex;
}

// Every value of the published lists, where they are beside the checkout,
// is in the built-in table: the table was made from them and has not drifted.
TEST(TablebaseChecksums, TheBuiltInTableHoldsEveryPublishedValue) {
    const std::string lists = std::string(TESSARAN_SOURCE_DIR) + "/../shared/data/syzygy-checksums";
    if (!fs::is_directory(lists))
        GTEST_SKIP() << "no published checksum lists in " << lists;
    int values = 0;
    for (const auto& entry : fs::directory_iterator(lists)) {
        if (entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const size_t colon = line.find(": ");
            ASSERT_NE(colon, std::string::npos) << line;
            const std::vector<uint8_t> tail = bytes_of_hex(line.substr(colon + 2));
            ASSERT_EQ(tail.size(), 16u) << line;
            EXPECT_EQ(match_table_checksum(line.substr(0, colon), tail.data()), ChecksumMatch::Matches) << line;
            values++;
        }
    }
    EXPECT_GT(values, 0);
}

} // namespace
