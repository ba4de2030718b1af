#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace e57 {

// The window memory of files closed before, for the next files opened: fresh memory
// costs a page fault at every first touch, and the import's reading threads open and
// close files side by side. Threads may take and give side by side.
class SpareWindowMemory {
public:
    // As many blocks as an import holds open at once: the scan and its reading threads.
    static constexpr std::size_t kKept = 6;

    // The one the process shares.
    static std::shared_ptr<SpareWindowMemory> shared();

    // A block of size bytes given before, or a new one.
    std::unique_ptr<unsigned char[]> take(std::size_t size);
    // Kept for the next take of its size; when kKept are kept, the one kept longest goes.
    void give(std::unique_ptr<unsigned char[]> block, std::size_t size);

private:
    struct Block {
        std::size_t size;
        std::unique_ptr<unsigned char[]> bytes;
    };

    std::mutex mutex_;
    std::vector<Block> blocks_;
};

}  // namespace e57
