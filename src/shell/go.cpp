#include "shell/go.h"

#include "board/movegen.h"
#include "board/notation.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/weights.h"
#include "search/driver.h"
#include "search/parallel/search_thread.h"
#include "search/report/report.h"
#include "search/requests.h"
#include "shell/command_input.h"
#include "shell/line_scanner.h"
#include "shell/options.h"
#include "shell/position.h"
#include "shell/settings.h"
#include "support/output.h"
#include "support/text.h"

namespace {

bool contains(const Move* list, int n, Move m) {
    for (int i = 0; i < n; i++)
        if (list[i] == m)
            return true;
    return false;
}

// Unparsable, illegal and repeated words are dropped, and words beyond the
// list's room are ignored. "searchmoves" with no word after it restricts
// nothing.
void read_search_moves(const Board& board, LineScanner& scanner, SearchLimits& limits) {
    limits.restrict_moves = !scanner.at_end();
    while (!scanner.at_end()) {
        Move m = move_from_text(board, scanner.next_token());
        if (!is_valid_move(board, m) || contains(limits.search_moves, limits.search_move_count, m))
            continue;
        if (limits.search_move_count < SearchMovesCapacity - 1)
            limits.search_moves[limits.search_move_count++] = m;
    }
    limits.search_moves[limits.search_move_count] = MoveNone;
}

// A book move is played without a search, yet GUIs read a score from the
// line before "bestmove": the static evaluation of the position, at depth 0.
std::string book_score_line(Move m) {
    init_eval_weights(read_eval_options(), root_board.side_to_move);
    EvalContext context;
    Value v = evaluate(root_board, context, *search_threads[0].eval_caches);
    return "info depth 0 " + score_field(v, root_board, read_show_wdl()) + " pv " + move_text(m);
}

} // namespace

SearchLimits parse_go(const Board& board, LineScanner& scanner) {
    SearchLimits limits;
    int times[2] = {0, 0};
    int increments[2] = {0, 0};
    bool clock_words[2] = {false, false};
    while (!scanner.at_end()) {
        std::string word = scanner.next_token();
        int* value = nullptr;
        if (word == "infinite") {
            limits.no_clock = true;
            limits.wait_for_stop = true;
        } else if (word == "ponder")
            limits.ponder = true;
        else if (word == "wtime" || word == "btime") {
            const Color side = word == "wtime" ? White : Black;
            value = &times[side];
            clock_words[side] = true;
        } else if (word == "winc")
            value = &increments[White];
        else if (word == "binc")
            value = &increments[Black];
        else if (word == "movestogo")
            value = &limits.moves_to_go;
        else if (word == "depth")
            value = &limits.depth;
        else if (word == "nodes")
            value = &limits.nodes;
        else if (word == "movetime")
            value = &limits.move_time;
        else if (word == "mate")
            value = &limits.mate;
        else if (word == "searchmoves")
            read_search_moves(board, scanner, limits);
        if (value && !scanner.at_end())
            *value = parse_int(scanner.next_token());
        if (value == &limits.mate && limits.mate < 1) {
            write_info_string("mate " + std::to_string(limits.mate) +
                              " is no number of moves to mate in; searching without it");
            limits.mate = 0;
        }
    }
    // A fixed move time replaces clock-based time management.
    if (limits.move_time != 0)
        limits.no_clock = true;
    limits.time = times[board.side_to_move];
    limits.increment = increments[board.side_to_move];
    limits.clock_given = clock_words[board.side_to_move];
    return limits;
}

Next handle_go(LineScanner& scanner) {
    // "stop", "quit", "ponderhit" and "isready" act at once from here on.
    SearchInput search_input;
    for (const std::string& notice : take_tablebase_notices())
        write_info_string(notice);
    // After a refused "position" there is nothing to search: the null move
    // tells the GUI so at once, where any move of ours would be a fault.
    if (!require_position("search")) {
        write_answer("bestmove 0000");
        return Next::Command;
    }
    SearchLimits limits = parse_go(root_board, scanner);
    limits.fifty_move_clock = root_fifty_move_clock();
    // The book answers at once with "bestmove" alone, unless the search is
    // infinite, a ponder search or a mate search. A search limited to some moves is left to
    // the search, which honours the list.
    if (!limits.no_clock && !limits.ponder && !limits.restrict_moves && limits.mate == 0) {
        Move m = book_move(root_board, read_book_settings());
        if (m != MoveNone) {
            // No search has copied the option into the flag yet; the castling
            // text must follow the current setting all the same.
            chess960_mode = read_chess960();
            write_info_string("book move " + move_text(m));
            write_line(book_score_line(m));
            write_answer("bestmove " + move_text(m));
            return Next::Command;
        }
    }
    // The search options are read only now, when a search runs.
    return run_search(root_board, limits, read_search_settings());
}
