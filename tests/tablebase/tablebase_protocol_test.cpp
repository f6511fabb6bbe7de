// The tablebases as a GUI meets them, driving the real engine: "SyzygyPath"
// answers at once, and from every test position the engine keeps the true
// result with a score in the right band.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "harness/syzygy_tables.h"
#include "harness/temp_dir.h"
#include "harness/uci_engine.h"
#include "search/search_fixture.h"
#include "tablebase/probe.h"

namespace {

struct Engine : UciEngine {
    // The lines "setoption" answers with, up to the "readyok" that follows.
    std::vector<std::string> set(const std::string& name, const std::string& value) {
        send("setoption name " + name + " value " + value);
        send("isready");
        std::vector<std::string> seen;
        EXPECT_TRUE(read_until_prefix("readyok", 30000, &seen)) << name;
        seen.pop_back();
        return seen;
    }
    std::vector<std::string> go(const std::string& fen, const std::string& limits) {
        send("position fen " + fen);
        send("go " + limits);
        std::vector<std::string> seen = until_bestmove();
        EXPECT_FALSE(seen.empty()) << fen << " " << limits;
        return seen;
    }
};

// The words after `key` in the line, or "" when it has none.
std::string word_after(const std::string& line, const std::string& key, int skip = 0) {
    std::vector<std::string> w = words_of(line);
    for (size_t i = 0; i + 1 + skip < w.size(); i++)
        if (w[i] == key)
            return w[i + 1 + skip];
    return "";
}

// The last score reported before "bestmove", in the engine's units' sign and
// band: 2 a tablebase win or mate, -2 a loss, 0 a draw; 9 for any other score.
int reported_band(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::string kind = word_after(*it, "score");
        if (kind.empty())
            continue;
        const int n = std::stoi(word_after(*it, "score", 1));
        if (kind == "mate")
            return n > 0 ? 2 : -2;
        // A tablebase score prints as at least this many centipawns.
        const int band = ValueTablebaseBound * 100 / 204;
        return n >= band ? 2 : n <= -band ? -2 : n == 0 ? 0 : 9;
    }
    return 9;
}

// The moves the fathom tool (Debian package fathom) lists for fen under the
// tag ("WinningMoves" or "DrawingMoves"), in its short algebraic notation
// without check marks; nothing when the tool is not installed.
std::optional<std::vector<std::string>> fathom_moves(const std::string& tables, const std::string& fen,
                                                     const std::string& tag) {
    const std::string tool = "/usr/games/fathom";
    if (access(tool.c_str(), X_OK) != 0)
        return std::nullopt;
    EngineProcess fathom({"--path=" + tables, fen}, tool);
    std::vector<std::string> moves;
    for (const std::string& line : fathom.read_all_lines()) {
        if (line.rfind("[" + tag + " \"", 0) != 0)
            continue;
        std::string list = line.substr(tag.size() + 3);
        list = list.substr(0, list.find('"'));
        for (size_t start = 0; start < list.size();) {
            size_t end = std::min(list.find(", ", start), list.size());
            moves.push_back(list.substr(start, end - start));
            start = end + 2;
        }
    }
    return moves;
}

std::string without_check_marks(std::string san) {
    while (!san.empty() && (san.back() == '+' || san.back() == '#'))
        san.pop_back();
    return san;
}

