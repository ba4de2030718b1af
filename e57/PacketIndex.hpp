#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace e57 {

struct PacketHeader;

// Where each field's bytes lie in the data packets of one compressed vector, so that
// a reader can start at any record: taken from the packets' headers alone.
class PacketIndex {
public:
    // Where a field's stream goes on from one of its bytes.
    struct Place {
        std::uint64_t offset = 0;     // the byte, as a logical offset
        std::uint16_t remaining = 0;  // bytes of the field's buffer in the packet from there on
        std::uint64_t packetStart = 0;
        std::uint64_t packetLength = 0;
    };

    explicit PacketIndex(std::size_t fieldCount) : fieldCount_(fieldCount), bytes_(fieldCount, 0) {}

    void add(const PacketHeader& packet);
    std::size_t fieldCount() const { return fieldCount_; }
    // The bytes of the field's stream in the indexed packets.
    std::uint64_t bytes(std::size_t field) const { return bytes_[field]; }
    // The place of the field's byte of its stream; false when the indexed packets hold
    // fewer bytes of it.
    bool locate(std::size_t field, std::uint64_t byte, Place& place) const;

private:
    struct Packet {
        std::uint64_t start;
        std::uint64_t length;
    };
    // By packet, then field.
    struct Buffer {
        std::uint64_t before;  // the field's bytes in the earlier packets
        std::uint32_t offset;  // from the packet's start
        std::uint16_t length;
    };

    const Buffer& bufferOf(std::size_t packet, std::size_t field) const {
        return buffers_[packet * fieldCount_ + field];
    }

    std::size_t fieldCount_;
    std::vector<Packet> packets_;
    std::vector<Buffer> buffers_;
    std::vector<std::uint64_t> bytes_;
};

}  // namespace e57
