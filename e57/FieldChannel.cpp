/*
 * Decodes one field's values from a compressed vector's bitstream into a caller's buffer,
 * converting them to the buffer's element type. The stream bytes come packet by packet:
 * nextBufferLength walks the data packets to this stream's bytes, and refill copies them into
 * bytes_. decodeAs then converts every value that lies wholly in those bytes, choosing a kernel by
 * stored width and by mode (integer, scaled, single or double). Scaled 32-bit-range fields read
 * into packed doubles can skip the copy entirely: decodeInPlace unpacks straight from file views.
 * Each channel keeps its own cursor (packet_, bufferOffset_, bufferRemaining_, bitPosition_), and
 * seek resets that cursor from a packet index.
 */
#include "e57/FieldChannel.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "e57/Element.hpp"
#include "e57/PacketIndex.hpp"
#include "e57/PagedFile.hpp"
#include "e57/RecentPackets.hpp"
#include "e57/VectorKernels.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace e57 {
namespace {

// Zeros after the stream bytes cover what the unpacker reads past the last value.
constexpr std::size_t kTailBytes = BitUnpacker::kSlackBytes;
// Stream bytes taken from the file at a time: what the channels hold together stays in
// the second-level cache beside the caller's buffers.
constexpr std::size_t kRefillBytes = 32768;
// Values of odd widths unpacked at a time: their words stay in the first-level cache.
constexpr std::size_t kChunk = 512;

// memcpy allows an unaligned load without breaking aliasing rules.
template <typename Word>
inline Word loadWord(const unsigned char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

bool fitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

constexpr std::size_t kCacheLine = 64;

// The values of type Out that lie before the first cache line starting in the buffer
// at out; none where the buffer's values are not aligned to their size.
template <typename Out>
std::size_t valuesBeforeLine(const unsigned char* out) {
    const auto address = reinterpret_cast<std::uintptr_t>(out);
    if (address % sizeof(Out) != 0) return 0;
    // For example, an address of 16 mod 64 with 8-byte values gives (64-16)%64/8 = 6 values. A
    // buffer that starts on a line gives 0.
    return (kCacheLine - address % kCacheLine) % kCacheLine / sizeof(Out);
}

// Stores produce(word) for n words and gives the largest word where Track is set, for
// the range check after the loop: every value's computation is independent, so the
// loop runs wide.
template <typename Out, typename Word, bool Track, typename Produce>
__attribute__((always_inline)) inline Word convertLoop(const unsigned char* words, std::size_t n, unsigned char* out,
                                                       std::size_t stride, Produce produce) {
    Word largest = 0;
    if (stride == sizeof(Out)) {
        const auto run = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const Word raw = loadWord<Word>(words + i * sizeof(Word));
                if constexpr (Track) largest = std::max(largest, raw);
                const Out value = produce(raw);
                std::memcpy(out + i * sizeof(Out), &value, sizeof value);
            }
        };
        // The values before the first cache line of the buffer one by one, so that the
        // wide stores after them each fill one line rather than two halves.
        const std::size_t head = std::min(n, valuesBeforeLine<Out>(out));
        // The two calls split the loop at the same place every time, so the compiler can vectorise
        // the second run over whole lines.
        run(0, head);
        run(head, n);
    } else {
        for (std::size_t i = 0; i < n; ++i, out += stride) {
            const Word raw = loadWord<Word>(words + i * sizeof(Word));
            if constexpr (Track) largest = std::max(largest, raw);
            const Out value = produce(raw);
            std::memcpy(out, &value, sizeof value);
        }
    }
    return largest;
}

