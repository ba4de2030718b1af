/*
 * Walks an E57 file from its root and reads what each node holds: each integer, scaled integer,
 * float and string value, up to the first 4096 bytes of each blob, and the records of each
 * compressed vector. visit chooses the read by node type. For structures and vectors it recurses
 * through visitChildren. It hands compressed vectors to readPoints, which binds every numeric
 * field of the prototype as doubles, reads in order and then reads once more after a seek through
 * the packet index. The records read in order, summed over all compressed vectors, are what
 * readEverything returns after it closes the file.
 */
#include "ReadEverything.hpp"

#include <algorithm>
#include <vector>

#include "e57/BlobNode.hpp"
#include "e57/CompressedVectorNode.hpp"
#include "e57/FloatNode.hpp"
#include "e57/ImageFile.hpp"
#include "e57/IntegerNode.hpp"
#include "e57/ScaledIntegerNode.hpp"
#include "e57/StringNode.hpp"
#include "e57/VectorNode.hpp"

namespace e57test
{
namespace
{

// Capacity of each field's buffer, so each read call gives at most this many records.
constexpr std::size_t kBlock = 512;
// Prototypes of constant fields only may claim any record count; stop somewhere.
constexpr std::uint64_t kMaxRecords = 1u << 22;

// Fields in nested structures are named by their path with "/" between levels: a child "x" of a
// structure "a" becomes "a/x". Strings and vectors are left out, so no buffer is bound for them.
void collectFields(const e57::StructureNode& prototype, const std::string& prefix, std::vector<std::string>& names)
{
    for (std::int64_t i = 0; i < prototype.childCount(); ++i)
    {
        const e57::Node field = prototype.get(i);
        const std::string name = prefix + field.elementName();
        if (field.is(e57::NodeType::Structure))
            collectFields(e57::StructureNode(field), name + "/", names);
        else if (!field.is(e57::NodeType::String) && !field.is(e57::NodeType::Vector))
            names.push_back(name);
    }
}

std::uint64_t readPoints(const e57::ImageFile& file, const e57::CompressedVectorNode& points)
{
    std::vector<std::string> names;
    collectFields(points.prototype(), "", names);
    // With no numeric field there is nothing to bind, and the compressed vector counts as zero
    // records.
    if (names.empty()) return 0;
    std::vector<std::vector<double>> storage(names.size(), std::vector<double>(kBlock));
    std::vector<e57::SourceDestBuffer> buffers;
    for (std::size_t i = 0; i < names.size(); ++i) buffers.emplace_back(file, names[i], storage[i].data(), kBlock, true, true);
    e57::CompressedVectorReader reader = points.reader(buffers);
    std::uint64_t total = 0;
    // Stops at the first read that gives nothing, or once the total reaches kMaxRecords; a capped
    // total is also what the seek below halves.
    while (total < kMaxRecords)
    {
        const std::size_t count = reader.read();
        if (count == 0) break;
        total += count;
    }
    reader.close();
    // Once more from the middle, through the packet index, as the import's threads read.
    e57::CompressedVectorReader seeking = points.reader(buffers, points.packetIndex());
    // The seek target is half the records read in order, e.g. 1000 records seeks to record 500;
    // the records read after the seek are not added to the total.
    seeking.seek(total / 2);
    seeking.read();
    seeking.close();
    return total;
}

std::uint64_t visit(const e57::ImageFile& file, const e57::Node& node);

std::uint64_t visitChildren(const e57::ImageFile& file, const e57::ContainerNode& container)
{
    std::uint64_t total = 0;
    for (std::int64_t i = 0; i < container.childCount(); ++i) total += visit(file, container.get(i));
    return total;
}

std::uint64_t visit(const e57::ImageFile& file, const e57::Node& node)
{
    switch (node.type())
    {
        case e57::NodeType::Structure: return visitChildren(file, e57::StructureNode(node));
        case e57::NodeType::Vector: return visitChildren(file, e57::VectorNode(node));
        case e57::NodeType::CompressedVector: return readPoints(file, e57::CompressedVectorNode(node));
        // Each value is fetched and thrown away; only an exception from the fetch reaches the
        // caller.
        case e57::NodeType::Integer: static_cast<void>(e57::IntegerNode(node).value()); break;
        case e57::NodeType::ScaledInteger: static_cast<void>(e57::ScaledIntegerNode(node).scaledValue()); break;
        case e57::NodeType::Float: static_cast<void>(e57::FloatNode(node).value()); break;
        case e57::NodeType::String: static_cast<void>(e57::StringNode(node).value()); break;
        case e57::NodeType::Blob:
        {
            const e57::BlobNode blob(node);
            // Reads at most the first 4096 bytes: a 10000-byte blob gives 4096, a 100-byte blob
            // all 100.
            std::vector<unsigned char> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(blob.byteCount(), 4096)));
            blob.read(bytes.data(), 0, bytes.size());
            break;
        }
    }
    return 0;
}

}  // namespace

std::uint64_t readEverything(const std::string& path, int checksumPercent)
{
    // Opened for reading with checksumPercent passed on as given.
    e57::ImageFile file(path, "r", checksumPercent);
    const std::uint64_t total = visit(file, file.root());
    file.close();
    return total;
}

}  // namespace e57test
