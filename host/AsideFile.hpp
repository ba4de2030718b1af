#pragma once
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

namespace SimHost
{

// Writes beside a file, a block at a time, and puts it in place once whole, so
// that a failed save leaves the file before it as it was.
class AsideFile
{
public:
    explicit AsideFile(const std::string& path);
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;
    ~AsideFile();

    // The text to append to: written out by Flush once a block is full, and by Place.
    std::string& Block() { return block_; }
    void Flush();
    // Writes the block so far and then the text itself, without a copy of it.
    void Write(std::string_view text);
    // False, with the reason, when the file could not be written or put in place.
    bool Place(std::string& error);

private:
    static constexpr std::size_t BlockBytes = 1 << 20;

    void WriteBlock();

    std::string path_;
    std::string aside_;
    std::ofstream out_;
    std::string block_;
    bool placed_ = false;
};

}  // namespace SimHost
