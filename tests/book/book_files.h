// Small book files written byte by byte (into a TempDir of harness/temp_dir.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "harness/temp_dir.h"

// Builds Polyglot book files for tests, as 16-byte records with every field in big-endian order.
// Entries, their moves packed by book_move, go through record_bytes into one string, which a test
// may cut or join before write_file stores it.
struct StoredRecord {
    uint64_t key;
    uint16_t move;
    uint16_t weight;
    uint32_t learn = 0;
};

// Polyglot move word: destination in bits 0-5, origin in 6-11, promotion 12-14.
inline uint16_t book_move(const char* text, int promotion = 0) {
    // For "e2e4" from is 4 + 8 * 1 = 12 and to is 28, so the word is 28 + 12 * 64 = 796.
    int from = (text[0] - 'a') + 8 * (text[1] - '1');
    int to = (text[2] - 'a') + 8 * (text[3] - '1');
    return uint16_t(to | (from << 6) | (promotion << 12));
}

// Shifts out the highest byte first, so the host's byte order does not matter: 0x1234 with size 2
// gives 0x12, 0x34.
inline void append_big_endian(std::string& bytes, uint64_t value, int size) {
    for (int i = size - 1; i >= 0; i--)
        bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

inline std::string record_bytes(const std::vector<StoredRecord>& records) {
    std::string bytes;
    for (const StoredRecord& r : records) {
        append_big_endian(bytes, r.key, 8);
        append_big_endian(bytes, r.move, 2);
        append_big_endian(bytes, r.weight, 2);
        append_big_endian(bytes, r.learn, 4);
    }
    return bytes;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A failed open is silent; the caller just finds no new file.
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
