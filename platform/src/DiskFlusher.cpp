/*
 * Flushes a file descriptor's data on a worker thread started in the constructor, woken through a
 * flag and a condition variable. Failures are collected in failed_ for Finish to report.
 */
#include "DiskFlusher.hpp"

#include <unistd.h>

DiskFlusher::DiskFlusher(int descriptor) : descriptor_(descriptor), thread_([this] { Run(); }) {}

DiskFlusher::~DiskFlusher() { Finish(); }

void DiskFlusher::Ask()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        asked_ = true;
    }
    changed_.notify_one();
}

bool DiskFlusher::Finish()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    // The joinable check lets Finish run twice, once directly and once from the destructor.
    if (thread_.joinable()) thread_.join();
    return !failed_;
}

void DiskFlusher::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;)
    {
        changed_.wait(lock, [this] { return asked_ || stopping_; });
        // A flush still asked for at the end is left to the file's last one.
        if (stopping_) return;
        asked_ = false;
        // The lock is released during fdatasync so Ask does not block. Several Asks made during
        // one sync collapse into a single following flush.
        lock.unlock();
        const bool flushed = ::fdatasync(descriptor_) == 0;
        lock.lock();
        if (!flushed) failed_ = true;
    }
}
