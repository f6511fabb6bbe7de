// Speed of the bitboard primitives on the move generator's hot path:
// slider lookups (against the ray walk they replace), the bit scan and the
// population counts. Each figure is items per second over a fixed batch of
// random inputs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_random.h"
#include "board/bitboard.h"

namespace {

constexpr int BatchSize = 4096;

struct Probe {
    Square square;
    Bitboard occupancy;
};

// Random squares on boards about a quarter full, like a middle game.
const std::vector<Probe>& probes() {
    static std::vector<Probe> batch = [] {
        init_line_tables();
        init_bitboards();
        std::vector<Probe> v(BatchSize);
        uint64_t state = BenchRandomSeed;
        for (Probe& p : v) {
            p.square = Square(next_random(state) & 63);
            p.occupancy = next_random(state) & next_random(state);
        }
        return v;
    }();
    return batch;
}

template <Bitboard (*Attacks)(Square, Bitboard)>
void slider_lookups(benchmark::State& state) {
    const std::vector<Probe>& batch = probes();
    for (auto _ : state) {
        Bitboard sum = 0;
        for (const Probe& p : batch)
            sum ^= Attacks(p.square, p.occupancy);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
}

// Each lookup's occupancy depends on the previous result, so this measures
// the latency of one lookup rather than the throughput of many.
void rook_lookup_chain(benchmark::State& state) {
    const std::vector<Probe>& batch = probes();
    for (auto _ : state) {
        Bitboard last = 0;
        for (const Probe& p : batch)
            last = rook_attacks(p.square, p.occupancy ^ (last & 0x00FF00FF00FF00FFull));
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
}

// Visits every square of each set, as the generators do.
void pop_first_square_loop(benchmark::State& state) {
    const std::vector<Probe>& batch = probes();
    int64_t squares = 0;
    for (auto _ : state) {
        int sum = 0;
        for (const Probe& p : batch) {
            Bitboard b = p.occupancy;
            while (b)
                sum += pop_first_square(b);
        }
        benchmark::DoNotOptimize(sum);
    }
    for (const Probe& p : batch)
        squares += count_squares(p.occupancy);
    state.SetItemsProcessed(state.iterations() * squares);
}

// Counts over the 12 central squares.
template <int (*Count)(Bitboard)>
void counts(benchmark::State& state) {
    const std::vector<Probe>& batch = probes();
    for (auto _ : state) {
        int sum = 0;
        for (const Probe& p : batch)
            sum += Count(p.occupancy & 0x0000183C3C180000ull);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
}

BENCHMARK_TEMPLATE(slider_lookups, rook_attacks)->Name("rook_attacks");
BENCHMARK_TEMPLATE(slider_lookups, bishop_attacks)->Name("bishop_attacks");
BENCHMARK_TEMPLATE(slider_lookups, queen_attacks)->Name("queen_attacks");
BENCHMARK(rook_lookup_chain)->Name("rook_attacks_dependent_chain");
BENCHMARK_TEMPLATE(slider_lookups, slow_rook_attacks)->Name("slow_rook_attacks");
BENCHMARK_TEMPLATE(slider_lookups, slow_bishop_attacks)->Name("slow_bishop_attacks");
BENCHMARK(pop_first_square_loop)->Name("pop_first_square");
BENCHMARK_TEMPLATE(counts, count_squares)->Name("count_squares");

} // namespace

BENCHMARK_MAIN();
