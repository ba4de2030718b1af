#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "e57/PacketHeader.hpp"

namespace e57 {

class PagedFile;

// The headers of the packets a reader entered last, shared by its field channels:
// every field's stream passes through the same packets, so the first channel to enter
// one reads its header and checks its pages for all of them.
class RecentPackets {
public:
    // The header of the packet at start, read and its pages checked as the policy says
    // unless it is one of those kept. It must lie whole before sectionEnd and, as a
    // data packet, have a bytestream for each of fieldCount fields.
    const PacketHeader& at(PagedFile& file, std::uint64_t start, std::uint64_t sectionEnd, std::size_t fieldCount,
                           const PacketHeader::Where& where);

private:
    // Fields that end at different records in a packet can be a packet or two apart.
    static constexpr std::size_t kKept = 4;

    std::array<PacketHeader, kKept> headers_;
    std::array<bool, kKept> held_{};
    std::size_t next_ = 0;
};

}  // namespace e57
