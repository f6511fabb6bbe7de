/*
 * Turns a seed into a random sequence of input lines, pauses and an end of input for a UCI engine,
 * mixing well-formed commands with damaged ones and noise. make_fuzz_files runs first, since
 * option values draw on the paths of the sound and broken files it prepares; remove_fuzz_files
 * deletes them afterwards. generate_stream then drives a Generator, whose methods append to one
 * stream and draw from one random number engine, so the order of the draws shapes the whole
 * result. The generator follows the game on its own board, so that search lines can name legal
 * moves. step_text renders a step as one line of text.
 */
#include "uci_fuzz/stream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "book/polyglot_key.h"
#include "selfplay/game_rules.h"
#include "shell/option_table.h"
#include "shell/options.h"
#include "shell/uci.h"
#include "support/text.h"

namespace {

// Positions to start from besides the start position: middle games, castling
// and en passant, promotions, bare endgames, a Chess960 start (X-FEN), mate
// and stalemate (no legal move), a position with 218 legal moves.
const char* const fen_pool[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "8/8/8/8/8/8/8/K6k w - - 0 1",
    "8/P7/8/8/8/8/7p/K6k w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "k7/8/1Q6/8/8/8/8/7K b - - 0 1",
    "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
    "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 0 9",
    "8/8/4k3/8/2K5/8/3P4/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
};

// One entry is an empty string, so number() can come back empty too. Code that needs a visible
// word has to check for that, as broken_fen does.
const char* const extreme_numbers[] = {
    "0",
    "-0",
    "1",
    "-1",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "4294967295",
    "4294967296",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775809",
    "99999999999999999999999999999",
    "+12",
    "--5",
    "12abc",
    "0x1F",
    "1e9",
    "3.5",
    "",
    "-",
    "+",
};

// No entry holds a blank, so one draw stays one word. Many are real commands, so word_soup can
// form a valid line and may well open with quit in mid-stream.
const char* const vocabulary[] = {
    "go",         "position", "startpos", "fen",         "moves",
    "setoption",  "name",     "value",    "depth",       "nodes",
    "movetime",   "wtime",    "btime",    "winc",        "binc",
    "movestogo",  "infinite", "ponder",   "searchmoves", "e2e4",
    "a7a8q",      "e1g1",     "e1h1",     "0000",        "(none)",
    "isready",    "stop",     "quit",     "ponderhit",   "uci",
    "ucinewgame", "debug",    "on",       "off",         "register",
    "later",      "Hash",     "Threads",  "MultiPV",     "true",
    "false",      "-",        "w",        "b",           "KQkq",
    "d",          "eval",     "key",      "flip",        "8/8/8/8/8/8/8/K6k",
    "Book",       "File",     "Clear",
};

// Words the engine acts on during a search (compared loosely: a line that
// starts with any of them, in any case, is not sent while one runs).
const char* const command_words[] = {"quit",       "stop",     "ponderhit", "isready", "uci",
                                     "ucinewgame", "position", "setoption", "go",      "d",
                                     "flip",       "eval",     "key",       "debug",   "register"};

// Builds one stream. One draw more or less, even in a rare branch, changes what follows for a
// given seed. files is held by reference and has to outlive the generator.
struct Generator {
    std::mt19937_64 random;
    const FuzzFiles& files;
    // position_line sets this from the line as built, before step may mutate it, so moves drawn
    // from here can be illegal in the position the engine really holds.
    Board board; // the position of the last well-formed "position" line
    Stream stream;

    Generator(uint64_t seed, const FuzzFiles& f) : random(seed), files(f) { set_from_fen(board, start_fen); }

    // The result lies in 0 to n - 1. For n = 0 it is 0 and nothing is drawn, which avoids a
    // division by zero.
    uint64_t below(uint64_t n) { return n ? random() % n : 0; }
    // Both ends are included: range(0, 60) takes one of 61 values. hi must not lie below lo, and
    // hi - lo + 1 is computed as an int and has to fit in one.
    int range(int lo, int hi) { return lo + int(below(uint64_t(hi - lo + 1))); }
    bool chance(int percent) { return int(below(100)) < percent; }
    // Braced lists of strings land here too, since the vector form cannot deduce its element type
    // from one. Entries of the tables above come back as pointers, which the callers turn into
    // std::string.
    template <class T, size_t N>
    T pick(const T (&list)[N]) {
        return list[below(N)];
    }
    // The list must not be empty: below(0) gives 0, and list[0] would then be read past the end.
    template <class T>
    T pick(const std::vector<T>& list) {
        return list[below(list.size())];
    }

