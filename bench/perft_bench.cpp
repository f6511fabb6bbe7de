// Speed of the move generator with make/unmake at every node: perft of the
// start position at depth 6 (and Kiwipete at depth 4, a position rich in
// captures, castling and pins), one thread. The figure is nodes per second.
#include <benchmark/benchmark.h>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/perft.h"
#include "common/board_tables.h"
#include "eval/psq.h"
#include "support/random.h"

namespace {

Board board_from(const char* fen) {
    init_board_tables();
    Board b;
    set_from_fen(b, fen);
    return b;
}

void run_perft(benchmark::State& state, const char* fen, int depth) {
    Board b = board_from(fen);
    uint64_t nodes = 0;
    for (auto _ : state)
        nodes += perft(b, depth);
    state.SetItemsProcessed(int64_t(nodes));
}

void BM_PerftStartDepth6(benchmark::State& state) {
    run_perft(state, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ", 6);
}
BENCHMARK(BM_PerftStartDepth6)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PerftKiwipeteDepth4(benchmark::State& state) {
    run_perft(state, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1 ", 4);
}
BENCHMARK(BM_PerftKiwipeteDepth4)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
