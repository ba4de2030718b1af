/*
 * Refills the block from the reader once every character in it is used, recording the end, a
 * failure and its errno.
 */
#include "FileBlocks.hpp"

#include <cerrno>

namespace SimHost
{

bool FileBlocks::AtEnd()
{
    if (at_ < filled_) return false;
    if (ended_) return true;
    const std::optional<std::size_t> got = reader_.Read(block_.data(), block_.size());
    failed_ = !got;
    ended_ = !got || *got == 0;
    filled_ = got.value_or(0);
    at_ = 0;
    if (failed_) readError_ = errno;
    return ended_;
}

}  // namespace SimHost
