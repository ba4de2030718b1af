/*
 * Keeps window memory given back by closed files in a mutex-guarded list, oldest at the front, so
 * that take can hand out a block of the same size before it allocates fresh memory. give appends
 * at the back and, once kKept blocks are held, first drops the front one.
 */
#include "e57/SpareWindowMemory.hpp"

#include <algorithm>

namespace e57 {

std::shared_ptr<SpareWindowMemory> SpareWindowMemory::shared() {
    static const std::shared_ptr<SpareWindowMemory> spare = std::make_shared<SpareWindowMemory>();
    return spare;
}

std::unique_ptr<unsigned char[]> SpareWindowMemory::take(std::size_t size) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto kept =
            std::find_if(blocks_.rbegin(), blocks_.rend(), [size](const Block& block) { return block.size == size; });
        if (kept != blocks_.rend()) {
            auto bytes = std::move(kept->bytes);
            // std::next(kept).base() is the forward iterator to the same element the reverse
            // iterator points at.
            blocks_.erase(std::next(kept).base());
            return bytes;
        }
    }
    return std::make_unique<unsigned char[]>(size);
}

void SpareWindowMemory::give(std::unique_ptr<unsigned char[]> block, std::size_t size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (blocks_.size() == kKept) blocks_.erase(blocks_.begin());
    blocks_.push_back(Block{size, std::move(block)});
}

}  // namespace e57
