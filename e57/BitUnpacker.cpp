#include "e57/BitUnpacker.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "e57/VectorKernels.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#define E57_HAVE_AVX2_KERNEL 1
#endif

namespace e57 {
namespace {

// The AVX2 kernel puts each value in a 32-bit lane after a shift of up to 7 bits.
constexpr unsigned kWidestVectorWidth = 25;
constexpr unsigned kWidestWord32Width = 32;
constexpr unsigned kWidestWidth = 64;
// Values scaled by one step of the AVX-512 kernel.
constexpr std::size_t kScaledStep = 16;
constexpr std::size_t kCacheLine = 64;

inline std::uint64_t load64(const unsigned char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

constexpr std::uint64_t maskOf(unsigned bits) {
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

// Any value at any bit: one 8-byte load, and the byte after it when the value
// runs past that load.
inline std::uint64_t valueAtBit(const unsigned char* bytes, std::uint64_t bit, unsigned bits, std::uint64_t mask) {
    const unsigned char* at = bytes + (bit >> 3);
    const unsigned shift = static_cast<unsigned>(bit & 7);
    std::uint64_t value = load64(at) >> shift;
    if (shift + bits > 64) value |= std::uint64_t{at[8]} << (64 - shift);
    return value & mask;
}

// Values one by one up to the first that starts on a byte, then whole groups of
// `group` values (which start on a byte, as 8 values of any width do) through
// groups(byte, first value, groups), then the rest one by one; no groups for 0.
template <typename One, typename Groups>
void inGroups(unsigned shift, std::size_t count, unsigned bits, std::size_t group, One one, Groups groups) {
    std::uint64_t bit = shift;
    std::size_t i = 0;
    for (; i < count && bit % 8 != 0; ++i, bit += bits) one(bit, i);
    const std::size_t whole = group > 0 ? (count - i) / group : 0;
    if (whole > 0) {
        groups(static_cast<std::size_t>(bit / 8), i, whole);
        i += whole * group;
        bit += static_cast<std::uint64_t>(whole) * group * bits;
    }
    for (; i < count; ++i, bit += bits) one(bit, i);
}

// Value J of a run of 8 values of Bits bits that starts on a byte.
template <unsigned Bits, unsigned J>
inline std::uint64_t valueInRun(const unsigned char* run) {
    constexpr unsigned bit = J * Bits;
    constexpr unsigned shift = bit % 8;
    const unsigned char* at = run + bit / 8;
    std::uint64_t value = load64(at) >> shift;
    if constexpr (shift + Bits > 64) value |= std::uint64_t{at[8]} << (64 - shift);
    return value & maskOf(Bits);
}

template <unsigned Bits, typename Word, std::size_t... J>
inline void unpackRun(const unsigned char* run, Word* values, std::index_sequence<J...>) {
    ((values[J] = static_cast<Word>(valueInRun<Bits, J>(run))), ...);
}

template <unsigned Bits, typename Word>
void portableRuns(const unsigned char* bytes, std::size_t runs, Word* values) {
    for (std::size_t r = 0; r < runs; ++r, bytes += Bits, values += 8)
        unpackRun<Bits>(bytes, values, std::make_index_sequence<8>{});
}

template <typename Word, std::size_t... Index>
constexpr auto portableTable(std::index_sequence<Index...>) {
    return std::array<void (*)(const unsigned char*, std::size_t, Word*), sizeof...(Index)>{
        &portableRuns<static_cast<unsigned>(Index + 1), Word>...};
}

const auto kPortable32 = portableTable<std::uint32_t>(std::make_index_sequence<kWidestWord32Width>{});
const auto kPortable64 = portableTable<std::uint64_t>(std::make_index_sequence<kWidestWidth>{});

#ifdef E57_HAVE_AVX2_KERNEL

// Values 0-3 of a run come from 16 bytes loaded at its start, values 4-7 from 16
// bytes loaded at the byte where value 4 starts; each 32-bit lane gathers the four
// bytes its value starts in and shifts it down by its first bit.
template <unsigned Bits>
constexpr unsigned firstBitOfLane(unsigned lane) {
    return (lane < 4 ? 0 : 4 * Bits % 8) + lane % 4 * Bits;
}

template <unsigned Bits>
struct VectorLayout {
    static constexpr std::array<std::int8_t, 32> shuffle = [] {
        std::array<std::int8_t, 32> control{};
        for (unsigned lane = 0; lane < 8; ++lane)
            for (unsigned k = 0; k < 4; ++k)
                control[lane * 4 + k] = static_cast<std::int8_t>(firstBitOfLane<Bits>(lane) / 8 + k);
        return control;
    }();
    static constexpr std::array<std::int32_t, 8> shifts = [] {
        std::array<std::int32_t, 8> shift{};
        for (unsigned lane = 0; lane < 8; ++lane)
            shift[lane] = static_cast<std::int32_t>(firstBitOfLane<Bits>(lane) % 8);
        return shift;
    }();
};

template <unsigned Bits>
__attribute__((target("avx2"))) void vectorRuns(const unsigned char* bytes, std::size_t runs, std::uint32_t* values) {
    static_assert(Bits >= 1 && Bits <= kWidestVectorWidth, "each value must fit a 32-bit lane after its shift");
    constexpr unsigned upperHalf = 4 * Bits / 8;
    const __m256i control = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(VectorLayout<Bits>::shuffle.data()));
    const __m256i shifts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(VectorLayout<Bits>::shifts.data()));
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(maskOf(Bits)));
    for (std::size_t r = 0; r < runs; ++r, bytes += Bits, values += 8) {
        const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + upperHalf));
        __m256i lanes = _mm256_inserti128_si256(_mm256_castsi128_si256(lower), upper, 1);
        lanes = _mm256_and_si256(_mm256_srlv_epi32(_mm256_shuffle_epi8(lanes, control), shifts), mask);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values), lanes);
    }
}

