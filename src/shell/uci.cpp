#include "shell/uci.h"

#include "board/board.h"
#include "board/notation.h"
#include "eval/evaluate.h"
#include "eval/psq.h"
#include "search/parallel/search_thread.h"
#include "search/search_settings.h"
#include "search/tt.h"
#include "shell/command_input.h"
#include "shell/engine.h"
#include "shell/go.h"
#include "shell/line_scanner.h"
#include "shell/options.h"
#include "shell/position.h"
#include "shell/settings.h"
#include "support/output.h"
#include "tablebase/probe.h"

namespace {

constexpr const char* author_name = "the Tessaran developers";
constexpr const char* banner_notice = "UCI chess engine; type \"uci\" to start";

void handle_uci() {
    write_line("id name " + identity_name());
    write_line(std::string("id author ") + author_name);
    print_option_list();
    write_line("uciok");
}

void handle_ucinewgame() {
    // Nothing learnt in the last game carries into the next.
    trans_table.clear();
    init_piece_square_tables(read_randomness());
    set_start_position();
}

// The board, and what the tables know of it when they cover it.
void handle_d() {
    if (!require_position("show"))
        return;
    print_board(root_board);
    TablebaseResult result;
    int dtz = 0;
    if (probe_dtz(root_board, root_fifty_move_clock(), result, dtz)) {
        static const char* words[] = {"loss", "loss saved by the fifty-move rule", "draw",
                                      "win spoilt by the fifty-move rule", "win"};
        write_line(std::string("Tablebases: ") + words[result - TablebaseLoss] + ", DTZ " + std::to_string(dtz));
    }
}

void handle_flip() {
    if (require_position("flip"))
        flip_board(root_board, root_board);
}

// The incremental sums and the full evaluation, with thread 0's caches.
void handle_eval() {
    if (!require_position("evaluate"))
        return;
    EvalContext context;
    Value v = evaluate(root_board, context, *search_threads[0].eval_caches);
    write_line("Incremental mg: " + std::to_string(root_board.psq_sum_mg));
    write_line("Incremental eg: " + std::to_string(root_board.psq_sum_eg));
    write_line("Full eval: " + std::to_string(v));
}

void handle_key() {
    if (!require_position("show"))
        return;
    write_line("key: " + std::to_string(root_board.board_key) +
               " material key: " + std::to_string(root_board.material_signature) +
               " pawn key: " + std::to_string(root_board.pawn_signature));
}

// One line holding the whole command: a word of it on a line of its own
// could read as a reply such as "readyok" or "bestmove".
void report_unknown(const std::string& line) { write_line("Unknown command: " + line); }

} // namespace

void prepare_next_search() { prepare_for_search(read_hash_mb(), read_threads()); }

std::string identity_name() { return std::string("Tessaran ") + version_text; }

void print_banner() { write_line(identity_name() + ".  " + banner_notice); }

Next dispatch_command(const std::string& line) {
    if (const SearchWord* w = search_word(line)) {
        if (w->without_search)
            w->without_search();
        return w->next;
    }
    LineScanner scanner(line);
    std::string word = scanner.next_token();
    if (word == "go")
        return handle_go(scanner);
    if (word == "uci")
        handle_uci();
    else if (word == "ucinewgame")
        handle_ucinewgame();
    else if (word == "position")
        handle_position(scanner);
    else if (word == "setoption")
        handle_setoption(scanner);
    else if (word == "d")
        handle_d();
    else if (word == "flip")
        handle_flip();
    else if (word == "eval")
        handle_eval();
    else if (word == "key")
        handle_key();
    else if (word == "debug" || word == "register" || word.empty()) {
        // UCI commands with nothing to do here, and an empty line is no
        // command at all.
    } else
        report_unknown(line);
    return Next::Command;
}

void command_loop() {
    set_start_position();
    // "quit" and the end of input end the process here, and only here.
    std::string line;
    while (command_input()->next_command(line) && dispatch_command(line) == Next::Command) {
    }
    shutdown_engine(0);
}