    // Now and then a line arrives in two writes, the second up to 60 ms later.
    void send(const std::string& line) {
        // A split of 0 means a single write. Otherwise it stays between 1 and size - 1, so both
        // parts carry something: a line of 7 characters splits after 1 to 6.
        Step step{Step::Send, line, 0, 0};
        if (line.size() > 1 && chance(8)) {
            step.split = 1 + below(line.size() - 1);
            step.ms = range(0, 60);
        }
        stream.push_back(step);
    }
    void wait(int ms) { stream.push_back({Step::Wait, "", ms, 0}); }

    std::string number() {
        switch (below(4)) {
        case 0:
            return pick(extreme_numbers);
        case 1:
            return std::to_string(range(-100, 100));
        default:
            return std::to_string(range(0, 5000));
        }
    }

    // ---- Whole lines of noise ----------------------------------------------

    std::string binary_line() {
        std::string line;
        int n = range(1, 300);
        for (int i = 0; i < n; i++) {
            // A line feed would end the line early and make two of it, so it becomes a blank.
            // Other bytes stay, zero bytes and carriage returns included.
            char c = char(below(256));
            line += c == '\n' ? ' ' : c;
        }
        return line;
    }

    std::string long_line() {
        std::string line;
        switch (below(3)) {
        case 0: // one long word
            line = std::string(100000, char('a' + below(26)));
            break;
        case 1: // a command followed by very many words
            line = chance(50) ? "setoption name Book File value " : "position startpos moves ";
            // The loop stops at the first word that reaches 100000 characters, so the last word is
            // whole and the line may run a little over.
            while (line.size() < 100000)
                line += std::string(pick(vocabulary)) + " ";
            break;
        default: // blanks and tabs around a word
            line = std::string(50000, ' ') + "isready" + std::string(50000, '\t');
        }
        return line;
    }

    std::string word_soup() {
        std::string line;
        int n = range(1, 12);
        for (int i = 0; i < n; i++)
            line += (i ? " " : "") + std::string(chance(20) ? number() : pick(vocabulary));
        return line;
    }

    // ---- Mutations of a well-formed line -------------------------------------

    static std::vector<std::string> split(const std::string& line) { return words_of(line); }

    static std::string join(const std::vector<std::string>& words, const std::string& gap = " ") {
        std::string line;
        for (size_t i = 0; i < words.size(); i++)
            line += (i ? gap : "") + words[i];
        return line;
    }

    std::string change_case(std::string w) {
        // 0 makes the word upper case, 1 lower case, 2 decides letter by letter. Only ASCII
        // letters change, by the distance of 32 between the cases: g is 103 and G is 71.
        int how = int(below(3));
        for (size_t i = 0; i < w.size(); i++) {
            char& c = w[i];
            bool upper = how == 0 || (how == 2 && chance(50));
            if (upper && c >= 'a' && c <= 'z')
                c = char(c - 32);
            else if (!upper && c >= 'A' && c <= 'Z')
                c = char(c + 32);
        }
        return w;
    }