// The permutation and shifts of a step of sixteen values for each first bit.
template <unsigned Bits>
struct WideLayout {
    static constexpr std::array<std::array<std::int8_t, 64>, 8> permute = [] {
        std::array<std::array<std::int8_t, 64>, 8> control{};
        for (unsigned first = 0; first < 8; ++first)
            for (unsigned lane = 0; lane < 16; ++lane)
                for (unsigned k = 0; k < 4; ++k)
                    control[first][lane * 4 + k] = static_cast<std::int8_t>((first + lane * Bits) / 8 + k);
        return control;
    }();
    static constexpr std::array<std::array<std::int32_t, 16>, 8> shifts = [] {
        std::array<std::array<std::int32_t, 16>, 8> shift{};
        for (unsigned first = 0; first < 8; ++first)
            for (unsigned lane = 0; lane < 16; ++lane)
                shift[first][lane] = static_cast<std::int32_t>((first + lane * Bits) % 8);
        return shift;
    }();
};

// GCC 12 takes the undefined vectors inside its AVX-512 intrinsics for uninitialised values.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#define E57_WIDE_SCALED_TARGET __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))

// The sixteen values of a step whose first starts firstBit into the bytes at `at`, of
// which load selects the bytes to read.
template <unsigned Bits>
E57_WIDE_SCALED_TARGET inline __attribute__((always_inline)) __m512i wideLanes(const unsigned char* at, __mmask64 load,
                                                                               __m512i control, __m512i shifts) {
    const __m512i data = _mm512_maskz_loadu_epi8(load, at);
    return _mm512_and_si512(_mm512_srlv_epi32(_mm512_permutexvar_epi8(control, data), shifts),
                            _mm512_set1_epi32(static_cast<int>(maskOf(Bits))));
}

struct WideScaling {
    __m512i minimum;
    __m512d scale;
    __m512d offset;
};

struct ScaledHalves {
    __m512d first;
    __m512d second;
};

