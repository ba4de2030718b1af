#include "e57/SpareWindowMemory.hpp"

namespace e57 {

std::shared_ptr<SpareWindowMemory> SpareWindowMemory::shared() {
    static const std::shared_ptr<SpareWindowMemory> spare = std::make_shared<SpareWindowMemory>();
    return spare;
}

std::unique_ptr<unsigned char[]> SpareWindowMemory::take(std::size_t size) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!blocks_.empty()) {
            auto block = std::move(blocks_.back());
            blocks_.pop_back();
            return block;
        }
    }
    return std::make_unique<unsigned char[]>(size);
}

void SpareWindowMemory::give(std::unique_ptr<unsigned char[]> block) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (blocks_.size() < kKept) blocks_.push_back(std::move(block));
}

}  // namespace e57
