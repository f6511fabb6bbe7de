// The tablebase functions over the Fathom library. Only this file includes
// its header.
#include <tbprobe.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include "board/movegen.h"
#include "support/files.h"
#include "tablebase/probe.h"
#include "tablebase/table_files.h"

namespace fs = std::filesystem;

namespace {

int loaded_pieces = 0;
// The library cannot be initialised again after tb_free, nor with an empty
// path once it holds tables (either crashes it): it lets go of its tables by
// being pointed at a path that never holds any.
const std::string NoTablesPath = NullDeviceName;
// A private directory of links to the sound tables, made when the path's
// directories also hold damaged ones, which the library must not see; empty
// when it is handed the directories themselves.
std::string link_directory;

void remove_link_directory() {
    if (link_directory.empty())
        return;
    std::error_code error;
    fs::remove_all(link_directory, error);
    link_directory.clear();
}

// Gives the table a second name in the directory: a symbolic link, or where
// the system allows none (Windows without the privilege) a hard link.
bool link_table(const fs::path& table, const fs::path& directory) {
    std::error_code error;
    const fs::path target = fs::absolute(table, error);
    if (error)
        return false;
    const fs::path name = directory / table.filename();
    fs::create_symlink(target, name, error);
    if (error)
        fs::create_hard_link(target, name, error);
    return !error;
}

// A fresh directory of links to the tables, or an empty text when none can be made.
std::string make_link_directory(const std::vector<std::string>& tables) {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error)
        return "";
    // A name no other process has taken: create_directory fails on one that exists.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path directory;
    for (int attempt = 0; directory.empty() && attempt < 100; attempt++) {
        const fs::path candidate =
            temporary / ("tessaran-syzygy-" + std::to_string(stamp) + "-" + std::to_string(attempt));
        if (fs::create_directory(candidate, error))
            directory = candidate;
    }
    if (directory.empty())
        return "";
    for (const std::string& table : tables) {
        if (!link_table(table, directory)) {
            link_directory = directory.string();
            remove_link_directory();
            return "";
        }
    }
    return directory.string();
}

struct FathomPosition {
    uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
    unsigned ep;
    bool white_to_move;
};

FathomPosition fathom_position(const Board& b) {
    return {b.color_sets[White],
            b.color_sets[Black],
            b.kind_sets[King],
            b.kind_sets[Queen],
            b.kind_sets[Rook],
            b.kind_sets[Bishop],
            b.kind_sets[Knight],
            b.kind_sets[Pawn],
            b.en_passant_square == NoSquare ? 0u : unsigned(b.en_passant_square),
            b.side_to_move == White};
}

TablebaseResult from_fathom(unsigned wdl) { return TablebaseResult(int(wdl) - 2); }

// The library's promotion codes (1 queen .. 4 knight) as piece types.
PieceType promotion_type(unsigned code) { return code == 0 ? NoPieceType : PieceType(6 - int(code)); }

// The library sets a table up at its first probe, under a lock it is built
// without (Debian's libfathom, and the copies compiled here from its
// source, define TB_NO_THREADS): search threads probing a fresh table at
// once would set it up side by side. So each WDL table is probed once here,
// on one thread, before any search can use it.
void prepare_wdl_tables(const std::vector<std::string>& tables) {
    for (const std::string& table : tables) {
        Board b;
        if (fs::path(table).extension() != ".rtbw" || !position_of_table(table, b))
            continue;
        const FathomPosition p = fathom_position(b);
        tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, 0, 0, p.ep,
                     p.white_to_move);
    }
}

} // namespace

bool tablebase_support() { return true; }

int tablebase_pieces() { return loaded_pieces; }

