/*
 * Starts programs whose environment names this process's message folder, lists by reading /proc
 * the executables of running processes that share that folder, and logs the commands given to
 * WinExec instead of running them. The log is one mutex-guarded vector shared by WinExec,
 * RecordedCommands and ClearRecordedCommands.
 */
#include "Win/Process.hpp"

#include <dirent.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "MessageDispatch.hpp"
#include "Win/WindowMessages.hpp"

extern char** environ;

namespace Win
{

namespace
{
struct CommandLog
{
    std::mutex mutex;
    std::vector<CommandRecord> commands;
};

CommandLog& TheLog()
{
    // As a function-local static it is built on first use, and that first use is safe from any
    // thread.
    static CommandLog log;
    return log;
}
std::vector<std::string> Words(const std::string& text)
{
    // The text is split on whitespace only; quotes are kept as ordinary characters.
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// This process's environment with the message folder in place of any other.
std::vector<std::string> ChildEnvironment()
{
    const std::string prefix = std::string(MessageFolderVariable) + "=";
    std::vector<std::string> environment;
    // Any existing entry for the folder variable is dropped, so the child sees exactly one, set to
    // this process's folder.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) environment.emplace_back(*entry);
    environment.push_back(prefix + MessageFolder());
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    // The pointers point into texts, which must stay alive and unresized while the pointers are
    // used; the trailing null ends the array as posix_spawn requires.
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

bool IsProcessId(const char* name)
{
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name)
        if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
    return true;
}

// A process that ended but was not waited for yet runs no more.
bool HasEnded(const std::string& processFolder)
{
    std::ifstream stat(processFolder + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    // The state letter follows the last ')' and a space, because the name in parentheses may
    // itself contain ')'. Z and X mean the process is gone, and an unreadable or malformed stat
    // counts as ended.
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

// The message folder a process's environment names, the default one where it
// names none; empty when its environment cannot be read (another user's).
std::string MessageFolderOf(const std::string& processFolder)
{
    std::ifstream in(processFolder + "/environ", std::ios::binary);
    if (!in) return {};
    const std::string prefix = std::string(MessageFolderVariable) + "=";
    std::string entry;
    bool readAny = false;
    while (std::getline(in, entry, '\0'))
    {
        readAny = true;
        if (entry.compare(0, prefix.size(), prefix) == 0) return entry.substr(prefix.size());
    }
    // An environment that opens but holds no entries also gives the empty string.
    return readAny ? UsersMessageFolder() : std::string();
}

std::string ExecutableName(const std::string& processFolder)
{
    char target[4096];
    const ssize_t length = readlink((processFolder + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0) return "Unknown";
    const std::string path(target, static_cast<std::size_t>(length));
    // readlink adds no terminating null, so the length bounds the text; a path with no slash comes
    // back whole because npos + 1 wraps to 0.
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

int CreateProcess(const std::string& applicationName, const std::string& commandLine)
{
    std::vector<std::string> arguments = Words(commandLine);
    arguments.insert(arguments.begin(), applicationName);
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    pid_t process = 0;
    // The application name is also argv[0]; posix_spawn takes it as a path with no PATH search,
    // and the result is the child's pid or 0.
    if (posix_spawn(&process, applicationName.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return 0;
    return process;
}

bool SystemVersionReadable()
{
    utsname system {};
    return uname(&system) == 0;
}

bool RunningProcessNames(std::vector<std::string>& names)
{
    names.clear();
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return false;
    const std::string desktop = MessageFolder();
    while (const dirent* entry = readdir(proc))
    {
        if (!IsProcessId(entry->d_name)) continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        // Only processes still running whose message folder matches this one are listed; the
        // function returns false only when /proc cannot be opened.
        if (!HasEnded(folder) && MessageFolderOf(folder) == desktop) names.push_back(ExecutableName(folder));
    }
    closedir(proc);
    return true;
}

std::uint32_t WinExec(const std::string& commandLine, std::uint32_t showMode)
{
    auto& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.commands.push_back({commandLine, showMode});
    // Nothing is run; only the command and show mode are recorded.
    return WinExecStarted;
}

std::vector<CommandRecord> RecordedCommands()
{
    auto& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    // The copy is taken under the lock, so callers can read it while others record.
    return log.commands;
}

void ClearRecordedCommands()
{
    auto& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.commands.clear();
}

}  // namespace Win