    // Applies one to three changes to the words and joins them again. The result can equal the
    // input, for instance when a word is swapped with itself, and it can be empty, so callers may
    // not count on a damaged line.
    std::string mutate(const std::string& line) {
        std::vector<std::string> w = split(line);
        if (w.empty())
            return line;
        int count = range(1, 3);
        std::string gap = " ";
        // Dropping a word can leave the list empty. The next round would then index a word that is
        // not there, so the loop ends.
        for (int k = 0; k < count && !w.empty(); k++) {
            size_t i = below(w.size());
            switch (below(9)) {
            case 0: // cut the line at a character
                // The cut returns at once and joins with single blanks, so a gap chosen in an
                // earlier round is lost. Lengths from 0 to the full one are possible: "go depth 2"
                // has 10 characters and keeps 0 to 10.
                return join(w).substr(0, below(join(w).size() + 1));
            case 1: // repeat a word
                w.insert(w.begin() + long(i), w[i]);
                break;
            case 2: // swap two words
                std::swap(w[i], w[below(w.size())]);
                break;
            case 3:
                w[i] = change_case(w[i]);
                break;
            case 4: // drop a word
                w.erase(w.begin() + long(i));
                break;
            case 5: // a stray word
                w.insert(w.begin() + long(below(w.size() + 1)), chance(50) ? pick(vocabulary) : number());
                break;
            case 6: // a number at or beyond the int range
                w[i] = pick(extreme_numbers);
                break;
            case 7: // other white space
                // The gap is used when the line is joined at the end; if this case comes up twice,
                // the later choice wins.
                gap = pick({std::string("\t"), std::string("  "), std::string(" \v "), std::string("\f")});
                break;
            default: // leading blanks, a trailing carriage return
                w[0] = (chance(50) ? "  " : "\t") + w[0];
                if (chance(50))
                    w.back() += "\r";
            }
        }
        return join(w, gap);
    }

    // ---- Positions -------------------------------------------------------------

    // A random legal game of up to n plies from b, played on b.
    std::string random_game(Board& b, int n) {
        // Each move gets a blank in front, so the text can follow the word "moves" directly. b is
        // left after the last move. Mate or stalemate ends the game early, so fewer than n moves,
        // or none, may come back.
        std::string text;
        for (int i = 0; i < n; i++) {
            MoveEntry list[MaxMoves];
            int count = generate_legal(b, list);
            if (count == 0)
                break;
            Move m = list[below(uint64_t(count))].move;
            text += " " + move_text(m);
            play(b, m);
        }
        return text;
    }

    std::string garbage_move() {
        // Squares off the board, wrong promotion letters, other notations and control bytes stand
        // next to moves such as e1g1, which are legal in some positions.
        static const char* const garbage[] = {"e2e5",  "e7e8q",  "a1a1", "zz99",  "e2",       "e2e4e5", "O-O",
                                              "0000",  "(none)", "e1g1", "e1h1",  "E2E4",     "h9h1",   "a0a1",
                                              "e7e8k", "e7e8x",  "",     "e2e4 ", "\x01\x02", "--",     "moves"};
        // The empty entry is replaced by raw bytes: the first six of a binary line, or fewer if it
        // is shorter, with line feeds already turned into blanks.
        std::string g = pick(garbage);
        return g.empty() ? binary_line().substr(0, 6) : g;
    }

    std::string broken_fen(const std::string& fen) {
        std::vector<std::string> f = split(fen);
        // The cases below index fields up to 5, so a short FEN is filled up first: one with four
        // fields gains "0" and "1".
        while (f.size() < 6)
            f.push_back(f.size() == 4 ? "0" : "1");
        size_t field = below(7);
        switch (field) {
        case 0: { // placement
            std::string& p = f[0];
            // There are 24 characters here, the count that the two draws below rely on. 9 is more
            // than a rank holds, x is no piece, and a blank splits the placement in two and shifts
            // the fields behind it.
            static const char* const letters = "pnbrqkPNBRQK123456789/x ";
            size_t at = below(p.size());
            switch (below(6)) {
            case 0:
                p[at] = letters[below(24)];
                break;
            case 1:
                p.erase(at, 1);
                break;
            case 2:
                p.insert(at, 1, letters[below(24)]);
                break;
            case 3: // a rank too many or too few
                p = chance(50) ? p + "/8" : p.substr(0, p.rfind('/'));
                break;
            case 4: // no kings, or a third one
                // From 8/8/8/8/8/8/8/K6k, removing k leaves K6, a rank of seven squares. The K
                // written over the first character then gives two white kings and no black one.
                p.erase(std::remove(p.begin(), p.end(), chance(50) ? 'k' : 'K'), p.end());
                if (chance(30))
                    p = "K" + p.substr(1);
                break;
            default: // pawns on the first rank
                p = p.substr(0, p.rfind('/') + 1) + "PPPPPPPP";
            }
            break;
        }
        case 1:
            f[1] = pick({std::string("x"), std::string("W"), std::string("B"), std::string("-"), std::string("wb"),
                         std::string("")});
            break;
        case 2:
            f[2] = pick({std::string("KQkqKQkq"), std::string("X"), std::string("Kk-"), std::string("AHah"),
                         std::string("-K"), std::string("HAha"), std::string("qQ"), std::string("KQkq-")});
            break;
        case 3:
            f[3] = pick({std::string("e9"), std::string("z3"), std::string("e3"), std::string("e6"), std::string("a1"),
                         std::string("-3"), std::string("h6h3"), std::string("d6")});
            break;
        case 4:
        case 5:
            f[field] = pick(extreme_numbers);
            // An empty field would vanish between two blanks in the joined text, so a word takes
            // its place.
            if (f[field].empty())
                f[field] = "abc";
            break;
        default: // cut anywhere, or extra fields
            // The cut works on the FEN as given, not on the filled-up fields, and drops at least
            // one character.
            if (chance(50))
                return fen.substr(0, below(fen.size()));
            f.push_back(pick(vocabulary));
        }
        return join(f);
    }

