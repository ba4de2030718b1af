/*
 * Computes CRC-32C checksums in one of two ways: a slicing-by-8 table walk that works on any
 * processor, or the SSE4.2 crc32 instruction when the processor reports it at run time. compute()
 * and computeEach() choose between them on each call, and the instruction entry points fall back
 * to the table where the instruction is missing. computeEach() takes many blocks of equal length
 * and, with the instruction, runs several independent checksum chains side by side. Both paths
 * start from all ones and invert the result, so they give the same checksums.
 */
#include "e57/Crc32c.hpp"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <nmmintrin.h>
#define E57_HAVE_X86 1
#endif

namespace e57 {
namespace {

constexpr std::uint32_t kReflectedPolynomial = 0x82F63B78u;

// Slicing-by-8 tables: the fallback must not be the bottleneck on machines without SSE4.2.
struct Tables {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    // Row 0 is the ordinary byte-at-a-time table. Row k holds the effect of a byte followed by k
    // zero bytes, so one lookup per row folds eight input bytes in a single step.
    Tables() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t crc = i;
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) ? kReflectedPolynomial : 0u);
            t[0][i] = crc;
        }
        for (std::size_t k = 1; k < 8; ++k)
            for (std::size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    }
};

// The tables are built once, on the first call, and C++ makes that function-local initialisation
// thread-safe.
const Tables& tables() {
    static const Tables instance;
    return instance;
}

#ifdef E57_HAVE_X86
__attribute__((target("sse4.2"))) std::uint32_t crcWithSse42(const unsigned char* p, std::size_t n) {
    // The state starts at all ones and is inverted at the end, as in computeWithTable. The memcpy
    // reads eight bytes that may be unaligned.
    std::uint64_t crc = 0xFFFFFFFFu;
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        crc = _mm_crc32_u64(crc, word);
    }
    auto crc32 = static_cast<std::uint32_t>(crc);
    for (; n > 0; --n, ++p) crc32 = _mm_crc32_u8(crc32, *p);
    return ~crc32;
}

// Chains independent blocks side by side: the instruction takes three cycles, and newer
// processors start up to two a cycle, so that eight chains keep them busy.
template <std::size_t Chains>
__attribute__((target("sse4.2"))) void crcChainsWithSse42(const unsigned char* const* blocks, std::size_t n,
                                                          std::uint32_t* out) {
    std::array<std::uint64_t, Chains> crc;
    crc.fill(0xFFFFFFFFu);
    std::size_t i = 0;
    // All blocks have the same length, so one index steps every chain, and each chain then
    // finishes its last bytes (fewer than eight) one at a time.
    for (; i + 8 <= n; i += 8) {
#pragma GCC unroll 8
        for (std::size_t c = 0; c < Chains; ++c) {
            std::uint64_t word;
            std::memcpy(&word, blocks[c] + i, 8);
            crc[c] = _mm_crc32_u64(crc[c], word);
        }
    }
    for (std::size_t c = 0; c < Chains; ++c) {
        auto crc32 = static_cast<std::uint32_t>(crc[c]);
        for (std::size_t j = i; j < n; ++j) crc32 = _mm_crc32_u8(crc32, blocks[c][j]);
        out[c] = ~crc32;
    }
}
#endif

}  // namespace

std::uint32_t Crc32c::computeWithTable(const void* data, std::size_t size) {
    const auto& t = tables().t;
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (; size >= 8; size -= 8, p += 8) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 4);
        // In a reflected CRC the current state combines with the next four input bytes. Row 7
        // takes the first byte because seven more bytes follow it in this step.
        low ^= crc;
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    // These are the trailing bytes that do not fill an 8-byte step.
    for (; size > 0; --size, ++p) crc = (crc >> 8) ^ t[0][(crc ^ *p) & 0xFFu];
    return ~crc;
}

bool Crc32c::instructionAvailable() {
#ifdef E57_HAVE_X86
    // The processor query runs once and its answer is kept for later calls.
    static const bool available = __builtin_cpu_supports("sse4.2");
    return available;
#else
    return false;
#endif
}

std::uint32_t Crc32c::computeWithInstruction(const void* data, std::size_t size) {
#ifdef E57_HAVE_X86
    // Without the instruction this falls back to the table, so calling it directly still gives a
    // correct result.
    if (instructionAvailable()) return crcWithSse42(static_cast<const unsigned char*>(data), size);
#endif
    return computeWithTable(data, size);
}

void Crc32c::computeEachWithInstruction(const unsigned char* const* blocks, std::size_t count, std::size_t size,
                                        std::uint32_t* checksums) {
    std::size_t i = 0;
#ifdef E57_HAVE_X86
    if (instructionAvailable()) {
        // The blocks go in groups of eight, then groups of three, then one at a time. For example,
        // count 13 gives one group of eight (i becomes 8), one group of three (i becomes 11), and
        // blocks 11 and 12 singly.
        for (; i + 8 <= count; i += 8) crcChainsWithSse42<8>(blocks + i, size, checksums + i);
        for (; i + 3 <= count; i += 3) crcChainsWithSse42<3>(blocks + i, size, checksums + i);
    }
#endif
    for (; i < count; ++i) checksums[i] = computeWithInstruction(blocks[i], size);
}

void Crc32c::computeEach(const unsigned char* const* blocks, std::size_t count, std::size_t size,
                         std::uint32_t* checksums) {
    if (instructionAvailable()) return computeEachWithInstruction(blocks, count, size, checksums);
    for (std::size_t i = 0; i < count; ++i) checksums[i] = computeWithTable(blocks[i], size);
}

std::uint32_t Crc32c::compute(const void* data, std::size_t size) {
    return instructionAvailable() ? computeWithInstruction(data, size) : computeWithTable(data, size);
}

}  // namespace e57
