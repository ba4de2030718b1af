#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "e57/CompressedVectorReader.hpp"
#include "e57/Node.hpp"
#include "e57/SourceDestBuffer.hpp"
#include "e57/StructureNode.hpp"

namespace e57 {

class CompressedVectorNode : public Node {
public:
    explicit CompressedVectorNode(const Node& node) : Node(node, NodeType::CompressedVector) {}

    // The number of records.
    std::int64_t childCount() const;
    // The fields of one record, in bytestream order.
    StructureNode prototype() const;
    CompressedVectorReader reader(const std::vector<SourceDestBuffer>& buffers) const;
    // Where the records' fields lie in the file, for readers that start at any record:
    // read from the packets' headers alone, on a thread of its own, while such readers
    // already read.
    std::shared_ptr<const PacketIndex> packetIndex() const;
    // A reader that can seek to any record through the index, on a handle of the file
    // of its own: readers made so may read side by side on threads of their own.
    CompressedVectorReader reader(const std::vector<SourceDestBuffer>& buffers,
                                  std::shared_ptr<const PacketIndex> index) const;
};

}  // namespace e57
