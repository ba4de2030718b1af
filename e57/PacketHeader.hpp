#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e57 {

// One packet of a compressed vector's section, as its header gives it, checked
// against the section and the prototype's number of fields.
struct PacketHeader {
    // Reads logical bytes of the file.
    using Read = std::function<void(std::uint64_t logicalOffset, void* destination, std::size_t size)>;
    // Names the reader in an error; built only for one.
    using Where = std::function<std::string()>;

    std::uint64_t start = 0;
    std::uint64_t length = 0;
    bool isData = false;
    // A data packet's bytestreams: where the first starts, and each one's length.
    std::uint64_t streamsStart = 0;
    std::vector<std::uint16_t> lengths;

    // The type and length of the packet at start, which must lie whole in the section.
    void readStart(const Read& read, std::uint64_t packetStart, std::uint64_t sectionEnd, const Where& where);
    // The rest of the header, for every type: an index or empty packet has no streams;
    // a data packet must have one for each of the prototype's fields.
    void readRest(const Read& read, std::size_t fieldCount, const Where& where);

private:
    [[noreturn]] void fail(const Where& where, const std::string& what) const;

    unsigned char type_ = 0;
};

}  // namespace e57
