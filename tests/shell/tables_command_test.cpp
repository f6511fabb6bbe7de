// "tessaran tables DIR...", run as a user runs it after a download.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/engine_process.h"
#include "harness/syzygy_tables.h"
#include "harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An empty code compares unequal to every number, so a run that yields no exit code fails the
// checks on it too.
struct Listing {
    std::vector<std::string> lines;
    std::string errors;
    std::optional<int> code;
};

// Standard output is read first, then the exit is awaited and standard error read last: a child
// that fills a pipe nobody reads would never exit.
Listing run_tables(const std::vector<std::string>& directories) {
    std::vector<std::string> args = {"tables"};
    args.insert(args.end(), directories.begin(), directories.end());
    EngineProcess engine(args);
    Listing listing;
    listing.lines = engine.read_all_lines(30000);
    listing.code = engine.wait_exit();
    listing.errors = engine.read_stderr();
    return listing;
}

// The indent keeps the directory's heading and the total out, and the space after the name makes
// it match whole. Without a match the result is "", on which the callers' substr(18, 10) throws.
std::string line_of(const Listing& listing, const std::string& name) {
    for (const std::string& l : listing.lines)
        if (l.rfind("  " + name + " ", 0) == 0)
            return l;
    return "";
}

TEST(TablesCommand, ListsEveryTableWithItsVerdict) {
    SYZYGY_TABLES_OR_SKIP(tables);
    const Listing sound = run_tables({tables});
    EXPECT_EQ(sound.code, 0);
    EXPECT_EQ(sound.errors, "");
    // Asserted because front() and back() need a line to exist.
    ASSERT_EQ(sound.lines.size(), 72u) << "the directory, its 70 tables and the total";
    EXPECT_EQ(sound.lines.front(), tables + ":");
    EXPECT_EQ(line_of(sound, "KBNvK.rtbw"), "  KBNvK.rtbw      4 pieces  WDL          7632 bytes  published");
    // The piece count starts at column 18: two spaces of indent and a name padded to 16.
    EXPECT_EQ(line_of(sound, "KQvK.rtbz").substr(18, 10), "3 pieces  ");
    EXPECT_EQ(sound.lines.back(), "70 table files: 70 published, 0 not published, 0 damaged");

    // A copy with a table cut short where only its last bytes tell, one cut
    // to a size no table has, and one made under a name of its own.
    TempDir dir;
    for (const char* name : {"KQvKR.rtbw", "KQvKR.rtbz", "KRvK.rtbw"})
        dir.copy_in(tables + "/" + name, name);
    // 10000 is 16 + 64 * 156, a size a whole table could have; 1000 is not 16 more than a multiple
    // of 64.
    fs::resize_file(dir.file("KQvKR.rtbw"), 10000);
    fs::resize_file(dir.file("KQvKR.rtbz"), 1000);
    // The contents are a whole four-piece table, so the 9 pieces expected below can only come from
    // the name: seven white and two black.
    dir.copy_in(tables + "/KQvKR.rtbw", "KQQRRBBvKQ.rtbw");
    const Listing damaged = run_tables({dir.path});
    EXPECT_EQ(damaged.code, 1) << "a damaged file fails the check";
    EXPECT_EQ(line_of(damaged, "KQvKR.rtbw"),
              "  KQvKR.rtbw      4 pieces  WDL         10000 bytes  damaged: not the published table (cut short or "
              "damaged)");
    EXPECT_EQ(line_of(damaged, "KQvKR.rtbz"),
              "  KQvKR.rtbz      4 pieces  DTZ          1000 bytes  damaged (cut short, empty, or no table)");
    EXPECT_EQ(line_of(damaged, "KQQRRBBvKQ.rtbw").substr(18, 10), "9 pieces  ");
    EXPECT_NE(line_of(damaged, "KQQRRBBvKQ.rtbw").find(" bytes  not published"), std::string::npos);
    // Searching from " bytes" on matters, as "not published" also contains "published".
    EXPECT_NE(line_of(damaged, "KRvK.rtbw").find(" bytes  published"), std::string::npos);
    EXPECT_EQ(damaged.lines.back(), "4 table files: 1 published, 1 not published, 2 damaged");
}

TEST(TablesCommand, MissingDirectoriesAndNoneAtAllFail) {
    TempDir dir;
    const Listing empty = run_tables({dir.path});
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.lines,
              (std::vector<std::string>{dir.path + ":", "0 table files: 0 published, 0 not published, 0 damaged"}));

    // The missing directory comes first, so its failure must outlast the good one after it.
    const Listing missing = run_tables({dir.file("none"), dir.path});
    EXPECT_EQ(missing.code, 1);
    ASSERT_FALSE(missing.lines.empty());
    EXPECT_EQ(missing.lines.front(), dir.file("none") + ": missing");

    // The usage line goes to standard error alone.
    const Listing nothing = run_tables({});
    EXPECT_EQ(nothing.code, 1);
    EXPECT_TRUE(nothing.lines.empty());
    EXPECT_EQ(nothing.errors, "Usage: tessaran tables DIR...\n");
}

} // namespace
