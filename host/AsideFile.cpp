/*
 * Writes into a sibling file named after the process id, gathering appends into a 1 MB block, and
 * renames it over the target only in Place. A sibling that was never placed is deleted on
 * destruction.
 */
#include "AsideFile.hpp"

#include <unistd.h>

#include <cstdio>

namespace SimHost
{

AsideFile::AsideFile(const std::string& path)
    : path_(path), aside_(path + ".saving-" + std::to_string(::getpid())), out_(aside_, std::ios::binary | std::ios::trunc)
{}

AsideFile::~AsideFile()
{
    if (!placed_) std::remove(aside_.c_str());
}

void AsideFile::Flush()
{
    if (block_.size() >= BlockBytes) WriteBlock();
}

void AsideFile::Write(std::string_view text)
{
    // The block is written first so that the text lands after what was already appended.
    WriteBlock();
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool AsideFile::Place(std::string& error)
{
    WriteBlock();
    out_.close();
    if (!out_)
    {
        error = "cannot write " + path_;
        return false;
    }
    if (std::rename(aside_.c_str(), path_.c_str()) != 0)
    {
        error = "cannot replace " + path_;
        return false;
    }
    placed_ = true;
    return true;
}

void AsideFile::WriteBlock()
{
    out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    block_.clear();
}

}  // namespace SimHost
