/*
 * Starts survanto-host as a child process with posix_spawnp and sends its standard output and
 * error into files in the given folder. It then waits for the child under a watchdog and reads
 * both files back into a ChildRun. RunHostProcess writes the scenario to child.scn and builds the
 * command line from an optional prefix, the host path, --work and that file. RunHostArguments
 * passes the host path with the caller's arguments. Both end in RunWords, which hands the child to
 * AwaitEnd.
 */
#include "ChildHost.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

// The watchdog kills the child after this time; the same count of seconds appears in the error
// text.
constexpr auto Deadline = std::chrono::seconds(60);

// A file that cannot be opened gives an empty string, because the stream then yields no bytes.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits for the child's end; a watchdog kills it when the deadline passes first,
// which only guards against a hang. False when it was killed.
bool AwaitEnd(pid_t pid, int& status)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    bool killed = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate makes the wait return true as soon as ended is set, so the watchdog leaves
        // without killing.
        if (changed.wait_for(lock, Deadline, [&] { return ended; })) return;
        // Not reaped yet, so the id still names the child.
        ::kill(pid, SIGKILL);
        killed = true;
    });
    siginfo_t info {};
    int waited = 0;
    // WNOWAIT leaves the child unreaped so its process id cannot be reused before the kill; the
    // loop repeats when a signal interrupts the wait.
    do waited = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    while (waited != 0 && errno == EINTR);
    {
        // Setting the flag under the mutex keeps the watchdog from missing the notification
        // between checking its predicate and sleeping.
        const std::lock_guard<std::mutex> lock(mutex);
        ended = true;
    }
    changed.notify_all();
    // Joining first ensures any kill happened before the reap below and that killed is read only
    // after the thread has finished.
    watchdog.join();
    ::waitpid(pid, &status, 0);
    return !killed;
}

// Runs the command line's words, the child's output kept in the folder.
ChildRun RunWords(const fs::path& base, std::vector<std::string> words)
{
    const std::string out = (base / "child-out.txt").string(), err = (base / "child-err.txt").string();
    std::vector<char*> argv;
    // words is taken by value so these pointers into its strings stay valid through the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are truncated, so output from an earlier run in the same folder is lost.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ChildRun run;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // On a failed start ended stays false and status 0, and only err is set.
    if (spawned != 0)
    {
        run.err = "cannot start " + words.front();
        return run;
    }
    run.ended = AwaitEnd(pid, run.status);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    // Appended after the file's text, so the child's own error output comes first.
    if (!run.ended) run.err += "\nkilled: still running after " + std::to_string(Deadline.count()) + " s\n";
    return run;
}

}  // namespace

ChildRun RunHostProcess(const std::string& folder, const std::string& scenario, const std::vector<std::string>& prefix)
{
    const fs::path base(folder);
    const std::string scn = (base / "child.scn").string();
    // The temporary stream is closed at the end of this statement, before the child starts.
    std::ofstream(scn, std::ios::binary) << scenario;
    std::vector<std::string> words = prefix;
    // E.g. prefix {"env", "X=1"} gives: env X=1 <host> --work <folder>/work <folder>/child.scn.
    for (const std::string& word : {std::string(SURVANTO_HOST_PATH), std::string("--work"), (base / "work").string(), scn})
        words.push_back(word);
    return RunWords(base, std::move(words));
}

ChildRun RunHostArguments(const std::string& folder, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words {SURVANTO_HOST_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return RunWords(fs::path(folder), std::move(words));
}
