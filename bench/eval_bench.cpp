// Speed of the static evaluation over a fixed set of positions from random
// games: with warm caches (every pawn and material entry already computed)
// and with cold ones (fresh tables, so each new pawn structure and material
// configuration is computed on its first probe). Items are evaluations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <vector>

#include "bench_random.h"
#include "board/bitboard.h"
#include "board/board.h"
#include "board/movegen.h"
#include "common/board_tables.h"
#include "eval/caches.h"
#include "eval/evaluate.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/psq.h"
#include "eval/weights.h"
#include "shell/settings.h"
#include "support/random.h"

namespace {

constexpr int PositionCount = 4096;

// The benchmark's caches, as one search thread owns them.
EvalCaches* caches = nullptr;

// Positions sampled along random games from a few openings and middle
// games, the same on every run; each game runs until it ends or 120 plies.
const std::vector<Board>& positions() {
    static std::vector<Board> set = [] {
        init_board_tables();
        caches = new_eval_caches();
        const char* starts[] = {
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
            "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
        };
        std::vector<Board> v;
        uint64_t state = BenchRandomSeed;
        for (int game = 0; v.size() < PositionCount; game++) {
            Board b{};
            set_from_fen(b, starts[game % 3]);
            for (int ply = 0; ply < 120 && v.size() < PositionCount; ply++) {
                MoveEntry moves[MaxMoves];
                int n = generate_legal(b, moves);
                if (n == 0)
                    break;
                BoardUndo undo;
                make_move_simple(b, moves[next_random(state) % uint64_t(n)].move, undo);
                trim_history(b);
                if (ply >= 4)
                    v.push_back(b);
            }
        }
        return v;
    }();
    return set;
}

void report(benchmark::State& state, const std::vector<Board>& batch) {
    std::set<HashKey> pawn_keys, material_keys_seen;
    for (const Board& b : batch) {
        pawn_keys.insert(b.pawn_signature);
        material_keys_seen.insert(b.material_signature);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(batch.size()));
    state.counters["pawn_structures"] = double(pawn_keys.size());
    state.counters["materials"] = double(material_keys_seen.size());
}

void evaluate_warm(benchmark::State& state) {
    const std::vector<Board>& batch = positions();
    EvalContext context;
    for (const Board& b : batch)
        evaluate(b, context, *caches);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const Board& b : batch)
            sum += evaluate(b, context, *caches);
        benchmark::DoNotOptimize(sum);
    }
    report(state, batch);
}

void evaluate_cold(benchmark::State& state) {
    const std::vector<Board>& batch = positions();
    EvalContext context;
    for (auto _ : state) {
        state.PauseTiming();
        delete caches;
        caches = new_eval_caches();
        state.ResumeTiming();
        int64_t sum = 0;
        for (const Board& b : batch)
            sum += evaluate(b, context, *caches);
        benchmark::DoNotOptimize(sum);
    }
    report(state, batch);
}

BENCHMARK(evaluate_warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(evaluate_cold)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
