/*
 * Reads and checks one packet header of a section in two steps: readStart takes the type and
 * length, and readRest, which relies on the start and type_ that readStart set, checks the rest
 * and loads a data packet's stream lengths. Every byte comes through the caller's Read, and every
 * fault throws BadPacket.
 */
#include "e57/PacketHeader.hpp"

#include <algorithm>

#include "e57/E57Exception.hpp"

namespace e57 {
namespace {

std::uint16_t loadU16(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }

}  // namespace

void PacketHeader::readStart(const Read& read, std::uint64_t packetStart, std::uint64_t sectionEnd,
                             const Where& where) {
    start = packetStart;
    unsigned char header[4];
    read(start, header, sizeof header);
    type_ = header[0];
    // The stored field is the length minus one, little-endian in bytes 2 and 3, so a length runs
    // from 1 to 65536 and a caller that steps by it always moves on.
    length = std::uint64_t{loadU16(header + 2)} + 1;
    if (length > sectionEnd - start) fail(where, "runs past the end of its section");
}

void PacketHeader::readRest(const Read& read, std::size_t fieldCount, const Where& where) {
    // Cleared first, so a packet that fails or has no streams keeps no lengths from the packet
    // before.
    isData = false;
    lengths.clear();
    switch (type_) {
        case 0:
            if (length < 16) fail(where, "is an index packet shorter than its header");
            return;
        case 2: return;
        case 1: break;
        default: fail(where, "has unknown type " + std::to_string(type_));
    }
    if (length < 6) fail(where, "is a data packet shorter than its header");
    unsigned char count[2];
    read(start + 4, count, sizeof count);
    const std::size_t streams = loadU16(count);
    if (streams != fieldCount)
        fail(where, "has " + std::to_string(streams) + " bytestreams, the prototype " + std::to_string(fieldCount) +
                        " fields");
    const std::uint64_t headerLength = 6 + 2 * std::uint64_t{streams};
    if (headerLength > length) fail(where, "has bytestream lengths that run past its end");
    lengths.resize(streams);
    std::uint64_t total = 0;
    unsigned char bytes[512];
    for (std::size_t first = 0; first < streams; first += 256) {
        const std::size_t chunk = std::min<std::size_t>(256, streams - first);
        read(start + 6 + 2 * first, bytes, 2 * chunk);
        for (std::size_t i = 0; i < chunk; ++i) {
            lengths[first + i] = loadU16(bytes + 2 * i);
            total += lengths[first + i];
        }
    }
    // With 3 streams of 100, 200 and 50 bytes, the header is 12 bytes and the packet needs a
    // length of at least 362.
    if (headerLength + total > length) fail(where, "has bytestreams that run past its end");
    streamsStart = start + headerLength;
    isData = true;
}

void PacketHeader::fail(const Where& where, const std::string& what) const {
    throw E57Exception(ErrorCode::BadPacket,
                       where() + ": packet at logical offset " + std::to_string(start) + " " + what);
}

}  // namespace e57
