#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

// Flushes a growing file's bytes to the disk on a thread of its own whenever asked,
// while the file goes on growing. A disk's flush costs with the bytes written since
// the last one, even where they were written back already: flushed as the file
// grows, the file's last flush has only its last bytes to wait for.
class DiskFlusher
{
public:
    explicit DiskFlusher(int descriptor);
    // Waits for the flush under way.
    ~DiskFlusher();
    DiskFlusher(const DiskFlusher&) = delete;
    DiskFlusher& operator=(const DiskFlusher&) = delete;

    // A flush of what was written so far; one asked for while another runs follows it.
    void Ask();
    // Ends the flushes, the one under way once it is done: false when one failed.
    bool Finish();

private:
    void Run();

    const int descriptor_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::thread thread_;
};
