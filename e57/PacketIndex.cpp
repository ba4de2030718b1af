#include "e57/PacketIndex.hpp"

#include "e57/PacketHeader.hpp"

namespace e57 {

void PacketIndex::add(const PacketHeader& packet) {
    packets_.push_back({packet.start, packet.length});
    auto offset = static_cast<std::uint32_t>(packet.streamsStart - packet.start);
    for (std::size_t field = 0; field < fieldCount_; ++field) {
        const std::uint16_t length = packet.lengths[field];
        buffers_.push_back({bytes_[field], offset, length});
        bytes_[field] += length;
        offset += length;
    }
}

bool PacketIndex::locate(std::size_t field, std::uint64_t byte, Place& place) const {
    if (field >= fieldCount_ || byte >= bytes_[field]) return false;
    // The last packet whose bytes of the field start at or before the byte holds it:
    // a packet without any comes before one that starts at the same byte.
    std::size_t low = 0, high = packets_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (bufferOf(middle, field).before <= byte)
            low = middle + 1;
        else
            high = middle;
    }
    const Packet& packet = packets_[low - 1];
    const Buffer& buffer = bufferOf(low - 1, field);
    const std::uint64_t into = byte - buffer.before;
    place.offset = packet.start + buffer.offset + into;
    place.remaining = static_cast<std::uint16_t>(buffer.length - into);
    place.packetStart = packet.start;
    place.packetLength = packet.length;
    return true;
}

}  // namespace e57