#if defined(__x86_64__)
template <typename Out, typename Word, bool Track, typename Produce>
__attribute__((target("avx2"))) Word convertLoopAvx2(const unsigned char* words, std::size_t n, unsigned char* out,
                                                     std::size_t stride, Produce produce) {
    return convertLoop<Out, Word, Track>(words, n, out, stride, produce);
}
// Twice as many values a step where the processor has AVX-512.
#if defined(__clang__)
#define E57_WIDE_LOOP __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"), min_vector_width(512)))
#else
#define E57_WIDE_LOOP __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,prefer-vector-width=512")))
#endif
template <typename Out, typename Word, bool Track, typename Produce>
E57_WIDE_LOOP Word convertLoopAvx512(const unsigned char* words, std::size_t n, unsigned char* out, std::size_t stride,
                                     Produce produce) {
    return convertLoop<Out, Word, Track>(words, n, out, stride, produce);
}

// GCC 12 takes the undefined vectors inside its AVX-512 intrinsics for uninitialised values.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
// Eight unsigned bytes or 16-bit words at words, those keep selects, widened to 64 bits.
template <typename Word>
E57_WIDE_LOOP inline __attribute__((always_inline)) __m512i widenedStep(const unsigned char* words, __mmask8 keep) {
    if constexpr (sizeof(Word) == 1)
        return _mm512_cvtepu8_epi64(_mm_maskz_loadu_epi8(static_cast<__mmask16>(keep), words));
    else
        return _mm512_cvtepu16_epi64(_mm_maskz_loadu_epi16(keep, words));
}

// Unsigned bytes or 16-bit words into 64-bit integers plus the minimum, eight a step,
// each step widened straight from memory: the compiler's own loop widens in three
// shuffles a value. The values before the buffer's first cache line and the last are
// one masked step each.
template <typename Word>
E57_WIDE_LOOP void widenToInt64Avx512(const unsigned char* words, std::size_t n, unsigned char* out,
                                      std::uint64_t minimum) {
    static_assert(sizeof(Word) <= 2, "bytes or 16-bit words only");
    const __m512i add = _mm512_set1_epi64(static_cast<long long>(minimum));
    std::size_t i = std::min(n, valuesBeforeLine<std::int64_t>(out));
    if (i > 0) {
        // i is below 8 here, because at most seven 8-byte values come before a 64-byte line. For
        // example, i = 3 gives the mask 0b111.
        const auto keep = static_cast<__mmask8>((1u << i) - 1);
        _mm512_mask_storeu_epi64(out, keep, _mm512_add_epi64(widenedStep<Word>(words, keep), add));
    }
    for (; i + 8 <= n; i += 8)
        _mm512_storeu_si512(out + i * 8, _mm512_add_epi64(widenedStep<Word>(words + i * sizeof(Word), 0xFF), add));
    if (i < n) {
        // The last n - i values number fewer than eight, and the mask writes only those.
        const auto keep = static_cast<__mmask8>((1u << (n - i)) - 1);
        _mm512_mask_storeu_epi64(out + i * 8, keep,
                                 _mm512_add_epi64(widenedStep<Word>(words + i * sizeof(Word), keep), add));
    }
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

template <typename Out>
bool integerFits(std::int64_t value) {
    if constexpr (std::is_same_v<Out, std::uint64_t>) {
        // Every non-negative int64 fits a uint64.
        return value >= 0;
    } else {
        return value >= static_cast<std::int64_t>(std::numeric_limits<Out>::min()) &&
               value <= static_cast<std::int64_t>(std::numeric_limits<Out>::max());
    }
}

template <typename Out>
bool realFits(double value) {
    constexpr double lowest = static_cast<double>(std::numeric_limits<Out>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<Out>::max());
    // A 64-bit maximum rounds up to a power of two as a double, one past the range.
    if constexpr (sizeof(Out) == 8)
        return value >= lowest && value < highest;
    else
        return value >= lowest && value <= highest;
}

}  // namespace

