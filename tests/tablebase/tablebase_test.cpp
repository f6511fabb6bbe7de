// The tablebase layer in process: its probe against the true results of
// endgame.epd, the scores and bounds a result becomes, and damaged table
// directories, made from copies of the real tables, which must cost no more
// than the damaged files and leave the process's output alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "harness/board_setup.h"
#include "harness/gui_safe.h"
#include "harness/syzygy_tables.h"
#include "harness/temp_dir.h"
#include "search/tablebases.h"
#include "search/tt.h"
#include "tablebase/table_files.h"

namespace {

// The positions the tables are first probed with, on one thread, before any
// search may probe them from several: legal, with the name's material, the
// same every time; no position for a name that is no material.
TEST(TablebaseFiles, EveryTableNameGivesALegalPositionOfItsMaterial) {
    init_board_tables();
    const struct {
        const char* name;
        int white[7], black[7]; // counts by piece type, pawn to king
    } cases[] = {
        {"KQvK.rtbw", {0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 1}},
        {"KRPvKR.rtbw", {0, 1, 0, 0, 1, 0, 1}, {0, 0, 0, 0, 1, 0, 1}},
        {"KPvKP.rtbz", {0, 1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 0, 1}},
        {"/some/dir/KBNvK.rtbw", {0, 0, 1, 1, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1}},
        {"KPPPvKPP.rtbw", {0, 3, 0, 0, 0, 0, 1}, {0, 2, 0, 0, 0, 0, 1}}, // seven pieces, the most a table has
    };
    for (const auto& c : cases) {
        Board b, again;
        ASSERT_TRUE(position_of_table(c.name, b)) << c.name;
        for (PieceType t = Pawn; t <= King; t++) {
            EXPECT_EQ(b.piece_count[White][t], c.white[t]) << c.name << " piece type " << t;
            EXPECT_EQ(b.piece_count[Black][t], c.black[t]) << c.name << " piece type " << t;
        }
        EXPECT_EQ(b.castling_rights, 0) << c.name;
        EXPECT_EQ(b.en_passant_square, NoSquare) << c.name;
        ASSERT_TRUE(position_of_table(c.name, again));
        EXPECT_EQ(board_to_fen(again), board_to_fen(b)) << c.name;
    }
    for (const char* name : {"KRvR.rtbw", "KXvK.rtbw", "notes.txt", "KRvKvK.rtbw", "KPPPPvKPP.rtbw"}) {
        Board b;
        EXPECT_FALSE(position_of_table(name, b)) << name;
    }
}

// Everything written to file descriptors 1 and 2 while it lives: the library
// writes there directly, past the engine's writer.
struct CapturedDescriptors {
    TempDir dir;
    int saved_out = dup(1), saved_err = dup(2);
    CapturedDescriptors() {
        std::fflush(stdout);
        std::fflush(stderr);
        const int fd = open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    std::string text() {
        std::fflush(stdout);
        std::fflush(stderr);
        std::ifstream in(dir.file("out"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ~CapturedDescriptors() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(saved_out, 1);
        dup2(saved_err, 2);
        close(saved_out);
        close(saved_err);
    }
};

Board position(const std::string& fen) {
    init_board_tables();
    Board b;
    EXPECT_TRUE(set_from_fen(b, fen)) << fen;
    return b;
}

TEST(Tablebases, TheProbeGivesTheTrueResultOfEveryTestPosition) {
    SYZYGY_TABLES_OR_SKIP(tables);
    init_board_tables();
    const std::vector<std::string> notices = load_tablebases(tables);
    ASSERT_EQ(tablebase_pieces(), 4) << (notices.empty() ? "" : notices.back());
    const std::vector<EndgamePosition> positions = endgame_positions(tables);
    ASSERT_EQ(positions.size(), 200u);
    for (const EndgamePosition& p : positions) {
        const Board b = position(p.fen);
        TablebaseResult wdl;
        ASSERT_TRUE(probe_wdl(b, wdl)) << p.fen;
        EXPECT_EQ(int(wdl), p.wdl) << p.fen;
        int dtz = 0;
        ASSERT_TRUE(probe_dtz(b, 0, wdl, dtz)) << p.fen;
        EXPECT_EQ(int(wdl), p.wdl) << p.fen;
        EXPECT_EQ(dtz, p.dtz) << p.fen;
    }
    load_tablebases("");
    EXPECT_EQ(tablebase_pieces(), 0);
}

TEST(Tablebases, AResultBecomesAScoreInItsBandWithTheBoundItProves) {
    const struct {
        TablebaseResult result;
        bool fifty_move_rule;
        Value value;
        int bound;
    } cases[] = {
        {TablebaseWin, true, tablebase_win_in(7), BoundLower},
        {TablebaseLoss, true, tablebase_loss_in(7), BoundUpper},
        {TablebaseDraw, true, ValueDraw, BoundExact},
        // The fifty-move rule makes these draws, a hair from 0; without it they are what they are.
        {TablebaseCursedWin, true, 1, BoundExact},
        {TablebaseBlessedLoss, true, -1, BoundExact},
        {TablebaseCursedWin, false, tablebase_win_in(7), BoundLower},
        {TablebaseBlessedLoss, false, tablebase_loss_in(7), BoundUpper},
    };
    for (const auto& c : cases) {
        const TablebaseScore s = tablebase_score(c.result, 7, c.fifty_move_rule);
        EXPECT_EQ(s.value, c.value) << c.result << " " << c.fifty_move_rule;
        EXPECT_EQ(s.bound, c.bound) << c.result << " " << c.fifty_move_rule;
    }
    EXPECT_TRUE(is_tablebase_score(tablebase_rank_score(1000, true)));
    EXPECT_EQ(tablebase_rank_score(899, true), 1); // a win the fifty-move rule spoils
    EXPECT_TRUE(is_tablebase_score(tablebase_rank_score(899, false)));
    EXPECT_EQ(tablebase_rank_score(0, true), ValueDraw);
    EXPECT_LT(tablebase_rank_score(-1000, true), -ValueTablebaseBound + 1);
}

TEST(Tablebases, DamagedTablesAreSkippedAndTheSoundOnesStillAnswer) {
    SYZYGY_TABLES_OR_SKIP(tables);
    init_board_tables();
    TempDir dir;
    for (const auto& e : std::filesystem::directory_iterator(tables))
        dir.copy_in(e.path().string(), e.path().filename().string());
    const auto cut = [&](const std::string& name, uintmax_t size) {
        std::filesystem::resize_file(dir.file(name), size);
    };
    cut("KRvK.rtbw", 100);    // cut short
    cut("KBNvK.rtbz", 0);     // empty
    cut("KQvKR.rtbw", 10000); // cut short to a size a whole table could have: its last bytes tell
    {
        std::ofstream junk(dir.file("KPvK.rtbw"), std::ios::binary | std::ios::trunc);
        junk << std::string(208, 'x'); // no table, in the size of one
    }
    const std::string missing = dir.file("no-tables-here");

    // What the library may write goes to a file, and gtest's own lines too
    // until the scope ends; the checks come after it.
    std::vector<std::string> notices;
    TablebaseResult kq = TablebaseDraw, kr = TablebaseDraw, kp = TablebaseDraw, kqkr = TablebaseDraw;
    bool answers[3];
    std::string written;
    {
        CapturedDescriptors output;
        notices = load_tablebases(missing + ":" + dir.path);
        answers[0] = probe_wdl(position("8/8/8/8/8/2k5/8/KQ6 w - - 0 1"), kq);   // KQvK is sound
        answers[1] = probe_wdl(position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), kr);  // KRvK is not
        answers[2] = probe_wdl(position("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"), kp); // nor KPvK
        probe_wdl(position("r3k3/8/8/8/8/8/8/3QK3 w - - 0 1"), kqkr);            // some answer, or none, but no crash
        load_tablebases("");
        written = output.text();
    }
    EXPECT_EQ(written, "") << "the library wrote to the process's output";
    // One notice for the missing directory, one per damaged file and the summary.
    ASSERT_EQ(notices.size(), 6u);
    EXPECT_NE(notices[0].find(missing), std::string::npos) << notices[0];
    EXPECT_EQ(notices[3],
              "Syzygy table " + dir.file("KQvKR.rtbw") + " is not the published table (cut short or damaged); skipped");
    for (const char* name : {"KBNvK.rtbz", "KPvK.rtbw", "KRvK.rtbw"}) {
        bool named = false;
        for (const std::string& n : notices)
            named |= n.find(dir.file(name)) != std::string::npos;
        EXPECT_TRUE(named) << name;
    }
    EXPECT_EQ(notices.back(), "Syzygy tables: 66 files, up to 4 pieces");
    EXPECT_TRUE(safe_for_guis(notices));
    EXPECT_TRUE(answers[0]);
    EXPECT_EQ(kq, TablebaseWin);
    EXPECT_FALSE(answers[1]);
    EXPECT_FALSE(answers[2]);
}

// Every table cut by 64 bytes, the cut that the size and the first bytes
// cannot show: none reaches the library, and no probe crashes it.
TEST(Tablebases, TablesCutToAWholeLookingSizeNeverReachTheLibrary) {
    SYZYGY_TABLES_OR_SKIP(tables);
    init_board_tables();
    TempDir dir;
    int cut = 0;
    for (const auto& e : std::filesystem::directory_iterator(tables)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".rtbw" && e.path().extension() != ".rtbz")
            continue;
        dir.copy_in(e.path().string(), name);
        std::filesystem::resize_file(dir.file(name), std::filesystem::file_size(e.path()) - 64);
        cut++;
    }
    std::vector<std::string> notices;
    TablebaseResult result = TablebaseDraw;
    bool answered = true;
    std::string written;
    {
        CapturedDescriptors output;
        notices = load_tablebases(dir.path);
        answered = probe_wdl(position("r3k3/8/8/8/8/8/8/3QK3 w - - 0 1"), result);
        written = output.text();
    }
    EXPECT_EQ(written, "");
    ASSERT_EQ(int(notices.size()), cut + 1);
    for (int i = 0; i < cut; i++)
        EXPECT_NE(notices[i].find(" is not the published table (cut short or damaged); skipped"), std::string::npos)
            << notices[i];
    EXPECT_EQ(notices.back(), "Syzygy tables: none loaded, no sound table files in " + dir.path);
    EXPECT_EQ(tablebase_pieces(), 0);
    EXPECT_FALSE(answered);
}

TEST(Tablebases, APathOfNoTablesSaysSo) {
    TempDir dir;
    std::ofstream(dir.file("KQvK.rtbw")) << "not a table";
    const std::vector<std::string> notices = load_tablebases(dir.path);
    ASSERT_FALSE(notices.empty());
    if (tablebase_support()) {
        EXPECT_EQ(notices.back(), "Syzygy tables: none loaded, no sound table files in " + dir.path);
    }
    EXPECT_TRUE(safe_for_guis(notices));
    EXPECT_EQ(tablebase_pieces(), 0);
    EXPECT_TRUE(load_tablebases("<empty>").empty());
}

// What every probe asks first, whatever tables are loaded: the piece count
// against the limit, and no castling rights.
TEST(Tablebases, TheTablesCoverBoardsWithinTheLimitWithoutCastlingRights) {
    struct Case {
        const char* fen;
        int limit;
        bool covered;
    };
    const Case cases[] = {
        {"8/8/1k6/8/3KR3/8/3p4/8 w - - 0 1", 4, true},  {"8/8/1k6/8/3KR3/8/3p4/8 w - - 0 1", 5, true},
        {"8/8/1k6/8/3KR3/8/3p4/8 w - - 0 1", 3, false}, {"8/8/1k6/8/3KR3/8/3p4/8 w - - 0 1", 0, false},
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", 7, false},   {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 7, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tablebases_cover(position(c.fen), c.limit), c.covered) << c.fen << " limit " << c.limit;
    for (const char* none : {"", "<empty>"})
        EXPECT_TRUE(names_no_tablebases(none)) << none;
    EXPECT_FALSE(names_no_tablebases("<empty>/syzygy"));
}

} // namespace
