#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "e57/FieldChannel.hpp"
#include "e57/RecentPackets.hpp"
#include "e57/SourceDestBuffer.hpp"

namespace e57 {

class PacketIndex;
class PagedFile;
struct Element;
struct ImageData;

// Reads the records of a compressed vector block by block into the bound buffers.
// read() fills whole blocks (the buffers' capacity) except the last and returns 0
// at the end.
class CompressedVectorReader {
public:
    CompressedVectorReader(CompressedVectorReader&&) noexcept = default;
    CompressedVectorReader& operator=(CompressedVectorReader&&) noexcept = default;
    CompressedVectorReader(const CompressedVectorReader&) = delete;
    CompressedVectorReader& operator=(const CompressedVectorReader&) = delete;

    std::size_t read();
    // Reads at most count records into the buffers' slots from first on, so that
    // one binding can take many reads side by side; the records read.
    std::size_t read(std::size_t first, std::size_t count);
    // Goes to the record, which the next read starts with: only for a reader made with
    // the node's packet index.
    void seek(std::uint64_t record);
    void close();
    bool isOpen() const { return open_; }
    std::uint64_t recordCount() const { return recordCount_; }

private:
    friend class CompressedVectorNode;

    // With an index, the reader reads the file through a handle of its own, so that
    // readers of one node can read side by side on threads of their own.
    CompressedVectorReader(std::shared_ptr<const ImageData> image, const Element& node,
                           const std::vector<SourceDestBuffer>& buffers,
                           std::shared_ptr<const PacketIndex> index = nullptr);
    static std::shared_ptr<const PacketIndex> indexOf(const ImageData& image, const Element& node);
    void bind(const Element& node, const std::vector<SourceDestBuffer>& buffers);

    // The element tree stays while the channels point into it.
    std::shared_ptr<const ImageData> image_;
    std::shared_ptr<const PacketIndex> index_;
    std::shared_ptr<PagedFile> file_;
    // Apart from the reader, so that the channels keep it when the reader moves.
    std::unique_ptr<RecentPackets> packets_ = std::make_unique<RecentPackets>();
    std::vector<FieldChannel> channels_;
    std::uint64_t recordCount_;
    std::uint64_t recordsRead_ = 0;
    std::size_t capacity_ = 0;
    bool open_ = true;
};

}  // namespace e57
