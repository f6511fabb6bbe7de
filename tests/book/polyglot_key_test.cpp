// The Polyglot key against the published keys of known positions.
#include <gtest/gtest.h>

#include <sstream>

#include "book/polyglot_key.h"

namespace {

// Splits each published FEN into piece placement, side, castling rights and en-passant square, and
// checks that polyglot_key turns these four into the published key. No Board is set up in between,
// so the en-passant square reaches the key function just as the text names it, even where no pawn
// can capture.
struct Parts {
    Piece placement[64];
    Color side;
    int rights;
    Square ep;
};

// Just enough of a FEN reader for well-formed texts.
Parts parts_from_fen(const std::string& fen) {
    Parts p{};
    // Digits in the FEN only move the file along, so the squares they skip keep this value.
    for (Piece& piece : p.placement)
        piece = EmptySquare;
    std::istringstream in(fen);
    std::string placement, side, castling, ep;
    in >> placement >> side >> castling >> ep;
    // A FEN lists the eighth rank first, so the rank index starts at 7 and drops at each slash.
    int file = 0, rank = 7;
    for (char c : placement) {
        if (c == '/') {
            file = 0;
            rank--;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            // The index in this string is the piece type: the leading space takes 0, so 'p' gives
            // 1 and 'k' gives 6. The order must match PieceType.
            std::string letters = " pnbrqk";
            PieceType t = PieceType(letters.find(char(std::tolower(c))));
            p.placement[make_square(file++, rank)] = make_piece(std::isupper(c) ? White : Black, t);
        }
    }
    p.side = side == "w" ? White : Black;
    p.rights = 0;
    // One bit per right, in the order K, k, Q, q: "KQkq" gives 15, "Kkq" gives 1 + 2 + 8 = 11, and
    // "-" leaves 0.
    for (char c : castling)
        p.rights |= c == 'K' ? 1 : c == 'k' ? 2 : c == 'Q' ? 4 : c == 'q' ? 8 : 0;
    // "e3" becomes file 4, rank 2.
    p.ep = ep == "-" ? NoSquare : make_square(ep[0] - 'a', ep[1] - '1');
    return p;
}

struct KeyCase {
    const char* fen;
    HashKey key;
};

// The published test positions; their FEN texts name an en-passant square
// after every double step, also where no pawn can capture (e3, c3 here).
const KeyCase published_keys[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463B96181691FC9CULL},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823C9B50FD114196ULL},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756B94461C50FB0ULL},
    {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662FAFB965DB29D4ULL},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22A48B5A8E47FF78ULL},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652A607CA3F242C1ULL},
    {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00FDD303C946BDD9ULL},
    {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3C8123EA7B067637ULL},
    {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5C3F9B829B279560ULL},
};

// A wrong entry between the two ends can show up only in the key test below.
TEST(PolyglotKey, TableHasThePublishedEnds) {
    EXPECT_EQ(polyglot_random[0], 0x9D39247E33776D41ULL);
    EXPECT_EQ(polyglot_random[PolyglotRandomCount - 1], 0xF8D626AAAF278509ULL);
}

TEST(PolyglotKey, MatchesThePublishedKeys) {
    for (const KeyCase& c : published_keys) {
        Parts p = parts_from_fen(c.fen);
        EXPECT_EQ(polyglot_key(p.placement, p.side, p.rights, p.ep), c.key) << c.fen;
    }
}

} // namespace
