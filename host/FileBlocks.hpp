#pragma once
#include <cstddef>
#include <iterator>
#include <vector>

#include "IO/RegularFileReader.hpp"

namespace SimHost
{

// A file read a block at a time, as the input of a parser that takes one
// character after the other: begin() and end() go over its characters.
class FileBlocks
{
public:
    class Iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        Iterator() = default;
        explicit Iterator(FileBlocks& blocks) : blocks_(&blocks) {}
        char operator*() const { return blocks_->block_[blocks_->at_]; }
        Iterator& operator++()
        {
            ++blocks_->at_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd(); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        bool AtEnd() const { return blocks_ == nullptr || blocks_->AtEnd(); }

        FileBlocks* blocks_ = nullptr;
    };

    explicit FileBlocks(IO::RegularFileReader& reader) : reader_(reader), block_(BlockBytes) {}

    Iterator begin() { return Iterator(*this); }
    Iterator end() { return Iterator(); }
    // A reading that failed ends the characters; the system's error number tells why.
    bool Failed() const { return failed_; }
    int ReadError() const { return readError_; }

private:
    static constexpr std::size_t BlockBytes = 1 << 20;

    bool AtEnd();

    IO::RegularFileReader& reader_;
    std::vector<char> block_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    int readError_ = 0;
};

}  // namespace SimHost
