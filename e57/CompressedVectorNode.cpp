/*
 * Gives a compressed vector node's record count, prototype, packet index and readers, each built
 * from the node's element and the image that holds it. The one-argument reader passes no index,
 * and either reader form is only built once every buffer is found to belong to this node's image.
 */
#include "e57/CompressedVectorNode.hpp"

#include <limits>
#include <utility>

#include "e57/E57Exception.hpp"
#include "e57/Element.hpp"
#include "e57/ImageData.hpp"

namespace e57 {

std::int64_t CompressedVectorNode::childCount() const {
    const std::uint64_t count = element().count;
    // A count above the largest int64 throws rather than turning negative in the cast below.
    if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw E57Exception(ErrorCode::BadNode,
                           pathName() + ": record count " + std::to_string(count) + " is too large");
    return static_cast<std::int64_t>(count);
}

StructureNode CompressedVectorNode::prototype() const {
    const Element* found = element().child("prototype");
    if (!found) throw E57Exception(ErrorCode::BadNode, pathName() + " has no prototype");
    return StructureNode(wrap(found));
}

CompressedVectorReader CompressedVectorNode::reader(const std::vector<SourceDestBuffer>& buffers) const {
    return reader(buffers, nullptr);
}

std::shared_ptr<const PacketIndex> CompressedVectorNode::packetIndex() const {
    return CompressedVectorReader::indexOf(*image(), element());
}

CompressedVectorReader CompressedVectorNode::reader(const std::vector<SourceDestBuffer>& buffers,
                                                    std::shared_ptr<const PacketIndex> index) const {
    // Buffers are matched to the image by pointer, so a buffer from another open image of the same
    // file is still refused.
    for (const auto& buffer : buffers)
        if (buffer.image() != image().get())
            throw E57Exception(ErrorCode::BadBuffers, buffer.path() + ": the buffer was made for another image file");
    return CompressedVectorReader(image(), element(), buffers, std::move(index));
}

}  // namespace e57