    // Writes a position line and plays its moves on b alongside. While known holds, b becomes
    // board at the end. After a broken FEN or a bare "position", board keeps its earlier value, so
    // a later searchmoves still draws on the last known position.
    std::string position_line() {
        std::string line;
        Board b;
        set_from_fen(b, start_fen);
        bool known = true; // b is what the engine will hold
        // Four in ten take startpos, three a sound FEN, one (kind 7) a broken FEN and two the bare
        // word, which moves may still follow.
        int kind = int(below(10));
        if (kind < 4) {
            set_from_fen(b, start_fen);
            line = "position startpos";
        } else if (kind < 8) {
            std::string fen;
            if (chance(40)) { // a position from a random game
                set_from_fen(b, start_fen);
                random_game(b, range(10, 120));
                // The half-move clock and the move number come from chance, not from the game just
                // played.
                fen = board_to_fen(b) + " " + std::to_string(range(0, 60)) + " " + std::to_string(range(1, 80));
            } else
                fen = pick(fen_pool);
            if (kind == 7) {
                fen = broken_fen(fen);
                known = false;
            }
            if (known)
                set_from_fen(b, fen);
            line = "position fen " + fen;
        } else {
            line = "position";
            known = false;
        }
        int plies = 0;
        switch (below(6)) {
        case 0:
            break;
        case 1:
        case 2:
            plies = range(1, 30);
            break;
        case 3:
            plies = range(100, 400);
            break;
        case 4: // thousands of plies: a knight dance, repeating the position
            // Squares count from a1 = 0, rank by rank, so 6 and 62 are g1 and g8, 21 and 45 are f3
            // and f6. The dance needs both knights at home, White to move and empty landing
            // squares; otherwise the line gets 1 to 10 plies from the branch below.
            if (known && b.placement[6] == make_piece(White, Knight) && b.placement[62] == make_piece(Black, Knight) &&
                b.side_to_move == White && b.placement[21] == EmptySquare && b.placement[45] == EmptySquare) {
                line += " moves";
                // A round is four plies and brings both knights home, so 500 to 1500 rounds make
                // 2000 to 6000 plies, and b is taken as the final board without playing them.
                int n = range(500, 1500);
                for (int i = 0; i < n; i++)
                    line += " g1f3 g8f6 f3g1 f6g8";
                if (chance(50))
                    line += " " + garbage_move();
                board = b;
                return line;
            }
            plies = range(1, 10);
            break;
        default:
            plies = range(1, 8);
        }
        if (plies) {
            // In a position without legal moves random_game adds nothing, so "moves" can be the
            // last word of the line.
            line += " moves";
            if (known)
                line += random_game(b, plies);
            else
                for (int i = 0; i < plies; i++)
                    line += " " + garbage_move();
            if (chance(25)) { // an illegal or garbage move, and more after it
                line += " " + garbage_move();
                // The moves after the garbage continue the legal game on a copy, so that b stays
                // where the last move before it left it.
                Board beyond = b; // the engine stops before the garbage
                if (known)
                    line += random_game(beyond, range(0, 5));
            }
        }
        if (known)
            board = b;
        return line;
    }

    // ---- Options -----------------------------------------------------------------