FieldChannel::FieldChannel(PagedFile& file, RecentPackets& packets, const Element& field, const Stream& stream,
                           const SourceDestBuffer& buffer)
    : file_(file), packets_(packets), field_(&field), stream_(stream), out_(static_cast<unsigned char*>(buffer.data())),
      stride_(buffer.stride()), bits_(field.bitWidth()),
      mask_(bits_ >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits_) - 1),
      range_(static_cast<std::uint64_t>(field.maximum) - static_cast<std::uint64_t>(field.minimum)),
      minimum_(field.minimum), narrow_(false), scale_(field.scale), offset_(field.offset),
      vectorKernels_(VectorKernels::inUse()), unpacker_(bits_, vectorKernels_), packet_(stream.dataStart),
      bytes_(kTailBytes) {
    // For reals range_ becomes the width's full mask, so convertChecked never range-checks stored
    // words of a Float field.
    if (field.type == NodeType::Float) {
        mode_ = field.singlePrecision ? Mode::Single : Mode::Double;
        range_ = mask_;
    } else if (field.type == NodeType::ScaledInteger && buffer.scale()) {
        mode_ = Mode::Scaled;
    }
    // Only scaled values are rounded to an integer buffer. A Float is truncated by fromReal.
    round_ = mode_ == Mode::Scaled;
    // narrow_ lets the kernels form stored + minimum in 32-bit arithmetic, which is exact when
    // both bounds fit int32.
    narrow_ = field.type != NodeType::Float && fitsInt32(field.minimum) && fitsInt32(field.maximum);
    checkConversion(buffer);
    chooseDecoder(buffer.type());
    const bool sameReals = (mode_ == Mode::Double && buffer.type() == BufferType::Double) ||
                           (mode_ == Mode::Single && buffer.type() == BufferType::Float);
    // A nonzero straightWord_ lets readStraight copy packed reals from the file straight into the
    // buffer.
    if (sameReals && stride_ == buffer.elementSize()) straightWord_ = stride_;
    inPlace_ = mode_ == Mode::Scaled && narrow_ && buffer.type() == BufferType::Double && stride_ == sizeof(double) &&
               unpacker_.scalesInOnePass();
}

void FieldChannel::checkConversion(const SourceDestBuffer& buffer) const {
    const bool floating = buffer.isFloating();
    const bool integerSource = mode_ == Mode::Integer;
    // Integers into a floating buffer, or reals and scaled values into an integer buffer, both
    // need the buffer's convert switch.
    const bool needsConversion = (integerSource && floating) || (!integerSource && !floating);
    if (needsConversion && !buffer.convert())
        fail(ErrorCode::ConversionRequired, std::string(floating ? "integer values into a floating-point buffer"
                                                                 : "floating-point values into an integer buffer") +
                                                " need the conversion switch");
}

void FieldChannel::chooseDecoder(BufferType type) {
    // The decoder is chosen once here, so decoding does not switch on the buffer type for each
    // run.
    switch (type) {
        case BufferType::Int8: decoder_ = &FieldChannel::decodeAs<std::int8_t>; break;
        case BufferType::UInt8: decoder_ = &FieldChannel::decodeAs<std::uint8_t>; break;
        case BufferType::Int16: decoder_ = &FieldChannel::decodeAs<std::int16_t>; break;
        case BufferType::UInt16: decoder_ = &FieldChannel::decodeAs<std::uint16_t>; break;
        case BufferType::Int32: decoder_ = &FieldChannel::decodeAs<std::int32_t>; break;
        case BufferType::UInt32: decoder_ = &FieldChannel::decodeAs<std::uint32_t>; break;
        case BufferType::Int64: decoder_ = &FieldChannel::decodeAs<std::int64_t>; break;
        case BufferType::UInt64: decoder_ = &FieldChannel::decodeAs<std::uint64_t>; break;
        case BufferType::Float: decoder_ = &FieldChannel::decodeAs<float>; break;
        case BufferType::Double: decoder_ = &FieldChannel::decodeAs<double>; break;
    }
}

