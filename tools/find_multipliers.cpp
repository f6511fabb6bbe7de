// Finds the multiplier pairs of the sliding-attack index by trial and prints
// them as the source file src/board/multipliers.cpp.
//
// Rerun (it takes well under a second, and gives the same output for the same seed):
//     cmake --build build/release --target find_multipliers
//     build/release/find_multipliers [seed] > src/board/multipliers.cpp
//
// For every square it tries pairs of sparse random 32-bit numbers (the AND of
// three random words, so few bits are set) and keeps the first pair that maps
// every subset of the square's relevant squares, with the square's fixed
// shift, to a slot no subset with a different attack set also uses. A pair is
// dropped at the first such collision. The pairs long used for a1..d1 and h8
// are tried first and kept when they work. Progress goes to standard error.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/bitboard.h"

namespace {

struct KnownPair {
    Square square;
    SliderMultiplier pair;
};

const KnownPair known_rook[] = {
    {0, {0xC88002C0u, 0xD7445CDEu}}, {1, {0xF2001722u, 0xD0A505C1u}},  {2, {0x96002182u, 0xE065D1C8u}},
    {3, {0x5A000892u, 0x9A8C41E7u}}, {63, {0x35370479u, 0x5AC08A47u}},
};
const KnownPair known_bishop[] = {
    {0, {0xC6A22981u, 0x54142844u}}, {1, {0xEA25C19Eu, 0x710358A6u}},  {2, {0x63A4A8DCu, 0x704F746Du}},
    {3, {0x80F838C5u, 0xBFED1A0Bu}}, {63, {0xA4BEBBDCu, 0xDC01F6DCu}},
};

struct SplitMix {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t sparse() { return uint32_t(next() & next() & next()); }
};

// Every subset of one square's relevant squares with its attack set, and a
// scratch table stamped per trial so it never needs clearing.
struct SquareProblem {
    Bitboard relevant;
    int shift;
    std::vector<Bitboard> occupancies;
    std::vector<Bitboard> attacks;
    std::vector<Bitboard> slot_attack;
    std::vector<uint32_t> slot_stamp;
    uint32_t stamp = 0;

    bool works(SliderMultiplier pair) {
        stamp++;
        for (size_t i = 0; i < occupancies.size(); i++) {
            uint32_t slot = slider_index(occupancies[i], relevant, pair, shift);
            if (slot_stamp[slot] != stamp) {
                slot_stamp[slot] = stamp;
                slot_attack[slot] = attacks[i];
            } else if (slot_attack[slot] != attacks[i]) {
                return false;
            }
        }
        return true;
    }
};

SquareProblem make_problem(Square s, bool rook) {
    SquareProblem p;
    p.relevant = rook ? rook_relevant[s] : bishop_relevant[s];
    p.shift = rook ? rook_shift[s] : bishop_shift[s];
    if (count_squares(p.relevant) != 32 - p.shift) {
        std::fprintf(stderr, "square %d: %d relevant squares do not fit shift %d\n", s, count_squares(p.relevant),
                     p.shift);
        std::exit(1);
    }
    // Carry-rippler walk over all subsets of the mask, starting with the empty one.
    Bitboard occupancy = 0;
    do {
        p.occupancies.push_back(occupancy);
        p.attacks.push_back(rook ? slow_rook_attacks(s, occupancy) : slow_bishop_attacks(s, occupancy));
        occupancy = (occupancy - p.relevant) & p.relevant;
    } while (occupancy != 0);
    p.slot_attack.assign(size_t(1) << (32 - p.shift), 0);
    p.slot_stamp.assign(size_t(1) << (32 - p.shift), 0);
    return p;
}

void find_table(bool rook, SplitMix& random, SliderMultiplier (&found)[64]) {
    const char* name = rook ? "rook" : "bishop";
    for (Square s = 0; s < 64; s++) {
        auto started = std::chrono::steady_clock::now();
        SquareProblem problem = make_problem(s, rook);
        bool have = false;
        for (const KnownPair& known : rook ? known_rook : known_bishop)
            if (known.square == s && problem.works(known.pair)) {
                found[s] = known.pair;
                have = true;
            }
        uint64_t trials = 0;
        while (!have) {
            SliderMultiplier candidate = {random.sparse(), random.sparse()};
            trials++;
            if (problem.works(candidate)) {
                found[s] = candidate;
                have = true;
            }
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "%s %c%c: %llu trials, %.3f s\n", name, 'a' + file_of(s), '1' + rank_of(s),
                     (unsigned long long)trials, seconds);
    }
}

void print_table(const char* name, const SliderMultiplier (&table)[64]) {
    std::printf("const SliderMultiplier %s[64] = {\n", name);
    for (Square s = 0; s < 64; s++)
        std::printf("    {0x%08Xu, 0x%08Xu}, // %c%c\n", table[s].low, table[s].high, 'a' + file_of(s),
                    '1' + rank_of(s));
    std::printf("};\n");
}

} // namespace

int main(int argc, char** argv) {
    uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 1;
    init_line_tables();
    init_bitboards();
    SplitMix random{seed};
    SliderMultiplier rook[64];
    SliderMultiplier bishop[64];
    auto started = std::chrono::steady_clock::now();
    find_table(true, random, rook);
    find_table(false, random, bishop);
    std::fprintf(stderr, "total %.3f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

    std::printf("// Multiplier pairs of the sliding-attack index, one per square (low half,\n"
                "// high half). Generated by tools/find_multipliers.cpp with seed %llu; rerun\n"
                "// it rather than editing these by hand.\n",
                (unsigned long long)seed);
    std::printf("#include \"board/bitboard.h\"\n\n");
    print_table("rook_multiplier", rook);
    std::printf("\n");
    print_table("bishop_multiplier", bishop);
    return 0;
}