    std::string option_value(const OptionRecord& r) {
        // Options that take a path get one of the prepared names, sound or damaged. Hash and
        // Threads go on to the switch on the type when their chance fails.
        const std::string name = r.name;
        if (name == "Book File")
            return pick(files.books);
        if (name == "Search Log Filename")
            return pick(files.logs);
        if (name == "SyzygyPath")
            return pick(files.tablebases);
        if (name == "Hash" && chance(30))
            return std::to_string(r.max);
        if (name == "Threads" && chance(70))
            return std::to_string(range(1, 8));
        switch (r.type) {
        case OptionSpin:
            switch (below(6)) {
            case 0:
                return std::to_string(r.min);
            case 1:
                return std::to_string(r.max);
            case 2:
                // One step outside the limits: 0 or 9 for an option that runs from 1 to 8. min and
                // max in the table must leave room for that step in an int.
                return std::to_string(chance(50) ? r.min - 1 : r.max + 1);
            case 3:
                return chance(50) ? pick(extreme_numbers) : pick({std::string("abc"), std::string("true")});
            default:
                return std::to_string(range(r.min, r.max));
            }
        case OptionCheck:
            return pick(
                {std::string("true"), std::string("false"), std::string("True"), std::string("1"), std::string("")});
        case OptionCombo:
            // below(2) picks one of the first two values, so a combo option needs at least two
            // entries in combo_values.
            return chance(70) ? std::string(r.combo_values[below(2)]) : pick(vocabulary);
        case OptionButton:
            return "true";
        default:
            return chance(80) ? word_soup() : std::string(chance(50) ? 299 : 300, 'x');
        }
    }

    std::string setoption_line() {
        const OptionRecord& r = option_table[below(OptionCount)];
        // The remaining three in ten buttons go on to the line below and carry a value, which a
        // UCI button does not take.
        if (r.type == OptionButton && chance(70))
            return std::string("setoption name ") + r.name;
        return std::string("setoption name ") + r.name + " value " + option_value(r);
    }

    // ---- Searches ---------------------------------------------------------------

    std::string legal_moves_words(int n) {
        // Moves are drawn with repetition, so one may appear twice. With n = 0 or no legal move
        // the text is empty and "searchmoves" stands without a move.
        MoveEntry list[MaxMoves];
        int count = generate_legal(board, list);
        std::string text;
        for (int i = 0; i < n && count > 0; i++)
            text += " " + move_text(list[below(uint64_t(count))].move);
        return text;
    }

    std::string clock_words() {
        // Clocks that have run out are part of the range: 51 of its 3051 values are zero or
        // negative.
        std::string text = " wtime " + std::to_string(range(-50, 3000)) + " btime " + std::to_string(range(-50, 3000));
        if (chance(50))
            text += " winc " + std::to_string(range(0, 300)) + " binc " + std::to_string(range(0, 300));
        if (chance(30))
            text += " movestogo " + std::to_string(range(0, 40));
        return text;
    }

