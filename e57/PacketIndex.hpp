#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e57 {

class PagedFile;

// Where each field's bytes lie in the data packets of one compressed vector, so that
// a reader can start at any record: taken from the packets' headers alone, on a
// thread of its own, while readers already read. A reader that needs a place not yet
// taken waits for it.
class PacketIndex {
public:
    // Where a field's stream goes on from one of its bytes.
    struct Place {
        std::uint64_t offset = 0;     // the byte, as a logical offset
        std::uint16_t remaining = 0;  // bytes of the field's buffer in the packet from there on
        std::uint64_t packetStart = 0;
        std::uint64_t packetLength = 0;
    };

    // Takes the packets of the section from dataStart on until each field has its
    // needed bytes, through a file handle of its own. where names the node in errors.
    PacketIndex(std::shared_ptr<PagedFile> file, std::uint64_t dataStart, std::uint64_t sectionEnd,
                std::vector<std::uint64_t> neededBytes, std::string where);
    // An index of no packets, for a node without a section.
    explicit PacketIndex(std::size_t fieldCount);
    // Stops taking packets.
    ~PacketIndex();
    PacketIndex(const PacketIndex&) = delete;
    PacketIndex& operator=(const PacketIndex&) = delete;

    std::size_t fieldCount() const { return fieldCount_; }
    // The place of the field's byte of its stream, once it is taken; false when the
    // section holds fewer bytes of the field. A broken packet before the byte is
    // reported here.
    bool locate(std::size_t field, std::uint64_t byte, Place& place) const;
    // The field's bytes in the section, once every packet is taken.
    std::uint64_t bytes(std::size_t field) const;

private:
    static constexpr std::size_t kPacketsHandedOver = 32;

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

    void take(std::uint64_t dataStart, std::uint64_t sectionEnd, const std::vector<std::uint64_t>& neededBytes);
    const Buffer& bufferOf(std::size_t packet, std::size_t field) const {
        return buffers_[packet * fieldCount_ + field];
    }
    // Waits, under the lock, until the byte is taken or every packet is.
    void awaitByte(std::unique_lock<std::mutex>& lock, std::size_t field, std::uint64_t byte) const;

    const std::size_t fieldCount_;
    const std::shared_ptr<PagedFile> file_;
    const std::string where_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Packet> packets_;
    std::vector<Buffer> buffers_;
    std::vector<std::uint64_t> bytes_;
    bool complete_ = false;
    std::exception_ptr failure_;
    std::atomic<bool> stopping_{false};
    // Last: it ends before the rest goes.
    std::thread taker_;
};

}  // namespace e57
