#include "e57/RecentPackets.hpp"

#include "e57/PagedFile.hpp"

namespace e57 {

const PacketHeader& RecentPackets::at(PagedFile& file, std::uint64_t start, std::uint64_t sectionEnd,
                                      std::size_t fieldCount, const PacketHeader::Where& where) {
    for (std::size_t i = 0; i < kKept; ++i)
        if (held_[i] && headers_[i].start == start) return headers_[i];
    const std::size_t slot = next_;
    next_ = (next_ + 1) % kKept;
    // Not held while it is read: a packet that fails is read again by the next channel.
    held_[slot] = false;
    PacketHeader& header = headers_[slot];
    const auto read = [&file](std::uint64_t offset, void* destination, std::size_t size) {
        file.readLogical(offset, destination, size);
    };
    header.readStart(read, start, sectionEnd, where);
    // Every page of the packet is checked, also where only fields that no buffer takes
    // lie: at once, which is faster than page by page.
    file.verifyLogical(header.start, header.length);
    header.readRest(read, fieldCount, where);
    held_[slot] = true;
    return header;
}

}  // namespace e57