    // "go" and what happens while it runs. Unbounded searches are usually
    // stopped here; when not, the runner stops them before the next command.
    void search() {
        std::string line = "go";
        // Both flags describe the line as built, even when mutate changes it before it is sent.
        // They decide whether a "stop" or "ponderhit" may follow after the loop.
        bool unbounded = false, ponder = false;
        switch (below(12)) {
        case 0:
            line += " depth " + std::to_string(range(1, 4));
            break;
        case 1:
            line += " nodes " + std::to_string(range(1, 30000));
            break;
        case 2:
            line += " movetime " + std::to_string(range(1, 400));
            break;
        case 3:
        case 4:
            line += clock_words();
            break;
        case 5:
            line += " infinite";
            unbounded = true;
            break;
        case 6:
            line += " ponder" + clock_words();
            ponder = true;
            break;
        case 7:
            line += " depth " + std::to_string(range(1, 3)) + " searchmoves" + legal_moves_words(range(0, 4));
            if (chance(30))
                line += " " + garbage_move();
            break;
        case 8: // numbers at and beyond the int range
            line +=
                pick({std::string(" depth "), std::string(" nodes "), std::string(" movetime "), std::string(" wtime "),
                      std::string(" btime "), std::string(" winc "), std::string(" movestogo ")}) +
                pick(extreme_numbers);
            // Whether such a number bounds the search depends on how the engine reads it, so the
            // search counts as endless and usually gets a "stop".
            unbounded = true;
            break;
        case 9:
            line += " infinite searchmoves" + legal_moves_words(range(1, 3));
            unbounded = true;
            break;
        case 10:
            break; // no limit at all
        default:
            line += " depth " + std::to_string(range(1, 3)) + " movetime " + std::to_string(range(1, 200));
        }
        send(chance(15) ? mutate(line) : line);
        int during = range(0, 4);
        for (int i = 0; i < during; i++) {
            wait(range(0, 250));
            int what = int(below(10));
            // Of the ten values, four send isready, two junk, one ponderhit or stop, one stop and
            // one a burst. The last, 9, sends nothing and leaves a mere pause.
            if (what < 4)
                send("isready");
            else if (what < 6)
                send(junk_during_search());
            else if (what < 7)
                send(ponder || chance(30) ? "ponderhit" : "stop");
            else if (what < 8)
                send("stop");
            else if (what < 9) { // a burst of lines in quick succession
                int n = range(20, 200);
                // Drawn once for the whole burst, so its lines are either all isready or all junk.
                bool ready = chance(50);
                for (int k = 0; k < n; k++)
                    send(ready ? "isready" : junk_during_search());
            }
        }
        // In the other 15 of 100 cases nothing is sent here and the search may still be running
        // when the next step begins. A "ponderhit" does not end a ponder search but lets it go on
        // under its clock.
        if ((unbounded || ponder) && chance(85)) {
            wait(range(0, 300));
            send(ponder && chance(50) ? "ponderhit" : "stop");
        }
        if (chance(60))
            wait(range(0, 400));
    }

    // Noise that no engine may take for a command.
    std::string junk_during_search() {
        // Draws until a line passes the test below. An empty line passes and comes up one time in
        // five, so the loop ends after a few rounds as a rule.
        for (;;) {
            std::string line;
            switch (below(5)) {
            case 0:
                line = binary_line();
                break;
            case 4:
                line = chance(20) ? long_line() : word_soup();
                break;
            case 1:
                line = word_soup();
                break;
            case 2:
                line = "";
                break;
            default:
                line = mutate(pick(vocabulary) + std::string(" ") + pick(vocabulary));
            }
            // White space is left out everywhere, not just in front, and case is ignored, so "g
            // o", "  STOP" and "Go" are held back alike.
            std::string lower;
            for (char c : line)
                if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f')
                    lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
            bool looks_like_command = false;
            // The test looks at prefixes: "depth 5" is held back because it starts with d, while
            // "on quit" becomes "onquit" and passes, since its command word does not come first.
            for (const char* w : command_words)
                looks_like_command |= lower.rfind(w, 0) == 0;
            if (!looks_like_command)
                return line;
        }
    }

    // ---- The stream -------------------------------------------------------------

    void step() {
        int what = int(below(100));
        if (what < 22)
            search();
        else if (what < 40)
            send(chance(20) ? mutate(position_line()) : position_line());
        else if (what < 58)
            send(chance(20) ? mutate(setoption_line()) : setoption_line());
        else if (what < 64)
            send("isready");
        else if (what < 67)
            send(pick({std::string("uci"), std::string("ucinewgame"), std::string("d"), std::string("eval"),
                       std::string("key"), std::string("flip"), std::string("debug on"), std::string("register later"),
                       std::string("stop"), std::string("ponderhit")}));
        else if (what < 74)
            send(mutate(pick({std::string("isready"), std::string("ucinewgame"), std::string("uci"),
                              std::string("go depth 2"), std::string("stop"), std::string("quit now")})));
        else if (what < 80)
            send(word_soup());
        else if (what < 84)
            send(binary_line());
        else if (what < 86)
            send(long_line());
        else if (what < 89)
            send("");
        else if (what < 94) {
            send("setoption name Threads value " + std::to_string(range(1, 8)));
            search();
        } else
            wait(range(0, 100));
    }
};

// The length is passed along, so zero bytes reach the file as well. An existing file is replaced,
// and a failure is not reported.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The highest byte kept goes out first: 0x1234 in 2 bytes gives 12, then 34. Bits above the given
// width are dropped, which is how good_book cuts a 64-bit random number to 4 bytes.
void put_big_endian(std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; i--)
        out += char((value >> (8 * i)) & 0xFF);
}