// The minimum added, then converted, multiplied and added apart, as the scalar code does,
// so that every value is rounded the same way. Without AddOffset the offset is left out,
// for an offset that leaves every product as it is.
template <bool AddOffset>
E57_WIDE_SCALED_TARGET inline __attribute__((always_inline)) ScaledHalves scaledLanes(__m512i lanes,
                                                                                      const WideScaling& scaling) {
    const __m512i values = _mm512_add_epi32(lanes, scaling.minimum);
    const __m512d first = _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(values)), scaling.scale);
    const __m512d second = _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(values, 1)), scaling.scale);
    if constexpr (!AddOffset) return {first, second};
    return {_mm512_add_pd(first, scaling.offset), _mm512_add_pd(second, scaling.offset)};
}

// Where the next values lie: room bytes from bytes on, then pages of payload bytes, gap
// bytes apart.
struct PagedCursor {
    const unsigned char* bytes;
    unsigned firstBit;
    std::size_t room;
    std::size_t payload;
    std::size_t gap;
};

struct WideLayoutVectors {
    __m512i control;
    __m512i shifts;
};

template <unsigned Bits>
E57_WIDE_SCALED_TARGET inline __attribute__((always_inline)) WideLayoutVectors layoutFor(unsigned firstBit) {
    return {_mm512_loadu_si512(WideLayout<Bits>::permute[firstBit].data()),
            _mm512_loadu_si512(WideLayout<Bits>::shifts[firstBit].data())};
}

inline __mmask64 firstBytes(std::size_t count) { return count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1; }

// One step of `lanes` values (1 to 16) at the cursor, which then moves past them. A step
// whose values run past the room is read from its bytes joined in `joined` (128 bytes):
// the room's, then those at the start of the next page.
template <unsigned Bits, bool AddOffset>
E57_WIDE_SCALED_TARGET inline __attribute__((always_inline)) void
scaledStep(PagedCursor& at, std::size_t lanes, const WideLayoutVectors& layout, const WideScaling& wide,
           __m512i& largest, unsigned char* out, unsigned char* joined) {
    const std::size_t endBit = at.firstBit + lanes * Bits;
    // The lanes read four bytes from the byte where the last value starts.
    const std::size_t used = (at.firstBit + (lanes - 1) * Bits) / 8 + 4;
    const unsigned char* from = at.bytes;
    if ((endBit + 7) / 8 > at.room) {
        _mm512_storeu_si512(joined, _mm512_maskz_loadu_epi8(firstBytes(at.room), at.bytes));
        _mm512_storeu_si512(joined + at.room,
                            _mm512_maskz_loadu_epi8(firstBytes(used - at.room), at.bytes + at.room + at.gap));
        from = joined;
    }
    const __m512i values = wideLanes<Bits>(from, firstBytes(used), layout.control, layout.shifts);
    const auto scaled = scaledLanes<AddOffset>(values, wide);
    if (lanes == kScaledStep) {
        largest = _mm512_max_epu32(largest, values);
        _mm512_storeu_pd(out, scaled.first);
        _mm512_storeu_pd(out + 8 * sizeof(double), scaled.second);
    } else {
        const auto keep = static_cast<__mmask16>((1u << lanes) - 1);
        largest = _mm512_mask_max_epu32(largest, keep, largest, values);
        _mm512_mask_storeu_pd(out, static_cast<__mmask8>(keep), scaled.first);
        _mm512_mask_storeu_pd(out + 8 * sizeof(double), static_cast<__mmask8>(keep >> 8), scaled.second);
    }
    const std::size_t advance = endBit / 8;
    at.firstBit = static_cast<unsigned>(endBit % 8);
    if (advance < at.room) {
        at.bytes += advance;
        at.room -= advance;
    } else {
        const std::size_t into = advance - at.room;
        at.bytes += at.room + at.gap + into;
        at.room = at.payload - into;
    }
}

