/*
 * Gives an E57 file's logical bytes, the payloads of fixed-size physical pages whose trailing
 * bytes hold a stored checksum. Pages are loaded into a few windows that share one block of memory
 * taken from a shared spare pool, and the window used least recently is the one reloaded. A page's
 * CRC-32C is compared, for a chosen share of pages or for every page, only the first time it is
 * used. Which pages are verified is kept per window index, apart from the windows, so reloading a
 * window does not check its pages again. close returns the memory and forgets which pages were
 * verified.
 */
#include "e57/PagedFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "e57/Crc32c.hpp"
#include "e57/E57Exception.hpp"

namespace e57 {
namespace {

// The library's copy, not the inlined string instruction the compiler picks for these
// page-sized copies, which is several times slower.
__attribute__((noinline)) void copyPayload(unsigned char* out, const unsigned char* from, std::size_t size) {
    std::memcpy(out, from, size);
}

}  // namespace

PagedFile::PagedFile(const std::string& path, int checksumPercent, Access access)
    : path_(path), checksumPercent_(std::clamp(checksumPercent, 0, 100)),
      windowPages_(access == Access::Onward ? kOnwardWindowPages : kSeekingWindowPages),
      spare_(SpareWindowMemory::shared()) {
    // Without waiting: a pipe or a device in the file's place is refused below, not read from.
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The open is non-blocking so that a pipe or device can be refused by the fstat check below.
    if (descriptor_ < 0) throw E57Exception(ErrorCode::FileOpenFailed, path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor_);
        descriptor_ = -1;
        throw E57Exception(ErrorCode::FileOpenFailed, path + ": not a regular file");
    }
    physicalSize_ = static_cast<std::uint64_t>(info.st_size);
    // Only whole pages count: a trailing partial page adds no logical bytes.
    logicalSize_ = physicalSize_ / kPageSize * kPayloadSize;
}

PagedFile::~PagedFile() { close(); }

void PagedFile::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    for (auto& window : windows_) {
        // Resetting every window before the memory goes back leaves no window pointing into the
        // returned block or matching a stale index.
        window = Window{};
    }
    if (windowMemory_) spare_->give(std::move(windowMemory_), windowMemorySize());
    // A file that is opened again has its pages checked afresh.
    verified_.clear();
}

void PagedFile::requireOpen() const {
    if (descriptor_ < 0) throw E57Exception(ErrorCode::FileClosed, path_);
}

std::shared_ptr<PagedFile> PagedFile::reopen() const {
    requireOpen();
    // The new handle has its own descriptor and windows and uses the seeking window size, whatever
    // this handle's access mode.
    return std::make_shared<PagedFile>(path_, checksumPercent_, Access::Seeking);
}

