// Generated GUIDs: version 4 with its variant, and distinct across threads and
// across a process and the copy a fork makes of it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GS/Guid.hpp"

namespace
{

// Only upper-case hex is accepted at the variant position. The length check also keeps indexes 14
// and 19 inside the string.
bool IsVersion4(const std::string& text)
{
    // xxxxxxxx-xxxx-4xxx-Vxxx-xxxxxxxxxxxx with V one of 8, 9, A, B.
    return text.size() == 36 && text[14] == '4' && std::string("89AB").find(text[19]) != std::string::npos;
}

std::vector<std::string> Generated(std::size_t count)
{
    std::vector<std::string> texts;
    texts.reserve(count);
    // Each GUID is kept in its text form, 36 characters long, so the callers can compare and send
    // plain strings.
    for (std::size_t i = 0; i < count; ++i) texts.push_back(GS::Guid::Generate().ToText());
    return texts;
}

TEST(Guid, GeneratedOnSeveralThreadsAreDistinctVersion4)
{
    // 8 threads of 20000 each give 160000 GUIDs. The set at the end holds all 160000 only if no
    // two are alike, whether within a thread or across threads.
    constexpr std::size_t Threads = 8;
    constexpr std::size_t PerThread = 20000;
    std::vector<std::vector<std::string>> made(Threads);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot of `made`, so no lock is needed. The joins finish every
    // write before the results are read.
    for (std::size_t t = 0; t < Threads; ++t) threads.emplace_back([&made, t] { made[t] = Generated(PerThread); });
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> distinct;
    for (const std::vector<std::string>& texts : made)
    {
        for (const std::string& text : texts)
        {
            EXPECT_TRUE(IsVersion4(text)) << text;
            distinct.insert(text);
        }
    }
    EXPECT_EQ(distinct.size(), Threads * PerThread);
}

// A forked process goes on from the same memory; its GUIDs must not repeat its parent's.
TEST(Guid, AForkedProcessMakesOtherGuidsThanItsParent)
{
    constexpr std::size_t Count = 64;
    // One GUID is generated before the fork, so any state the generator keeps already exists when
    // the child receives its copy of memory.
    GS::Guid::Generate();
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::string bytes;
        for (const std::string& text : Generated(Count)) bytes += text;
        const bool sent = ::write(pipe[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    // The parent closed its write end, so read returns 0 once the child exits. The loop gathers up
    // to 64 × 36 = 2304 bytes across short reads.
    std::string bytes(Count * 36, '\0');
    std::size_t got = 0;
    while (got < bytes.size())
    {
        const ssize_t n = ::read(pipe[0], bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that died or wrote short leaves fewer bytes than expected, which fails here.
    ASSERT_EQ(got, bytes.size());
    std::set<std::string> distinct;
    for (std::size_t at = 0; at < bytes.size(); at += 36) distinct.insert(bytes.substr(at, 36));
    for (const std::string& text : Generated(Count)) distinct.insert(text);
    // 64 from the child plus 64 from the parent after the fork must give 128 distinct texts.
    EXPECT_EQ(distinct.size(), 2 * Count);
}

}  // namespace