// A book for the start position and the positions after one or two plies:
// legal moves, moves no piece can make, promotions and weights of 0.
std::string good_book() {
    std::mt19937_64 random(20261222);
    std::vector<std::pair<uint64_t, std::string>> records;
    Board start;
    set_from_fen(start, start_fen);
    std::vector<Board> boards{start};
    MoveEntry list[MaxMoves];
    for (int ply = 0; ply < 2; ply++) {
        // New boards are gathered apart, because adding to boards while it is walked could move
        // its storage. The second pass visits the start position again, so a position can enter
        // twice and get more than four records.
        std::vector<Board> next;
        for (const Board& b : boards) {
            int n = generate_legal(b, list);
            for (int i = 0; i < n; i++) {
                Board after = b;
                play(after, list[i].move);
                if (random() % 4 == 0)
                    next.push_back(after);
            }
        }
        boards.insert(boards.end(), next.begin(), next.end());
    }
    for (const Board& b : boards) {
        int n = generate_legal(b, list);
        for (int k = 0; k < 4 && n > 0; k++) {
            Move m = list[random() % uint64_t(n)].move;
            // The destination takes the low six bits and the origin the six above: e2e4, squares
            // 12 and 28, gives 12 * 64 + 28 = 796. A promotion piece is not stored here; such bits
            // come from the random values below.
            uint64_t stored = (origin(m) << 6) | destination(m);
            if (random() % 5 == 0)
                stored = random() & 0xFFFF; // anything at all
            std::string r;
            // The order and widths of these four writes are the record layout: 8 + 2 + 2 + 4 = 16
            // bytes.
            put_big_endian(r, book_key(b), 8);
            put_big_endian(r, stored, 2);
            put_big_endian(r, random() % 3 == 0 ? 0 : random() % 65536, 2);
            put_big_endian(r, random(), 4);
            records.emplace_back(book_key(b), r);
        }
    }
    // Polyglot books are looked up by key, which needs ascending order. The stable sort keeps
    // records with the same key in the order they were drawn.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string bytes;
    for (const auto& r : records)
        bytes += r.second;
    return bytes;
}

} // namespace

FuzzFiles make_fuzz_files() {
    FuzzFiles files;
    // mkdtemp writes the real name over the X characters, so the pattern has to be a writable
    // array. If it fails, files goes back untouched, with no paths filled in for pick to draw
    // from.
    char pattern[] = "/tmp/tessaran-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
        return files;
    files.dir = pattern;
    const std::string d = files.dir + "/";
    std::mt19937_64 random(7);
    const std::string good = good_book();
    std::string noise;
    for (int i = 0; i < 4000; i++)
        noise += char(random() & 0xFF);
    write_file(d + "good.bin", good);
    write_file(d + "empty.bin", "");
    write_file(d + "random.bin", noise);
    // Both cuts fall inside a record: 5 * 16 + 7 = 87 bytes leave a sixth record without its full
    // key, and 9 bytes hold one key and half a move.
    write_file(d + "partial.bin", good.substr(0, 16 * 5 + 7));
    write_file(d + "short.bin", good.substr(0, 9));
    mkdir((d + "bookdir").c_str(), 0755);
    mkdir((d + "logdir").c_str(), 0755);
    // A book in the working directory under the default name.
    write_file(d + "book.bin", good);
    // Relative names depend on the engine's working directory, while d + "good.bin" works from
    // anywhere. bookdir is a directory, and missing.bin is not created.
    files.books = {"good.bin",     "empty.bin", "random.bin", "partial.bin", "short.bin",     "bookdir", "missing.bin",
                   d + "good.bin", "/dev/null", "",           "book.bin",    "/proc/self/mem"};
    // /dev/full can be opened for writing but refuses the data as a full disk does, so the failure
    // comes after a successful open.
    files.logs = {"log.txt",   "logdir", d + "logdir",   "/proc/version", "/nonexistent/dir/log.txt",
                  "/dev/full", "",       "SearchLog.txt"};
    // Syzygy tables: the test tables where they are, and copies of some of
    // them cut short, emptied or overwritten, beside sound ones.
    const char* named = std::getenv("TESSARAN_SYZYGY_PATH");
    // An unset and an empty variable both lead to the tables found relative to the test data.
    // TESSARAN_TEST_DATA has to be a string literal, since it is joined to the path by standing
    // next to it.
    const std::string tables = named && *named ? named : TESSARAN_TEST_DATA "/../../../shared/data/syzygy";
    const std::string damaged = d + "syzygy";
    mkdir(damaged.c_str(), 0755);
    std::error_code ignored;
    // A table that cannot be copied is skipped silently, so the directory may stay empty; its path
    // is offered below all the same.
    for (const char* name : {"KQvK.rtbw", "KQvK.rtbz", "KRvK.rtbw", "KRvK.rtbz", "KPvK.rtbw", "KPvK.rtbz"})
        std::filesystem::copy_file(tables + "/" + name, damaged + "/" + name, ignored);
    // The damage is done to the copies, not to the tables they came from. KRvK.rtbw is cut to 100
    // bytes, KPvK.rtbz to none, and KQvK.rtbz becomes 208 bytes of noise.
    if (std::filesystem::exists(damaged + "/KRvK.rtbw", ignored)) {
        std::filesystem::resize_file(damaged + "/KRvK.rtbw", 100, ignored);
        std::filesystem::resize_file(damaged + "/KPvK.rtbz", 0, ignored);
        write_file(damaged + "/KQvK.rtbz", noise.substr(0, 208));
    }
    files.tablebases = {tables, damaged, tables + ":" + damaged, "/nonexistent/syzygy", "", "<empty>", "/dev/null"};
    return files;
}