template <typename Out>
void FieldChannel::decodeAs(unsigned char* out, std::size_t count) {
    if constexpr (std::is_same_v<Out, double>) {
        if (inPlace_) return decodeInPlace(out, count);
    }
    while (count > 0) {
        // available counts only values whose bits lie wholly in the held bytes. With none, the
        // channel first tries a straight copy and otherwise refills, which joins any value split
        // at the end.
        const std::size_t ready = available();
        if (ready == 0) {
            if (const std::size_t n = readStraight(out, count); n > 0) {
                out += n * stride_;
                valuesDecoded_ += n;
                count -= n;
            } else {
                refill();
            }
            continue;
        }
        const std::size_t n = std::min(ready, count);
        decodeRun<Out>(out, n);
        out += n * stride_;
        // For byte-multiple widths this keeps bitPosition_ on a byte boundary, which decodeRun
        // relies on.
        bitPosition_ += static_cast<std::uint64_t>(n) * bits_;
        valuesDecoded_ += n;
        count -= n;
    }
}

template <typename Out>
void FieldChannel::decodeRun(unsigned char* out, std::size_t n) const {
    // Floats and whole words at a byte boundary (such a stream never leaves one) are
    // converted from the stream bytes as they lie.
    const unsigned char* words = bytes_.data() + (bitPosition_ >> 3);
    if (mode_ == Mode::Single) return convertReals<Out, float>(words, n, out);
    if (mode_ == Mode::Double) return convertReals<Out, double>(words, n, out);
    switch (bits_) {
        case 8: return convertIntegers<Out, std::uint8_t>(words, n, out);
        case 16: return convertIntegers<Out, std::uint16_t>(words, n, out);
        case 32: return convertIntegers<Out, std::uint32_t>(words, n, out);
        case 64: return convertIntegers<Out, std::uint64_t>(words, n, out);
        default:
            // Odd widths are unpacked into 32-bit words when they fit, else into 64-bit words.
            if (bits_ < 32)
                unpackAndConvert<Out, std::uint32_t>(out, n);
            else
                unpackAndConvert<Out, std::uint64_t>(out, n);
    }
}

template <typename Out, typename Word>
void FieldChannel::unpackAndConvert(unsigned char* out, std::size_t n) const {
    if constexpr (std::is_same_v<Out, double> && std::is_same_v<Word, std::uint32_t>) {
        // Scaled coordinates into a block of doubles, the common case, in one pass; a
        // value beyond the range is found and reported by the pass below.
        if (mode_ == Mode::Scaled && narrow_ && stride_ == sizeof(double) && unpacker_.scalesInOnePass()) {
            // The one-pass path returns the largest stored value it met. Any value above range_
            // sends it on to the chunked pass below, which converts again and throws at the first
            // bad value.
            const BitUnpacker::Scaling scaling{static_cast<std::uint32_t>(minimum_), scale_, offset_};
            if (unpacker_.unpackScaled(bytes_.data() + (bitPosition_ >> 3), static_cast<unsigned>(bitPosition_ & 7), n,
                                       scaling, out) <= range_)
                return;
        }
    }
    // Unpacking kChunk words at a time keeps this stack array small.
    Word words[kChunk];
    std::uint64_t position = bitPosition_;
    while (n > 0) {
        const std::size_t chunk = std::min(n, kChunk);
        unpacker_.unpack(bytes_.data() + (position >> 3), static_cast<unsigned>(position & 7), chunk, words);
        convertIntegers<Out, Word>(reinterpret_cast<const unsigned char*>(words), chunk, out);
        position += static_cast<std::uint64_t>(chunk) * bits_;
        out += chunk * stride_;
        n -= chunk;
    }
}