// With AVX-512, 16 values a step, each scaled into a double in the same pass: the bytes
// of two runs gathered into 32-bit lanes by one permutation, shifted and masked. Sixteen
// values take a whole number of bytes, so a step may start at any bit of a byte: one
// layout for each first bit. The values before the output's first cache line and the
// last values are one masked step each, so that the wide stores between fill whole lines.
// The bytes may lie in pages, read where they lie: only a step across a page's end is
// joined first.
template <unsigned Bits, bool AddOffset>
E57_WIDE_SCALED_TARGET std::uint32_t wideScaledValues(const unsigned char* bytes, unsigned firstBit, std::size_t count,
                                                      const BitUnpacker::Pages& pages,
                                                      const BitUnpacker::Scaling& scaling, unsigned char* out) {
    static_assert(Bits >= 1 && Bits <= kWidestVectorWidth, "each value must fit a 32-bit lane after its shift");
    const WideScaling wide{_mm512_set1_epi32(static_cast<int>(scaling.minimum)), _mm512_set1_pd(scaling.scale),
                           _mm512_set1_pd(scaling.offset)};
    alignas(64) unsigned char joined[2 * 64];
    PagedCursor at{bytes, firstBit, pages.room, pages.payload, pages.gap};
    __m512i largest = _mm512_setzero_si512();
    const auto address = reinterpret_cast<std::uintptr_t>(out);
    const std::size_t head = std::min(count, address % sizeof(double) == 0
                                                 ? (kCacheLine - address % kCacheLine) % kCacheLine / sizeof(double)
                                                 : std::size_t{0});
    if (head > 0) {
        scaledStep<Bits, AddOffset>(at, head, layoutFor<Bits>(at.firstBit), wide, largest, out, joined);
        out += head * sizeof(double);
        count -= head;
    }
    // Whole steps keep the first bit: those that lie in the room run on without a test,
    // then one step is joined across the page's end.
    const WideLayoutVectors layout = layoutFor<Bits>(at.firstBit);
    const __mmask64 load = firstBytes((at.firstBit + (kScaledStep - 1) * Bits) / 8 + 4);
    constexpr std::size_t stepBytes = 2 * Bits;
    const std::size_t stepReach = stepBytes + (at.firstBit > 0 ? 1 : 0);
    while (count >= kScaledStep) {
        const std::size_t steps =
            at.room >= stepReach ? std::min(count / kScaledStep, (at.room - stepReach) / stepBytes + 1) : 0;
        if (steps == 0) {
            scaledStep<Bits, AddOffset>(at, kScaledStep, layout, wide, largest, out, joined);
            out += kScaledStep * sizeof(double);
            count -= kScaledStep;
            continue;
        }
        for (std::size_t step = 0; step < steps; ++step, at.bytes += stepBytes, out += kScaledStep * sizeof(double)) {
            const __m512i values = wideLanes<Bits>(at.bytes, load, layout.control, layout.shifts);
            largest = _mm512_max_epu32(largest, values);
            const auto scaled = scaledLanes<AddOffset>(values, wide);
            _mm512_storeu_pd(out, scaled.first);
            _mm512_storeu_pd(out + 8 * sizeof(double), scaled.second);
        }
        at.room -= steps * stepBytes;
        count -= steps * kScaledStep;
    }
    if (count > 0) scaledStep<Bits, AddOffset>(at, count, layout, wide, largest, out, joined);
    return _mm512_reduce_max_epu32(largest);
}
#undef E57_WIDE_SCALED_TARGET
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <bool AddOffset, std::size_t... Index>
constexpr auto wideScaledTable(std::index_sequence<Index...>) {
    return std::array<BitUnpacker::ScaledRuns, sizeof...(Index)>{
        &wideScaledValues<static_cast<unsigned>(Index + 1), AddOffset>...};
}

template <std::size_t... Index>
constexpr auto vectorTable(std::index_sequence<Index...>) {
    return std::array<BitUnpacker::Runs32, sizeof...(Index)>{&vectorRuns<static_cast<unsigned>(Index + 1)>...};
}

