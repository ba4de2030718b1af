#include "e57/PacketIndex.hpp"

#include <utility>

#include "e57/PacketHeader.hpp"
#include "e57/PagedFile.hpp"

namespace e57 {

PacketIndex::PacketIndex(std::size_t fieldCount) : fieldCount_(fieldCount), bytes_(fieldCount, 0), complete_(true) {}

PacketIndex::PacketIndex(std::shared_ptr<PagedFile> file, std::uint64_t dataStart, std::uint64_t sectionEnd,
                         std::vector<std::uint64_t> neededBytes, std::string where)
    : fieldCount_(neededBytes.size()), file_(std::move(file)), where_(std::move(where)), bytes_(fieldCount_, 0) {
    taker_ = std::thread([this, dataStart, sectionEnd, needed = std::move(neededBytes)] {
        std::exception_ptr failure;
        try {
            take(dataStart, sectionEnd, needed);
        } catch (...) {
            failure = std::current_exception();
        }
        // A file of many scans keeps an index for each: none keeps its handle.
        file_->close();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            complete_ = true;
            failure_ = failure;
        }
        changed_.notify_all();
    });
}

PacketIndex::~PacketIndex() {
    stopping_ = true;
    if (taker_.joinable()) taker_.join();
}

void PacketIndex::take(std::uint64_t dataStart, std::uint64_t sectionEnd,
                       const std::vector<std::uint64_t>& neededBytes) {
    const PagedFile& file = *file_;
    // A packet's header lies in one page or two: the page read last is kept.
    std::uint64_t pageHeld = UINT64_MAX;
    unsigned char page[PagedFile::kPageSize];
    // A page beyond the file is refused by the file itself.
    const auto read = [&](std::uint64_t offset, void* destination, std::size_t size) {
        auto* out = static_cast<unsigned char*>(destination);
        for (; size > 0; ++offset, --size) {
            if (offset / PagedFile::kPayloadSize != pageHeld) {
                pageHeld = offset / PagedFile::kPayloadSize;
                file.readPageDirect(pageHeld, page);
            }
            *out++ = page[offset % PagedFile::kPayloadSize];
        }
    };
    // The packets are handed to the readers a few at a time: waking them for every
    // packet would cost more than taking it.
    std::vector<std::uint64_t> taken(fieldCount_, 0);
    std::vector<Packet> packets;
    std::vector<Buffer> buffers;
    const auto handOver = [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            packets_.insert(packets_.end(), packets.begin(), packets.end());
            buffers_.insert(buffers_.end(), buffers.begin(), buffers.end());
            bytes_ = taken;
        }
        changed_.notify_all();
        packets.clear();
        buffers.clear();
    };
    const auto allTaken = [&] {
        for (std::size_t field = 0; field < fieldCount_; ++field)
            if (taken[field] < neededBytes[field]) return false;
        return true;
    };
    const auto where = [this] { return where_; };
    PacketHeader packet;
    try {
        for (std::uint64_t at = dataStart; !stopping_ && !allTaken() && sectionEnd - at >= 4; at += packet.length) {
            packet.readStart(read, at, sectionEnd, where);
            packet.readRest(read, fieldCount_, where);
            if (!packet.isData) continue;
            packets.push_back({packet.start, packet.length});
            auto offset = static_cast<std::uint32_t>(packet.streamsStart - packet.start);
            for (std::size_t field = 0; field < fieldCount_; ++field) {
                const std::uint16_t length = packet.lengths[field];
                buffers.push_back({taken[field], offset, length});
                taken[field] += length;
                offset += length;
            }
            if (packets.size() == kPacketsHandedOver) handOver();
        }
    } catch (...) {
        // The packets before a broken one stand.
        handOver();
        throw;
    }
    handOver();
}

void PacketIndex::awaitByte(std::unique_lock<std::mutex>& lock, std::size_t field, std::uint64_t byte) const {
    changed_.wait(lock, [&] { return complete_ || byte < bytes_[field]; });
    if (byte >= bytes_[field] && failure_) std::rethrow_exception(failure_);
}

bool PacketIndex::locate(std::size_t field, std::uint64_t byte, Place& place) const {
    if (field >= fieldCount_) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    awaitByte(lock, field, byte);
    if (byte >= bytes_[field]) return false;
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

std::uint64_t PacketIndex::bytes(std::size_t field) const {
    std::unique_lock<std::mutex> lock(mutex_);
    awaitByte(lock, field, UINT64_MAX);
    return bytes_[field];
}

}  // namespace e57