template <typename Out, typename Word>
void FieldChannel::convertIntegers(const unsigned char* words, std::size_t n, unsigned char* out) const {
    if (mode_ == Mode::Scaled) return convertScaled<Out, Word>(words, n, out);
    // A buffer type that the declared range does not fit is checked value by value.
    const bool typeChecked =
        !std::is_floating_point_v<Out> &&
        !(integerFits<Out>(minimum_) &&
          integerFits<Out>(static_cast<std::int64_t>(static_cast<std::uint64_t>(minimum_) + range_)));
    if (typeChecked) {
        convertLoop<Out, Word, false>(words, n, out, stride_, [this](Word raw) { return fromInteger<Out>(raw); });
        return;
    }
#if defined(__x86_64__)
    if constexpr (std::is_integral_v<Out> && sizeof(Out) == sizeof(std::int64_t) && sizeof(Word) <= 2) {
        // range_ >= mask_ means every stored value of this width is in range, so this path needs
        // no check.
        if (range_ >= mask_ && stride_ == sizeof(Out) && vectorKernels_ && VectorKernels::wideAvailable())
            return widenToInt64Avx512<Word>(words, n, out, static_cast<std::uint64_t>(minimum_));
    }
#endif
    // Raw integer first, in integer arithmetic: stored + minimum. Into 64-bit integers the
    // sum is formed in 64 bits at once: the same for every stored value in the range, and
    // the others are refused after the loop.
    if (narrow_ && !(std::is_integral_v<Out> && sizeof(Out) == sizeof(std::int64_t))) {
        const auto minimum = static_cast<std::uint32_t>(minimum_);
        return convertChecked<Out, Word>(words, n, out, [minimum](Word raw) {
            // The sum wraps in 32 bits: with minimum -100 and stored 150, 4294967196 + 150 wraps
            // to 50, which reads as int32 50.
            return static_cast<Out>(static_cast<std::int32_t>(static_cast<std::uint32_t>(raw) + minimum));
        });
    }
    const auto minimum = static_cast<std::uint64_t>(minimum_);
    convertChecked<Out, Word>(
        words, n, out, [minimum](Word raw) { return static_cast<Out>(static_cast<std::int64_t>(raw + minimum)); });
}

template <typename Out, typename Word>
void FieldChannel::convertScaled(const unsigned char* words, std::size_t n, unsigned char* out) const {
    if constexpr (std::is_floating_point_v<Out>) {
        const double scale = scale_, offset = offset_;
        if (narrow_) {
            const auto minimum = static_cast<std::uint32_t>(minimum_);
            return convertChecked<Out, Word>(words, n, out, [minimum, scale, offset](Word raw) {
                const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw) + minimum);
                return static_cast<Out>(static_cast<double>(value) * scale + offset);
            });
        }
        const auto minimum = static_cast<std::uint64_t>(minimum_);
        convertChecked<Out, Word>(words, n, out, [minimum, scale, offset](Word raw) {
            const auto value = static_cast<std::int64_t>(raw + minimum);
            return static_cast<Out>(static_cast<double>(value) * scale + offset);
        });
    } else {
        convertLoop<Out, Word, false>(words, n, out, stride_, [this](Word raw) {
            // Integer buffers range-check each raw word here because this path does not go through
            // convertChecked.
            if (raw > range_) outOfBounds(raw);
            const auto value = static_cast<std::int64_t>(raw + static_cast<std::uint64_t>(minimum_));
            return fromReal<Out>(static_cast<double>(value) * scale_ + offset_);
        });
    }
}

template <typename Out, typename Word>
void FieldChannel::convertReals(const unsigned char* words, std::size_t n, unsigned char* out) const {
    if constexpr (std::is_same_v<Out, Word>) {
        if (stride_ == sizeof(Out)) {
            // The stored words are the values: one copy of the whole run.
            std::memcpy(out, words, n * sizeof(Out));
            return;
        }
    }
    if constexpr (std::is_floating_point_v<Out>) {
        convertWide<Out, Word, false>(words, n, out, [](Word word) { return static_cast<Out>(word); });
    } else {
        convertLoop<Out, Word, false>(words, n, out, stride_,
                                      [this](Word word) { return fromReal<Out>(static_cast<double>(word)); });
    }
}