TEST(TablebaseProtocol, SettingThePathReportsTheTablesAtOnce) {
    Engine e;
    std::vector<std::string> lines = e.set("SyzygyPath", "/nonexistent/syzygy");
    if (!tablebase_support()) {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("info string Syzygy tables are not supported", 0), 0u) << lines[0];
        return;
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "info string Syzygy directory /nonexistent/syzygy is missing; skipped");
    EXPECT_EQ(lines[1], "info string Syzygy tables: none loaded, no sound table files in /nonexistent/syzygy");

    SYZYGY_TABLES_OR_SKIP(tables);
    EXPECT_EQ(e.set("SyzygyPath", tables),
              std::vector<std::string>{"info string Syzygy tables: 70 files, up to 4 pieces"});
    // "d" tells what the tables know; a position they do not cover gets no such line.
    e.send("position fen 3B4/K7/8/k3N3/8/8/8/8 b - - 0 1");
    e.send("d");
    EXPECT_TRUE(e.read_until_prefix("Tablebases: loss, DTZ -53"));
    e.send("position startpos");
    e.send("d");
    e.send("isready");
    std::vector<std::string> board;
    EXPECT_TRUE(e.read_until_prefix("readyok", 10000, &board));
    for (const std::string& line : board)
        EXPECT_EQ(line.rfind("Tablebases", 0), std::string::npos) << line;
    EXPECT_TRUE(e.set("SyzygyPath", "<empty>").empty());
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_EQ(e.read_stderr(), "");
}

// A table cut short to a size a whole one could have is named in a notice
// of its own and left out; the others load.
TEST(TablebaseProtocol, ACutTableIsNamedAndLeftOut) {
    SYZYGY_TABLES_OR_SKIP(tables);
    TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(tables))
        dir.copy_in(entry.path().string(), entry.path().filename().string());
    std::filesystem::resize_file(dir.file("KQvKR.rtbw"), 10000);
    std::filesystem::resize_file(dir.file("KRvKN.rtbz"), 16);
    Engine e;
    EXPECT_EQ(e.set("SyzygyPath", dir.path),
              (std::vector<std::string>{"info string Syzygy table " + dir.file("KQvKR.rtbw") +
                                            " is not the published table (cut short or damaged); skipped",
                                        "info string Syzygy table " + dir.file("KRvKN.rtbz") +
                                            " is not the published table (cut short or damaged); skipped",
                                        "info string Syzygy tables: 68 files, up to 4 pieces"}));
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_EQ(e.read_stderr(), "");
}

TEST(TablebaseProtocol, FromEveryTestPositionTheMoveKeepsTheResultAndTheScoreShowsIt) {
    SYZYGY_TABLES_OR_SKIP(tables);
    init_search_tables();
    load_tablebases(tables); // to judge the moves in this process
    Engine e;
    e.set("SyzygyPath", tables);
    uint64_t tbhits = 0;
    for (const EndgamePosition& p : endgame_positions(tables)) {
        const std::vector<std::string> lines = e.go(p.fen, "movetime 100");
        ASSERT_FALSE(lines.empty());
        Board b = board_from(p.fen);
        const Move m = legal_move(b, word_after(lines.back(), "bestmove"));
        ASSERT_NE(m, MoveNone) << p.fen << ": " << lines.back();
        // The fathom tool's lists, where it is installed, as a judge of its own.
        if (p.wdl == 2 || p.wdl == 0) {
            const auto keeping = fathom_moves(tables, p.fen, p.wdl == 2 ? "WinningMoves" : "DrawingMoves");
            if (keeping) {
                const std::string san = without_check_marks(move_san(b, m));
                EXPECT_NE(std::find(keeping->begin(), keeping->end(), san), keeping->end()) << p.fen << ": " << san;
            }
        }
        BoardUndo undo;
        make_move_simple(b, m, undo);
        // The position after the move, read as if its fifty-move count were
        // 0 like the root's, from the mover's side: never worse than before.
        TablebaseResult reply = TablebaseDraw;
        if (!is_mate(b)) {
            ASSERT_TRUE(probe_wdl(b, reply)) << p.fen;
        }
        const int kept = is_mate(b) ? 2 : -int(reply);
        EXPECT_GE(kept, p.wdl) << p.fen << ": " << lines.back();
        const int band = p.wdl == 2 ? 2 : p.wdl == -2 ? -2 : 0;
        EXPECT_EQ(reported_band(lines), band) << p.fen;
        for (const std::string& line : lines)
            if (!word_after(line, "tbhits").empty())
                tbhits += std::stoull(word_after(line, "tbhits"));
    }
    EXPECT_GT(tbhits, 0u);
    load_tablebases("");
}

