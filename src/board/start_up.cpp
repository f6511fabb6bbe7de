/*
 * Fills the shared board tables in an order their dependencies fix.
 */
#include "board/start_up.h"

#include "board/bitboard.h"
#include "board/board.h"
#include "support/random.h"

void start_board() {
    seed_random();
    init_line_tables();
    init_bitboards();
    init_signature_keys();
}