template <typename Out, typename Word, typename Produce>
void FieldChannel::convertChecked(const unsigned char* words, std::size_t n, unsigned char* out,
                                  Produce produce) const {
    // Where every stored value of the width lies in the range, none needs looking at.
    if (range_ >= mask_) {
        convertWide<Out, Word, false>(words, n, out, produce);
        return;
    }
    // The tracked largest word tells, after a fast loop, whether any value was out of range.
    if (convertWide<Out, Word, true>(words, n, out, produce) <= range_) return;
    // Values beyond the range were converted too; the first of them is reported.
    for (std::size_t i = 0;; ++i)
        if (const Word raw = loadWord<Word>(words + i * sizeof(Word)); raw > range_) outOfBounds(raw);
}

template <typename Out, typename Word, bool Track, typename Produce>
Word FieldChannel::convertWide(const unsigned char* words, std::size_t n, unsigned char* out, Produce produce) const {
#if defined(__x86_64__)
    // AVX-512 is preferred, then AVX2; both run the same convertLoop body compiled for those
    // targets.
    if (vectorKernels_ && VectorKernels::wideAvailable())
        return convertLoopAvx512<Out, Word, Track>(words, n, out, stride_, produce);
    if (vectorKernels_) return convertLoopAvx2<Out, Word, Track>(words, n, out, stride_, produce);
#endif
    return convertLoop<Out, Word, Track>(words, n, out, stride_, produce);
}

template <typename Out>
Out FieldChannel::fromInteger(std::uint64_t raw) const {
    if (raw > range_) outOfBounds(raw);
    // Raw integer first, in integer arithmetic: stored + minimum.
    const auto value = static_cast<std::int64_t>(raw + static_cast<std::uint64_t>(minimum_));
    if constexpr (std::is_floating_point_v<Out>) {
        return static_cast<Out>(value);
    } else {
        if (!integerFits<Out>(value))
            fail(ErrorCode::ValueNotRepresentable, std::to_string(value) + " does not fit the buffer type");
        return static_cast<Out>(value);
    }
}

template <typename Out>
Out FieldChannel::fromReal(double value) const {
    if constexpr (std::is_floating_point_v<Out>) {
        return static_cast<Out>(value);
    } else {
        // A Float is range-checked as it stands and then truncated by the cast.
        const double checked = round_ ? std::floor(value + 0.5) : value;
        if (!realFits<Out>(checked))
            fail(ErrorCode::ValueNotRepresentable, std::to_string(value) + " does not fit the buffer type");
        return static_cast<Out>(checked);
    }
}

void FieldChannel::decodeInPlace(unsigned char* out, std::size_t count) {
    const BitUnpacker::Scaling scaling{static_cast<std::uint32_t>(minimum_), scale_, offset_};
    // The layout gives the payload size and the page size minus it, so the unpacker can step
    // across page boundaries inside a view.
    const BitUnpacker::Pages layout{0, PagedFile::kPayloadSize, PagedFile::kPageSize - PagedFile::kPayloadSize};
    while (count > 0) {
        while (bufferRemaining_ == 0) bufferRemaining_ = nextBufferLength();
        const PagedFile::View view = file_.viewLogical(bufferOffset_, bufferRemaining_);
        // These are the values whose bits lie wholly in the view. For example, 10 bytes at bit
        // offset 3 with width 18 give (80-3)/18 = 4.
        const std::size_t n = std::min<std::size_t>(count, (view.size * 8 - bitPosition_) / bits_);
        // No whole value fits, so the next one crosses into the next buffer and is joined byte by
        // byte.
        if (n == 0) {
            decodeJoined(out, scaling);
            out += sizeof(double);
            ++valuesDecoded_;
            --count;
            continue;
        }
        BitUnpacker::Pages pages = layout;
        pages.room = view.room;
        if (unpacker_.unpackScaledPages(view.bytes, static_cast<unsigned>(bitPosition_), n, pages, scaling, out) >
            range_)
            reportAboveRange(n);
        const std::uint64_t end = bitPosition_ + static_cast<std::uint64_t>(n) * bits_;
        bufferOffset_ += end / 8;
        bufferRemaining_ = static_cast<std::uint16_t>(bufferRemaining_ - end / 8);
        // The byte holding end's leftover bits is read again with the next view. In the example,
        // end = 3 + 4*18 = 75 advances 9 bytes and leaves bit offset 3.
        bitPosition_ = end % 8;
        out += n * sizeof(double);
        valuesDecoded_ += n;
        count -= n;
    }
}