void remove_fuzz_files(const FuzzFiles& files) {
    std::error_code ignored;
    if (!files.dir.empty())
        std::filesystem::remove_all(files.dir, ignored);
}

// The files matter as well as the seed: some paths hold the random directory name, so the same
// seed can give different text in another run.
Stream generate_stream(uint64_t seed, const FuzzFiles& files) {
    Generator g(seed, files);
    if (g.chance(70))
        g.send("uci");
    if (g.chance(40))
        g.send("setoption name Use Search Log value true");
    int steps = g.range(8, 30);
    for (int i = 0; i < steps; i++)
        g.step();
    // The end: "quit", the end of input, or "quit" in the middle of a search.
    switch (g.below(3)) {
    case 0:
        g.send("quit");
        break;
    case 1:
        if (g.chance(40)) { // a last line without its line feed
            std::string last = g.pick({std::string("quit"), std::string("isready"), std::string("go depth 2"),
                                       std::string("position startpos moves e2e4"), std::string("d")});
            // send keeps split below the length of the line, so a split equal to it sets this one
            // apart as a line without its line feed.
            g.stream.push_back({Step::Send, last, 0, last.size()});
        }
        g.stream.push_back({Step::Close, "", 0, 0});
        break;
    default:
        g.send("go infinite");
        g.wait(g.range(0, 200));
        // With "isready" the endless search is still on when the stream runs out, whether a Close
        // follows or not.
        g.send(g.chance(50) ? "quit" : "isready");
        if (g.chance(50))
            g.stream.push_back({Step::Close, "", 0, 0});
    }
    return g.stream;
}

// Writes a step as one line: "split 3 20 isready" is a line cut after 3 bytes, with 20 ms before
// the rest. Without full, a long line is shortened and the text no longer holds the whole step.
std::string step_text(const Step& step, bool full) {
    if (step.kind == Step::Wait)
        return "wait " + std::to_string(step.ms);
    if (step.kind == Step::Close)
        return "close";
    std::string text =
        step.split ? "split " + std::to_string(step.split) + " " + std::to_string(step.ms) + " " : "send ";
    const std::string& line = step.text;
    size_t shown = full ? line.size() : std::min<size_t>(line.size(), 300);
    for (size_t i = 0; i < shown; i++) {
        // As a plain char a byte from 128 up may be negative, and %02X would then print eight
        // digits instead of two.
        unsigned char c = static_cast<unsigned char>(line[i]);
        // The backslash is escaped too, as \x5C, so that a literal \x41 in a line cannot be
        // mistaken for an escaped byte.
        if (c < 32 || c >= 127 || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        } else
            text += char(c);
    }
    if (shown < line.size())
        text += "... (" + std::to_string(line.size()) + " characters)";
    return text;
}
