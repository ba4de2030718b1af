#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "e57/SpareWindowMemory.hpp"

namespace e57 {

// Stored integers are little-endian and are copied straight into host integers.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the E57 reader needs a little-endian host");

// Read-only access to the 1024-byte checksummed pages of an E57 file, addressed by
// logical offset (checksums stripped). Pages are read in large windows, and each
// page's checksum is verified once, when it is first used, if the policy selects it;
// a page read again in a later window (a second pass over a scan) is not verified again.
class PagedFile {
public:
    static constexpr std::uint64_t kPageSize = 1024;
    static constexpr std::uint64_t kPayloadSize = 1020;

    // How the file is read, which sets the size of its windows: read on from start to
    // end, a large window saves system calls; a reader that seeks to a record would
    // read much of a large window that it never uses.
    enum class Access { Onward, Seeking };

    PagedFile(const std::string& path, int checksumPercent, Access access = Access::Onward);
    ~PagedFile();
    PagedFile(const PagedFile&) = delete;
    PagedFile& operator=(const PagedFile&) = delete;

    std::uint64_t physicalSize() const { return physicalSize_; }
    std::uint64_t logicalSize() const { return logicalSize_; }

    // Bytes at a physical offset, without any checksum test (the header must be
    // recognised before its page checksum means anything).
    void readUnchecked(std::uint64_t physicalOffset, void* destination, std::size_t size);
    void verifyPage(std::uint64_t page);
    // Checks the pages that hold the logical range, as the policy selects them.
    void verifyLogical(std::uint64_t logicalOffset, std::uint64_t size);
    void readLogical(std::uint64_t logicalOffset, void* destination, std::size_t size);
    // The same, with every page's checksum tested whatever the policy.
    void readLogicalChecked(std::uint64_t logicalOffset, void* destination, std::size_t size);
    // The bytes at the logical offset where they lie in a window, without a copy: room
    // bytes to the end of their page, then the window's next pages, `size` logical bytes
    // in all (at most those asked for, never 0 for a size that is not). Their pages are
    // checked as the policy says. Valid until the next call on the file.
    struct View {
        const unsigned char* bytes;
        std::size_t room;
        std::size_t size;
    };
    View viewLogical(std::uint64_t logicalOffset, std::size_t size);
    // One page outside the windows, checked as the policy selects it, every time: for
    // a few bytes here and there. Threads may call it side by side, as it changes
    // nothing of the file's state.
    void readPageDirect(std::uint64_t page, unsigned char* bytes) const;
    bool isOpen() const { return descriptor_ >= 0; }
    void close();
    // The same file once more, with windows of its own, for a reader on another thread
    // that seeks.
    std::shared_ptr<PagedFile> reopen() const;

    // A physical offset that points into a checksum has no logical counterpart.
    static bool isPayloadOffset(std::uint64_t physicalOffset) { return physicalOffset % kPageSize < kPayloadSize; }
    static std::uint64_t toLogical(std::uint64_t physicalOffset) {
        return physicalOffset / kPageSize * kPayloadSize + physicalOffset % kPageSize;
    }

private:
    // A window is checked and copied out soon after it is read, while it is still in the
    // caches; a seeking reader's are smaller, as it uses little of a window after a seek.
    static constexpr std::uint64_t kOnwardWindowPages = 512;
    static constexpr std::uint64_t kSeekingWindowPages = 128;
    static constexpr std::size_t kWindowCount = 4;

    struct Window {
        std::uint64_t index = UINT64_MAX;
        std::uint64_t pageCount = 0;
        std::uint64_t lastUse = 0;
        unsigned char* bytes = nullptr;  // in windowMemory_
        // The verified pages of this window, kept in `verified_` beyond its eviction.
        std::bitset<kOnwardWindowPages>* verified = nullptr;
        // The checksums computed when the window was read, by slot, for the pages not
        // verified then; compared when a page is first used.
        std::bitset<kOnwardWindowPages> computedAhead;
        std::array<std::uint32_t, kOnwardWindowPages> checksums{};
    };

    std::size_t windowMemorySize() const { return kWindowCount * windowPages_ * kPageSize; }
    Window& windowFor(std::uint64_t page);
    void load(Window& window, std::uint64_t index);
    void computeAhead(Window& window);
    void checkPage(Window& window, std::uint64_t page, bool always);
    // Pages first to last of one window, those the policy (or always) selects.
    void checkPages(Window& window, std::uint64_t first, std::uint64_t last, bool always);
    void read(std::uint64_t logicalOffset, void* destination, std::size_t size, bool checkEveryPage);
    bool selectedForCheck(std::uint64_t page) const;
    void checkPageBytes(std::uint64_t page, const unsigned char* bytes, std::uint32_t computed) const;
    void readFully(std::uint64_t physicalOffset, void* destination, std::size_t size) const;
    void requireInside(std::uint64_t logicalOffset, std::uint64_t size) const;
    void requirePageInside(std::uint64_t page) const;
    void requireOpen() const;

    std::string path_;
    int descriptor_ = -1;
    int checksumPercent_;
    std::uint64_t windowPages_;
    std::uint64_t physicalSize_ = 0;
    std::uint64_t logicalSize_ = 0;
    std::uint64_t useCounter_ = 0;
    std::array<Window, kWindowCount> windows_;
    // The windows' bytes, in one piece taken at the first read.
    std::unique_ptr<unsigned char[]> windowMemory_;
    // Held by every file, so that it outlives files kept in statics.
    std::shared_ptr<SpareWindowMemory> spare_;
    // By window index, for the windows read so far: a few bytes for every window read.
    std::unordered_map<std::uint64_t, std::bitset<kOnwardWindowPages>> verified_;
};

}  // namespace e57