void FieldChannel::decodeJoined(unsigned char* out, const BitUnpacker::Scaling& scaling) {
    const std::uint64_t end = bitPosition_ + bits_;
    // For example, bit offset 5 with width 18 ends at bit 23, which needs 3 bytes, possibly from
    // several packets.
    const auto need = static_cast<std::size_t>((end + 7) / 8);
    for (std::size_t got = 0; got < need;) {
        while (bufferRemaining_ == 0) bufferRemaining_ = nextBufferLength();
        const std::size_t take = std::min<std::size_t>(need - got, bufferRemaining_);
        file_.readLogical(bufferOffset_, bytes_.data() + got, take);
        bufferOffset_ += take;
        bufferRemaining_ = static_cast<std::uint16_t>(bufferRemaining_ - take);
        got += take;
    }
    const std::uint32_t raw =
        unpacker_.unpackScaled(bytes_.data(), static_cast<unsigned>(bitPosition_), 1, scaling, out);
    if (raw > range_) outOfBounds(raw);
    bitPosition_ = end % 8;
    // The last byte taken holds the first bits of the next value.
    if (bitPosition_ != 0) {
        // Stepping back one byte lets the next read start at the partly used byte.
        --bufferOffset_;
        ++bufferRemaining_;
    }
}

void FieldChannel::reportAboveRange(std::size_t count) {
    // This rereads the run just unpacked in place and scans it for the first word above range_.
    // The closing fail runs only if that scan finds none.
    const auto length = static_cast<std::size_t>((bitPosition_ + static_cast<std::uint64_t>(count) * bits_ + 7) / 8);
    bytes_.resize(std::max(bytes_.size(), length + kTailBytes));
    file_.readLogical(bufferOffset_, bytes_.data(), length);
    std::uint32_t words[kChunk];
    for (std::uint64_t bit = bitPosition_; count > 0;) {
        const std::size_t chunk = std::min(count, kChunk);
        unpacker_.unpack(bytes_.data() + (bit >> 3), static_cast<unsigned>(bit & 7), chunk, words);
        for (std::size_t i = 0; i < chunk; ++i)
            if (words[i] > range_) outOfBounds(words[i]);
        bit += static_cast<std::uint64_t>(chunk) * bits_;
        count -= chunk;
    }
    fail(ErrorCode::ValueNotRepresentable, "a stored value lies above the declared range");
}

std::size_t FieldChannel::available() const {
    // A zero-width field takes no bytes, so any count of values is ready.
    if (bits_ == 0) return std::numeric_limits<std::size_t>::max();
    // After a seek the first bits to skip lie in bytes not yet taken.
    const std::uint64_t held = std::uint64_t{validBytes_} * 8;
    // After a seek bitPosition_ can exceed the held bits, which are none, and the result is 0
    // rather than a wrapped count.
    return held > bitPosition_ ? static_cast<std::size_t>((held - bitPosition_) / bits_) : 0;
}

std::size_t FieldChannel::readStraight(unsigned char* out, std::size_t count) {
    // The first bytes of a value split between packets are held: refill joins it.
    if (straightWord_ == 0 || bitPosition_ != std::uint64_t{validBytes_} * 8) return 0;
    while (bufferRemaining_ == 0) bufferRemaining_ = nextBufferLength();
    // n is 0 when less than one word is left in this stream buffer. decodeAs then refills, which
    // joins the split word.
    const std::size_t n = std::min<std::size_t>(count, bufferRemaining_ / straightWord_);
    if (n == 0) return 0;
    file_.readLogical(bufferOffset_, out, n * straightWord_);
    bufferOffset_ += n * straightWord_;
    bufferRemaining_ = static_cast<std::uint16_t>(bufferRemaining_ - n * straightWord_);
    // The copied bytes bypass bytes_, so the held bytes are empty afterwards.
    validBytes_ = 0;
    bitPosition_ = 0;
    return n;
}

