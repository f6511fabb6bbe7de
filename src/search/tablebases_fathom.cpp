// The tablebase functions over the Fathom library. Only this file includes
// its header.
#include <tbprobe.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "board/movegen.h"
#include "search/tablebase_files.h"
#include "search/tablebases.h"

namespace {

int loaded_pieces = 0;
// The library cannot be initialised again after tb_free, nor with an empty
// path once it holds tables (either crashes it): it lets go of its tables by
// being pointed at a path that never holds any.
constexpr const char* NoTablesPath = "/dev/null";
// A private directory of links to the sound tables, made when the path's
// directories also hold damaged ones, which the library must not see; empty
// when it is handed the directories themselves.
std::string link_directory;

// Runs f with standard output and error sent to /dev/null: the library
// writes lines of its own there (a refused file, and the unmapping errors of
// its clean-up), and the engine's output must stay the engine's. Only called
// between searches, when no other thread writes.
template <typename F>
void with_library_output_discarded(F f) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = dup(1), err = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (out < 0 || err < 0 || null < 0) {
        f();
    } else {
        dup2(null, 1);
        dup2(null, 2);
        f();
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(out, 1);
        dup2(err, 2);
    }
    for (int fd : {out, err, null})
        if (fd >= 0)
            close(fd);
}

void remove_link_directory() {
    if (link_directory.empty())
        return;
    if (DIR* d = opendir(link_directory.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                unlink((link_directory + "/" + e->d_name).c_str());
        closedir(d);
    }
    rmdir(link_directory.c_str());
    link_directory.clear();
}

std::string absolute(const std::string& name) {
    if (!name.empty() && name[0] == '/')
        return name;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : name;
}

// A fresh directory of links to the tables, or an empty text when none can be made.
std::string make_link_directory(const std::vector<std::string>& tables) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessaran-syzygy-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return "";
    for (const std::string& table : tables) {
        const std::string name = table.substr(table.rfind('/') + 1);
        if (symlink(absolute(table).c_str(), (pattern + "/" + name).c_str()) != 0) {
            link_directory = pattern;
            remove_link_directory();
            return "";
        }
    }
    return pattern;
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

} // namespace

bool tablebase_support() { return true; }

int tablebase_pieces() { return loaded_pieces; }

std::vector<std::string> load_tablebases(const std::string& path) {
    const bool unload = path.empty() || path == "<empty>";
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
            handed_over += (handed_over.empty() ? "" : ":") + d;

    bool ok = true;
    with_library_output_discarded([&] {
        if (!handed_over.empty())
            ok = tb_init(handed_over.c_str());
        else if (loaded_pieces > 0)
            tb_init(NoTablesPath);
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
    if (loaded_pieces == 0 || b.castling_rights != 0 || count_squares(occupied(b)) > loaded_pieces ||
        generate_legal(b, legal) == 0)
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
    if (loaded_pieces == 0 || b.castling_rights != 0 || count_squares(occupied(b)) > loaded_pieces)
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