std::vector<std::string> load_tablebases(const std::string& path) {
    const bool unload = names_no_tablebases(path);
    const TablebaseFiles files = unload ? TablebaseFiles{} : scan_tablebase_files(path);
    std::vector<std::string> notices = files.notices;
    // Damaged files stay out of the library's sight behind a directory of
    // links to the sound ones; otherwise it reads the directories themselves.
    std::string new_links, handed_over;
    if (files.skipped_any && !files.tables.empty()) {
        new_links = handed_over = make_link_directory(files.tables);
        if (new_links.empty())
            notices.push_back("Syzygy tables: no private directory for the sound tables could be made");
    } else if (!files.tables.empty())
        for (const std::string& d : files.directories)
            handed_over += (handed_over.empty() ? "" : std::string(1, DirectoryListSeparator)) + d;

    bool ok = true;
    // The library writes lines of its own (a refused file, the unmapping
    // errors of its clean-up), and the engine's output must stay the
    // engine's. Only called between searches, when no other thread writes.
    with_standard_streams_discarded([&] {
        if (!handed_over.empty()) {
            ok = tb_init(handed_over.c_str());
            if (ok && TB_LARGEST > 0)
                prepare_wdl_tables(files.tables);
        } else if (loaded_pieces > 0)
            tb_init(NoTablesPath.c_str());
    });
    loaded_pieces = ok && !handed_over.empty() ? int(TB_LARGEST) : 0;
    // The old links go now that the library has let go of their tables.
    remove_link_directory();
    link_directory = new_links;
    if (loaded_pieces == 0)
        remove_link_directory();

    if (unload)
        return notices;
    if (loaded_pieces > 0)
        notices.push_back("Syzygy tables: " + std::to_string(files.tables.size()) + " files, up to " +
                          std::to_string(loaded_pieces) + " pieces");
    else
        notices.push_back("Syzygy tables: none loaded, " +
                          std::string(files.tables.empty() ? "no sound table files in " + path
                                                           : "the library refused the tables in " + path));
    return notices;
}

bool probe_wdl(const Board& b, TablebaseResult& result) {
    const FathomPosition p = fathom_position(b);
    const unsigned wdl = tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, 0, 0,
                                      p.ep, p.white_to_move);
    if (wdl == TB_RESULT_FAILED)
        return false;
    result = from_fathom(wdl);
    return true;
}

bool probe_dtz(const Board& b, int fifty_move_clock, TablebaseResult& result, int& dtz) {
    MoveEntry legal[MaxMoves];
    if (!tablebases_cover(b, loaded_pieces) || generate_legal(b, legal) == 0)
        return false;
    const FathomPosition p = fathom_position(b);
    const unsigned r = tb_probe_root(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns,
                                     unsigned(fifty_move_clock), 0, p.ep, p.white_to_move, nullptr);
    if (r == TB_RESULT_FAILED)
        return false;
    result = from_fathom(TB_GET_WDL(r));
    dtz = result < 0 ? -int(TB_GET_DTZ(r)) : int(TB_GET_DTZ(r));
    return true;
}

bool rank_root_moves(const Board& b, const TablebaseRootQuery& q, const Move* moves, int count, int* ranks) {
    if (!tablebases_cover(b, loaded_pieces))
        return false;
    const FathomPosition p = fathom_position(b);
    // About 100 KB: on the heap, not on the stack of the search.
    auto results = std::make_unique<TbRootMoves>();
    const unsigned clock = unsigned(q.fifty_move_clock);
    if (!tb_probe_root_dtz(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, clock, 0, p.ep,
                           p.white_to_move, q.repeated, q.fifty_move_rule, results.get()) &&
        !tb_probe_root_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, clock, 0, p.ep,
                           p.white_to_move, q.fifty_move_rule, results.get()))
        return false;
    for (int i = 0; i < count; i++) {
        bool ranked = false;
        for (unsigned k = 0; k < results->size && !ranked; k++) {
            const TbRootMove& r = results->moves[k];
            if (Square(TB_MOVE_FROM(r.move)) == origin(moves[i]) &&
                Square(TB_MOVE_TO(r.move)) == destination(moves[i]) &&
                promotion_type(TB_MOVE_PROMOTES(r.move)) == promotion(moves[i])) {
                ranks[i] = r.tbRank;
                ranked = true;
            }
        }
        if (!ranked)
            return false;
    }
    return true;
}