void FieldChannel::refill() {
    // The byte holding bitPosition_ and every unread byte after it move to the front, which keeps
    // a value split across packets whole.
    const std::size_t keepFrom = static_cast<std::size_t>(bitPosition_ >> 3);
    const std::size_t keep = validBytes_ - keepFrom;
    std::memmove(bytes_.data(), bytes_.data() + keepFrom, keep);
    bitPosition_ &= 7;
    while (bufferRemaining_ == 0) bufferRemaining_ = nextBufferLength();
    const std::size_t length = std::min<std::size_t>(bufferRemaining_, kRefillBytes);
    if (bytes_.size() < keep + length + kTailBytes) bytes_.resize(keep + length + kTailBytes);
    file_.readLogical(bufferOffset_, bytes_.data() + keep, length);
    bufferOffset_ += length;
    bufferRemaining_ -= length;
    validBytes_ = keep + length;
    // These zeros past the valid bytes are what the unpacker reads beyond the last value.
    std::memset(bytes_.data() + validBytes_, 0, kTailBytes);
}

std::uint16_t FieldChannel::nextBufferLength() {
    const auto where = [this] { return field_->path(); };
    for (;;) {
        // A cursor at the section end, or fewer than four bytes before it, counts as the stream
        // running out.
        if (packet_ >= stream_.sectionEnd || stream_.sectionEnd - packet_ < 4)
            fail(ErrorCode::BadPacket, "the section ends after " + std::to_string(valuesDecoded_) + " values");
        const PacketHeader& header = packets_.at(file_, packet_, stream_.sectionEnd, stream_.count, where);
        packet_ += header.length;
        if (!header.isData) continue;
        std::uint64_t before = 0;
        // This stream's bytes follow those of the earlier streams. For example, lengths {100, 40,
        // 60} put stream 2 at 140 bytes after streamsStart.
        for (std::size_t i = 0; i < stream_.index; ++i) before += header.lengths[i];
        bufferOffset_ = header.streamsStart + before;
        return header.lengths[stream_.index];
    }
}

void FieldChannel::seek(const PacketIndex& index, std::uint64_t record) {
    validBytes_ = 0;
    bufferRemaining_ = 0;
    bitPosition_ = 0;
    valuesDecoded_ = record;
    if (bits_ == 0) return;
    // For example, record 5 at width 12 is bit 60: byte 7, bit offset 4.
    const std::uint64_t bit = record * bits_;
    PacketIndex::Place place;
    if (!index.locate(stream_.index, bit >> 3, place)) {
        // The stream holds no more: the next value finds the section's end.
        valuesDecoded_ = index.bytes(stream_.index) * 8 / bits_;
        packet_ = stream_.sectionEnd;
        return;
    }
    // The located packet is checked before its bytes are read, and packet_ then points past it for
    // the next buffer.
    file_.verifyLogical(place.packetStart, place.packetLength);
    packet_ = place.packetStart + place.packetLength;
    bufferOffset_ = place.offset;
    bufferRemaining_ = place.remaining;
    bitPosition_ = bit & 7;
}

void FieldChannel::fail(ErrorCode code, const std::string& what) const {
    // Every error names the field's path, so a failure can be traced to its field.
    throw E57Exception(code, field_->path() + ": " + what);
}

void FieldChannel::outOfBounds(std::uint64_t raw) const {
    fail(ErrorCode::ValueNotRepresentable,
         "stored value " + std::to_string(raw) + " lies above the declared range of " + std::to_string(range_));
}

}  // namespace e57