TEST(TablebaseProtocol, MultiPvListsTheMovesThatKeepTheWinFirstAndSearchMovesNarrowsThem) {
    SYZYGY_TABLES_OR_SKIP(tables);
    const std::string fen = "8/P7/2K5/8/8/8/8/7k w - - 0 1"; // every move wins but a7a8b and a7a8n
    Engine e;
    e.set("SyzygyPath", tables);
    e.set("MultiPV", "12");
    const std::vector<std::string> lines = e.go(fen, "depth 5");
    std::vector<std::string> last(12);
    for (const std::string& line : lines)
        if (!word_after(line, "multipv").empty())
            last.at(std::stoi(word_after(line, "multipv")) - 1) = word_after(line, "pv");
    for (int k = 0; k < 10; k++)
        EXPECT_TRUE(last[k] != "a7a8b" && last[k] != "a7a8n") << k + 1 << " " << last[k];
    EXPECT_TRUE((last[10] == "a7a8b" && last[11] == "a7a8n") || (last[10] == "a7a8n" && last[11] == "a7a8b"));

    e.set("MultiPV", "1");
    EXPECT_EQ(e.go(fen, "depth 5 searchmoves a7a8n a7a8q a7a8b").back().substr(0, 14), "bestmove a7a8q");
    const std::string spoilt = e.go(fen, "depth 5 searchmoves a7a8n a7a8b").back();
    EXPECT_TRUE(spoilt == "bestmove a7a8n" || spoilt == "bestmove a7a8b") << spoilt;
    // With probing off the root is searched as ever, and the lines carry no tablebase hits.
    e.set("SyzygyProbeLimit", "0");
    for (const std::string& line : e.go(fen, "depth 3"))
        EXPECT_EQ(line.find("tbhits"), std::string::npos) << line;
}

TEST(TablebaseProtocol, WinDrawLossShowsWhatTheTablesProve) {
    SYZYGY_TABLES_OR_SKIP(tables);
    Engine e;
    e.set("SyzygyPath", tables);
    e.set("UCI_ShowWDL", "true");
    // A drawn rook ending and a won queen-against-knight ending: what the
    // tables prove is certain, not the fitted curves' estimate.
    for (const auto& [fen, wdl] : {std::pair{"R7/8/6k1/8/8/8/2K4r/8 w - - 0 1", "0 1000 0"},
                                   std::pair{"8/8/1n6/8/7K/8/3k4/1Q6 w - - 0 1", "1000 0 0"}}) {
        int scored = 0;
        for (const std::string& line : e.go(fen, "depth 6"))
            if (line.find(" score ") != std::string::npos) {
                scored++;
                EXPECT_EQ(word_after(line, "wdl") + " " + word_after(line, "wdl", 1) + " " + word_after(line, "wdl", 2),
                          wdl)
                    << fen << ": " << line;
            }
        EXPECT_GT(scored, 0) << fen;
    }
}

} // namespace

// A player at a chosen strength converts endgames by its own search: the
// tables the full-strength engine probes in the same searches are left alone.
TEST(TablebaseProtocol, APlayerAtAChosenStrengthProbesNoTables) {
    SYZYGY_TABLES_OR_SKIP(tables);
    Engine e;
    e.set("SyzygyPath", tables);
    e.set("Threads", "1");
    const char* const fen = "3B4/K7/8/k3N3/8/8/8/8 b - - 0 1";
    auto hits = [&](const std::string& limits) {
        int with_hits = 0;
        for (const std::string& line : e.go(fen, limits))
            with_hits += line.find("tbhits") != std::string::npos;
        return with_hits;
    };
    EXPECT_GT(hits("nodes 20000"), 0);
    e.set("UCI_LimitStrength", "true");
    for (const char* limits : {"nodes 20000", "wtime 2000 btime 2000"})
        EXPECT_EQ(hits(limits), 0) << limits;
}
