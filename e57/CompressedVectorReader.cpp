/*
 * Reads the records of a compressed vector section into caller buffers. The prototype is flattened
 * into named leaf fields, each buffer binds one of them through a FieldChannel, and read decodes
 * every channel a slice of records at a time. indexOf builds a PacketIndex on a reopened handle
 * from the bytes each field needs; a reader given an index reopens the file as well and may seek.
 * A failure inside read or seek closes the reader, after which every read or seek throws.
 */
#include "e57/CompressedVectorReader.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "e57/CompressedVectorSection.hpp"
#include "e57/E57Exception.hpp"
#include "e57/Element.hpp"
#include "e57/ImageData.hpp"
#include "e57/PacketIndex.hpp"
#include "e57/PagedFile.hpp"

namespace e57 {
namespace {

using Leaf = std::pair<std::string, const Element*>;

// Records of every field taken in turn: large enough that each field's kernel runs long
// past its first and last values, small enough that the slice's output stays in the
// second-level cache.
constexpr std::size_t kSliceRecords = 4096;

// Depth first, in prototype order, so a leaf's place in the list is its stream index. Vector
// children are named by position and Structure children by name, joined with slashes: a field red
// at index 0 of a vector colors becomes "colors/0/red".
void collectLeaves(const Element& element, const std::string& prefix, std::vector<Leaf>& leaves) {
    for (std::size_t i = 0; i < element.children.size(); ++i) {
        const Element& child = *element.children[i];
        const std::string name = prefix + (element.type == NodeType::Vector ? std::to_string(i) : child.name);
        switch (child.type) {
            case NodeType::Structure:
            case NodeType::Vector: collectLeaves(child, name + "/", leaves); break;
            case NodeType::Integer:
            case NodeType::ScaledInteger:
            case NodeType::Float:
            case NodeType::String: leaves.emplace_back(name, &child); break;
            default:
                throw E57Exception(ErrorCode::BadNode, child.path() + ": a " + nodeTypeName(child.type) +
                                                           " cannot be a field of a prototype");
        }
    }
}

const Element& childOf(const Element& node, const char* name, NodeType type) {
    const Element* child = node.child(name);
    if (!child) throw E57Exception(ErrorCode::BadNode, node.path() + " has no " + name);
    if (child->type != type)
        throw E57Exception(ErrorCode::BadNode,
                           child->path() + " is a " + nodeTypeName(child->type) + ", not a " + nodeTypeName(type));
    return *child;
}

// A count that the section cannot hold would let a broken file spin the reader on.
// Every field counts at least one bit a record: constant fields take none, and a
// scan of them alone would otherwise claim any number of records.
void checkRecordCountFits(const Element& node, const std::vector<Leaf>& leaves, std::uint64_t sectionLength) {
    // Starting at 1 keeps the divisor nonzero when every field is constant or there are no fields;
    // a String field counts as 8 bits.
    unsigned widest = 1;
    std::string widestName = "of any field";
    for (const auto& leaf : leaves) {
        const unsigned bits = leaf.second->type == NodeType::String ? 8 : leaf.second->bitWidth();
        if (bits > widest) {
            widest = bits;
            widestName = "of field " + leaf.first;
        }
    }
    // For a section of 100 bytes whose widest field takes 32 bits, at most 100 * 8 / 32 = 25
    // records fit, so a count of 26 throws.
    if (node.count > sectionLength * 8 / widest)
        throw E57Exception(ErrorCode::BadSectionHeader, node.path() + ": " + std::to_string(node.count) + " records " +
                                                            widestName + " cannot fit a section of " +
                                                            std::to_string(sectionLength) + " bytes");
}

}  // namespace

CompressedVectorReader::CompressedVectorReader(std::shared_ptr<const ImageData> image, const Element& node,
                                               const std::vector<SourceDestBuffer>& buffers,
                                               std::shared_ptr<const PacketIndex> index)
    : image_(std::move(image)), index_(std::move(index)), file_(image_->file), recordCount_(node.count) {
    if (!file_->isOpen()) throw E57Exception(ErrorCode::FileClosed, node.path());
    // An indexed reader gets a handle of its own, so that its seeks and reads do not move another
    // reader's position.
    if (index_) file_ = file_->reopen();
    bind(node, buffers);
}

std::shared_ptr<const PacketIndex> CompressedVectorReader::indexOf(const ImageData& image, const Element& node) {
    PagedFile& file = *image.file;
    if (!file.isOpen()) throw E57Exception(ErrorCode::FileClosed, node.path());
    std::vector<Leaf> leaves;
    collectLeaves(childOf(node, "prototype", NodeType::Structure), "", leaves);
    // With no records and no section offset there is nothing to read, so the index only knows its
    // field count.
    if (node.count == 0 && node.fileOffset == 0) return std::make_shared<PacketIndex>(leaves.size());
    const CompressedVectorSection section(file, node);
    checkRecordCountFits(node, leaves, section.length());
    // The packets up to those that hold every field's last value; a String field's
    // values have no fixed width and are not looked for.
    std::vector<std::uint64_t> needed;
    for (const auto& leaf : leaves) {
        const unsigned bits = leaf.second->type == NodeType::String ? 0 : leaf.second->bitWidth();
        // Bytes up to a field's last value, rounded up: 1000 records of 12 bits need (12000 + 7) /
        // 8 = 1500 bytes; a String field needs none.
        needed.push_back((node.count * bits + 7) / 8);
    }
    return std::make_shared<PacketIndex>(file.reopen(), section.dataStart(), section.end(), std::move(needed),
                                         node.path());
}

void CompressedVectorReader::bind(const Element& node, const std::vector<SourceDestBuffer>& buffers) {
    if (buffers.empty()) throw E57Exception(ErrorCode::BadBuffers, node.path() + ": no buffers given");
    // The first buffer sets the capacity every other buffer must match, and a capacity of zero is
    // refused.
    capacity_ = buffers.front().capacity();
    std::set<std::string> bound;
    for (const auto& buffer : buffers) {
        if (buffer.capacity() != capacity_ || capacity_ == 0)
            throw E57Exception(ErrorCode::BadBuffers, node.path() + ": buffers must share one nonzero capacity");
        if (!buffer.data() || buffer.stride() < buffer.elementSize())
            throw E57Exception(ErrorCode::BadBuffers, buffer.path() + ": no memory or a stride below the value size");
        // The set refuses a second buffer for the same field path.
        if (!bound.insert(buffer.path()).second)
            throw E57Exception(ErrorCode::BadBuffers, buffer.path() + " is bound twice");
    }

    const Element& prototype = childOf(node, "prototype", NodeType::Structure);
    if (const Element* codecs = node.child("codecs"); codecs && !codecs->children.empty())
        throw E57Exception(ErrorCode::UnsupportedCodec, node.path() + ": only bit-packed fields are supported");
    std::vector<Leaf> leaves;
    collectLeaves(prototype, "", leaves);
    // An index built for a prototype with a different number of fields cannot be used to seek
    // here.
    if (index_ && index_->fieldCount() != leaves.size())
        throw E57Exception(ErrorCode::BadBuffers, node.path() + ": the packet index was made for another node");

    // A scan without points may have no section at all.
    FieldChannel::Stream stream{0, leaves.size(), 0, 0};
    // Without records or a section offset, the stream keeps its zero data start and section end.
    if (node.count > 0 || node.fileOffset != 0) {
        const CompressedVectorSection section(*file_, node);
        checkRecordCountFits(node, leaves, section.length());
        stream.dataStart = section.dataStart();
        stream.sectionEnd = section.end();
    }

    channels_.reserve(buffers.size());
    for (const auto& buffer : buffers) {
        const auto leaf = std::find_if(leaves.begin(), leaves.end(),
                                       [&](const Leaf& candidate) { return candidate.first == buffer.path(); });
        if (leaf == leaves.end())
            throw E57Exception(ErrorCode::PathUndefined, node.path() + ": the prototype has no field " + buffer.path());
        if (leaf->second->type == NodeType::String)
            throw E57Exception(ErrorCode::BadBuffers,
                               leaf->second->path() + ": a String field needs no numeric buffer");
        stream.index = static_cast<std::size_t>(leaf - leaves.begin());
        // The same stream is reused for every buffer, with only its index changed to the bound
        // field's place in the leaf list.
        channels_.emplace_back(*file_, *packets_, *leaf->second, stream, buffer);
    }
}

std::size_t CompressedVectorReader::read() { return read(0, capacity_); }

std::size_t CompressedVectorReader::read(std::size_t first, std::size_t limit) {
    if (!open_) throw E57Exception(ErrorCode::ReaderClosed, "read after close");
    // Tested as limit against capacity_ - first so the sum cannot overflow: with a capacity of
    // 100, first 90 and limit 20, 20 > 10 throws.
    if (first > capacity_ || limit > capacity_ - first)
        throw E57Exception(ErrorCode::BadBuffers, "a read of " + std::to_string(limit) + " records from slot " +
                                                      std::to_string(first) + " runs past the buffers' capacity of " +
                                                      std::to_string(capacity_));
    // Clipped to the records left: of 10 records with 8 read, a limit of 5 gives 2.
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(limit, recordCount_ - recordsRead_));
    if (count == 0) return 0;
    // A reader with a handle of its own stops reading when its image file is closed too.
    if (!image_->file->isOpen()) throw E57Exception(ErrorCode::FileClosed, "read after the image file was closed");
    try {
        // The fields are taken a slice of records at a time, so that they read from the
        // same few pages however large the caller's block is.
        for (std::size_t done = 0; done < count; done += kSliceRecords) {
            const std::size_t slice = std::min(kSliceRecords, count - done);
            // Each channel writes its slice into buffer slots first + done onward, so every field
            // of a slice is done before the next slice begins.
            for (auto& channel : channels_) channel.decode(first + done, slice);
        }
    } catch (...) {
        // The fields would no longer agree on the record they are at.
        close();
        throw;
    }
    // Only advanced once every channel has decoded the whole count.
    recordsRead_ += count;
    return count;
}

void CompressedVectorReader::seek(std::uint64_t record) {
    if (!open_) throw E57Exception(ErrorCode::ReaderClosed, "seek after close");
    if (!index_) throw E57Exception(ErrorCode::BadBuffers, "a seek needs a reader made with the packet index");
    // A seek to recordCount_ itself is allowed and leaves no records to read.
    if (record > recordCount_)
        throw E57Exception(ErrorCode::BadBuffers,
                           "a seek to record " + std::to_string(record) + " of " + std::to_string(recordCount_));
    try {
        for (auto& channel : channels_) channel.seek(*index_, record);
    } catch (...) {
        close();
        throw;
    }
    recordsRead_ = record;
}

void CompressedVectorReader::close() {
    // Clearing open_ makes any later read or seek throw, and releasing the channels frees their
    // buffers.
    open_ = false;
    channels_.clear();
    channels_.shrink_to_fit();
}

}  // namespace e57