const auto kVector32 = vectorTable(std::make_index_sequence<kWidestVectorWidth>{});
const auto kWideScaled = wideScaledTable<true>(std::make_index_sequence<kWidestVectorWidth>{});
const auto kWideScaledWithoutOffset = wideScaledTable<false>(std::make_index_sequence<kWidestVectorWidth>{});

#endif

// Adding +0 changes a product only where it is -0, which a positive scale never gives.
bool offsetChangesNothing(const BitUnpacker::Scaling& scaling) {
    return scaling.offset == 0.0 && !std::signbit(scaling.offset) && scaling.scale > 0.0;
}

}  // namespace

BitUnpacker::BitUnpacker(unsigned bits, bool vectorKernel) : bits_(bits), mask_(maskOf(bits_)) {
    if (bits_ == 0) return;
    runs64_ = kPortable64[bits_ - 1];
    if (bits_ <= kWidestWord32Width) runs32_ = kPortable32[bits_ - 1];
#ifdef E57_HAVE_AVX2_KERNEL
    if (vectorKernel && bits_ <= kWidestVectorWidth && VectorKernels::available()) {
        runs32_ = kVector32[bits_ - 1];
        if (VectorKernels::wideAvailable()) {
            scaledRuns_ = kWideScaled[bits_ - 1];
            scaledRunsWithoutOffset_ = kWideScaledWithoutOffset[bits_ - 1];
        }
    }
#else
    static_cast<void>(vectorKernel);
#endif
}

void BitUnpacker::unpack(const unsigned char* bytes, unsigned shift, std::size_t count, std::uint32_t* values) const {
    unpackWith(runs32_, bytes, shift, count, values);
}

void BitUnpacker::unpack(const unsigned char* bytes, unsigned shift, std::size_t count, std::uint64_t* values) const {
    unpackWith(runs64_, bytes, shift, count, values);
}

std::uint32_t BitUnpacker::unpackScaledPages(const unsigned char* bytes, unsigned shift, std::size_t count,
                                             const Pages& pages, const Scaling& scaling, unsigned char* out) const {
    return (offsetChangesNothing(scaling) ? scaledRunsWithoutOffset_ : scaledRuns_)(bytes, shift, count, pages, scaling,
                                                                                    out);
}

std::uint32_t BitUnpacker::unpackScaled(const unsigned char* bytes, unsigned shift, std::size_t count,
                                        const Scaling& scaling, unsigned char* out) const {
    if (scaledRuns_) {
        const Pages whole{std::numeric_limits<std::size_t>::max() / 2, 0, 0};
        return unpackScaledPages(bytes, shift, count, whole, scaling, out);
    }
    std::uint32_t largest = 0;
    std::uint64_t bit = shift;
    for (std::size_t i = 0; i < count; ++i, bit += bits_) {
        const auto raw = static_cast<std::uint32_t>(valueAtBit(bytes, bit, bits_, mask_));
        largest = std::max(largest, raw);
        const double value =
            static_cast<double>(static_cast<std::int32_t>(raw + scaling.minimum)) * scaling.scale + scaling.offset;
        std::memcpy(out + i * sizeof value, &value, sizeof value);
    }
    return largest;
}

template <typename Word, typename Runs>
void BitUnpacker::unpackWith(Runs runs, const unsigned char* bytes, unsigned shift, std::size_t count,
                             Word* values) const {
    if (bits_ == 0) {
        std::fill_n(values, count, Word{0});
        return;
    }
    const auto one = [&](std::uint64_t bit, std::size_t i) {
        values[i] = static_cast<Word>(valueAtBit(bytes, bit, bits_, mask_));
    };
    inGroups(shift, count, bits_, 8, one, [&](std::size_t byte, std::size_t first, std::size_t groups) {
        runs(bytes + byte, groups, values + first);
    });
}

}  // namespace e57