void PagedFile::readFully(std::uint64_t physicalOffset, void* destination, std::size_t size) const {
    auto* out = static_cast<unsigned char*>(destination);
    // pread may return fewer bytes than asked, so the loop goes on until all have arrived; an
    // interruption is retried, and a return of zero means the file ended early.
    while (size > 0) {
        const ssize_t got = ::pread(descriptor_, out, size, static_cast<off_t>(physicalOffset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
            throw E57Exception(ErrorCode::FileReadFailed,
                               path_ + " at offset " + std::to_string(physicalOffset) + ": " +
                                   (got == 0 ? "unexpected end of file" : std::strerror(errno)));
        out += got;
        size -= static_cast<std::size_t>(got);
        physicalOffset += static_cast<std::uint64_t>(got);
    }
}

void PagedFile::readUnchecked(std::uint64_t physicalOffset, void* destination, std::size_t size) {
    requireOpen();
    // Written as a subtraction so that a large offset plus size cannot wrap around and pass the
    // check.
    if (physicalOffset > physicalSize_ || size > physicalSize_ - physicalOffset)
        throw E57Exception(ErrorCode::ReadOutsideFile, "physical offset " + std::to_string(physicalOffset) +
                                                           " length " + std::to_string(size) + " in a file of " +
                                                           std::to_string(physicalSize_) + " bytes");
    readFully(physicalOffset, destination, size);
}

bool PagedFile::selectedForCheck(std::uint64_t page) const {
    // Spreads the checked pages evenly: 50 checks every other page, 100 all of them.
    return (page % 100 * static_cast<std::uint64_t>(checksumPercent_)) % 100 <
           static_cast<std::uint64_t>(checksumPercent_);
}

PagedFile::Window& PagedFile::windowFor(std::uint64_t page) {
    const std::uint64_t index = page / windowPages_;
    Window* oldest = &windows_[0];
    for (auto& window : windows_) {
        if (window.index == index) {
            window.lastUse = ++useCounter_;
            return window;
        }
        // When no window holds the index, the loop ends with oldest at the window with the lowest
        // lastUse, which is then reloaded.
        if (window.lastUse < oldest->lastUse) oldest = &window;
    }
    load(*oldest, index);
    oldest->lastUse = ++useCounter_;
    return *oldest;
}

void PagedFile::load(Window& window, std::uint64_t index) {
    const std::uint64_t totalPages = physicalSize_ / kPageSize;
    const std::uint64_t first = index * windowPages_;
    // Marked as holding nothing until the read succeeds, so a failed read leaves no window matched
    // to a half-read index.
    window.index = UINT64_MAX;
    // The last window of the file may hold fewer pages than windowPages_.
    window.pageCount = std::min(windowPages_, totalPages - first);
    if (!windowMemory_) {
        // Memory is taken only when a window is first loaded, so a file that is opened but never
        // read holds none.
        windowMemory_ = spare_->take(windowMemorySize());
        for (std::size_t i = 0; i < kWindowCount; ++i)
            windows_[i].bytes = windowMemory_.get() + i * windowPages_ * kPageSize;
    }
    window.verified = nullptr;
    readFully(first * kPageSize, window.bytes, window.pageCount * kPageSize);
    // The verified flags live outside the window, keyed by its index, so pages verified before an
    // eviction stay verified after a reload.
    window.verified = &verified_[index];
    window.index = index;
    computeAhead(window);
}

// Reading on, a reader uses nearly every page of a window: where every page is checked,
// the checksums of those not yet verified are computed together while the pages are in
// the caches, eight side by side; each page is still compared only when first used.
void PagedFile::computeAhead(Window& window) {
    window.computedAhead.reset();
    // Only an onward reader that checks every page computes ahead; otherwise each page is left
    // until checkPage or checkPages uses it.
    if (windowPages_ != kOnwardWindowPages || checksumPercent_ < 100) return;
    std::array<const unsigned char*, kOnwardWindowPages> pages;
    std::array<std::uint64_t, kOnwardWindowPages> slots;
    std::array<std::uint32_t, kOnwardWindowPages> computed;
    std::size_t count = 0;
    for (std::uint64_t slot = 0; slot < window.pageCount; ++slot) {
        if (window.verified->test(slot)) continue;
        pages[count] = window.bytes + slot * kPageSize;
        slots[count++] = slot;
    }
    if (count == 0) return;
    Crc32c::computeEach(pages.data(), count, kPayloadSize, computed.data());
    for (std::size_t i = 0; i < count; ++i) {
        window.checksums[slots[i]] = computed[i];
        window.computedAhead.set(slots[i]);
    }
}

void PagedFile::checkPage(Window& window, std::uint64_t page, bool always) { checkPages(window, page, page, always); }

void PagedFile::checkPages(Window& window, std::uint64_t first, std::uint64_t last, bool always) {
    const std::uint64_t base = window.index * windowPages_;
    std::array<const unsigned char*, kOnwardWindowPages> pages;
    std::array<std::uint64_t, kOnwardWindowPages> slots;
    std::size_t count = 0;
    for (std::uint64_t page = first; page <= last; ++page) {
        const std::uint64_t slot = page - base;
        // A page is skipped when it is already verified, or when it is outside the checked share
        // and always is false.
        if (window.verified->test(slot) || !(always || selectedForCheck(page))) continue;
        // A checksum computed ahead on load is compared at once without being computed again.
        if (window.computedAhead.test(slot)) {
            checkPageBytes(page, window.bytes + slot * kPageSize, window.checksums[slot]);
            window.verified->set(slot);
            continue;
        }
        pages[count] = window.bytes + slot * kPageSize;
        slots[count++] = slot;
    }
    if (count == 0) return;
    std::array<std::uint32_t, kOnwardWindowPages> computed;
    Crc32c::computeEach(pages.data(), count, kPayloadSize, computed.data());
    for (std::size_t i = 0; i < count; ++i) {
        // base plus the slot gives the page number back for the error message.
        checkPageBytes(base + slots[i], pages[i], computed[i]);
        window.verified->set(slots[i]);
    }
}

void PagedFile::checkPageBytes(std::uint64_t page, const unsigned char* bytes, std::uint32_t computed) const {
    // The stored checksum is read from bytes 1020 to 1023 of the page, most significant byte
    // first.
    const std::uint32_t stored = (std::uint32_t{bytes[1020]} << 24) | (std::uint32_t{bytes[1021]} << 16) |
                                 (std::uint32_t{bytes[1022]} << 8) | std::uint32_t{bytes[1023]};
    if (computed == stored) return;
    char text[160];
    std::snprintf(text, sizeof text, "page %llu (offset %llu): stored 0x%08X, computed 0x%08X",
                  static_cast<unsigned long long>(page), static_cast<unsigned long long>(page * kPageSize), stored,
                  computed);
    throw E57Exception(ErrorCode::BadChecksum, path_ + ": " + text);
}

void PagedFile::verifyPage(std::uint64_t page) {
    requireOpen();
    requirePageInside(page);
    checkPage(windowFor(page), page, false);
}

void PagedFile::verifyLogical(std::uint64_t logicalOffset, std::uint64_t size) {
    requireOpen();
    if (size == 0) return;
    requireInside(logicalOffset, size);
    const std::uint64_t last = (logicalOffset + size - 1) / kPayloadSize;
    for (std::uint64_t page = logicalOffset / kPayloadSize; page <= last;) {
        Window& window = windowFor(page);
        // Each pass covers the requested pages that lie in one window, so a range spanning windows
        // loads and checks one window at a time.
        const std::uint64_t windowLast = std::min(last, window.index * windowPages_ + window.pageCount - 1);
        checkPages(window, page, windowLast, false);
        page = windowLast + 1;
    }
}

void PagedFile::readLogical(std::uint64_t logicalOffset, void* destination, std::size_t size) {
    read(logicalOffset, destination, size, false);
}

PagedFile::View PagedFile::viewLogical(std::uint64_t logicalOffset, std::size_t size) {
    requireOpen();
    requireInside(logicalOffset, size);
    if (size == 0) return {nullptr, 0, 0};
    const std::uint64_t page = logicalOffset / kPayloadSize;
    Window& window = windowFor(page);
    const std::uint64_t base = window.index * windowPages_;
    // Only pages up to the end of this window are checked; the rest of the request is left for a
    // later call.
    const std::uint64_t last = std::min((logicalOffset + size - 1) / kPayloadSize, base + window.pageCount - 1);
    checkPages(window, page, last, false);
    const std::uint64_t inPage = logicalOffset % kPayloadSize;
    const std::uint64_t inWindow = (last + 1) * kPayloadSize - logicalOffset;
    // The second size is the bytes that are contiguous in the first page; the third is the logical
    // bytes of the request up to the end of the last checked page, which the checksum bytes at
    // each page's end break up in memory.
    return {window.bytes + (page - base) * kPageSize + inPage,
            static_cast<std::size_t>(std::min<std::uint64_t>(size, kPayloadSize - inPage)),
            static_cast<std::size_t>(std::min<std::uint64_t>(size, inWindow))};
}

void PagedFile::readLogicalChecked(std::uint64_t logicalOffset, void* destination, std::size_t size) {
    read(logicalOffset, destination, size, true);
}

void PagedFile::requireInside(std::uint64_t logicalOffset, std::uint64_t size) const {
    if (logicalOffset > logicalSize_ || size > logicalSize_ - logicalOffset)
        throw E57Exception(ErrorCode::ReadOutsideFile, "logical offset " + std::to_string(logicalOffset) + " length " +
                                                           std::to_string(size) + " beyond the end of the data at " +
                                                           std::to_string(logicalSize_));
}

void PagedFile::requirePageInside(std::uint64_t page) const {
    if (page >= physicalSize_ / kPageSize)
        throw E57Exception(ErrorCode::ReadOutsideFile, "page " + std::to_string(page) + " beyond end of file");
}

void PagedFile::readPageDirect(std::uint64_t page, unsigned char* bytes) const {
    requireOpen();
    requirePageInside(page);
    readFully(page * kPageSize, bytes, kPageSize);
    // The page bypasses the windows and is not marked as verified, so it is checked every time it
    // is read when it is in the checked share.
    if (selectedForCheck(page)) checkPageBytes(page, bytes, Crc32c::compute(bytes, kPayloadSize));
}

void PagedFile::read(std::uint64_t logicalOffset, void* destination, std::size_t size, bool checkEveryPage) {
    requireOpen();
    requireInside(logicalOffset, size);
    auto* out = static_cast<unsigned char*>(destination);
    while (size > 0) {
        const std::uint64_t page = logicalOffset / kPayloadSize;
        Window& window = windowFor(page);
        // The pages of the request in this window are checked together, then copied.
        const std::uint64_t windowEnd = window.index * windowPages_ + window.pageCount;
        const std::uint64_t last = std::min((logicalOffset + size - 1) / kPayloadSize, windowEnd - 1);
        // Checking runs before any copy, so a bad checksum throws before that window's bytes reach
        // the destination.
        checkPages(window, page, last, checkEveryPage);
        for (std::uint64_t at = page; at <= last; ++at) {
            const std::uint64_t inPage = logicalOffset % kPayloadSize;
            const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size, kPayloadSize - inPage));
            // Each chunk stops at the end of a page's payload, so the checksum bytes are never
            // copied.
            copyPayload(out, window.bytes + (at - window.index * windowPages_) * kPageSize + inPage, chunk);
            out += chunk;
            size -= chunk;
            logicalOffset += chunk;
        }
    }
}

}  // namespace e57
