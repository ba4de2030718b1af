// survanto-host: loads the add-on as the host would and plays a scenario.
#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>

#include "Scenario.hpp"

namespace
{

// Resolves the program path against the current folder and takes its parent, so a program started
// as "bin/survanto-host" looks for "bin/Survanto.apx" beneath the current folder.
std::string DefaultAddOnPath(const char* argv0)
{
    return (std::filesystem::absolute(argv0).parent_path() / "Survanto.apx").string();
}

void PrintUsage(std::ostream& out)
{
    out << "usage: survanto-host [--addon PATH] [--work DIR] SCENARIO...\n"
           "Plays each scenario script in turn, as the host with the add-on loaded.\n"
           "  --addon PATH  the add-on to load (default: Survanto.apx beside this program)\n"
           "  --work DIR    the host's work folder, where projects and pictures are written; it is\n"
           "                kept, and later scenarios and runs go on in it. Without --work each\n"
           "                scenario gets a new temporary folder, removed at its end.\n"
           "  --verbs       lists every verb a scenario line may start with, with its arguments\n"
           "  --help        shows this text\n"
           "README.md, \"Writing a scenario\", shows a survey day.\n";
}

void PrintVerbs(std::ostream& out)
{
    const SimHost::ScenarioVerbs verbs = SimHost::AllScenarioVerbs();
    for (const auto& [name, verb] : verbs.All()) out << verb.usage << "\n";
}

// Exit status 2 marks a command-line error; a scenario failure returns 1 instead.
int Usage()
{
    PrintUsage(std::cerr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    SimHost::Host::Options options;
    // The default is set before the arguments are read, so a later --addon replaces it.
    options.addOnPath = DefaultAddOnPath(argv[0]);
    std::vector<std::string> scenarios;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help")
        {
            PrintUsage(std::cout);
            return 0;
        }
        if (arg == "--verbs")
        {
            PrintVerbs(std::cout);
            return 0;
        }
        // An --addon or --work given as the last argument has no value, so it falls through to the
        // dash test and ends in Usage.
        if (arg == "--addon" && i + 1 < argc)
            options.addOnPath = argv[++i];
        else if (arg == "--work" && i + 1 < argc)
            options.workFolder = argv[++i];
        else if (!arg.empty() && arg[0] == '-')
            return Usage();
        else
            scenarios.push_back(arg);
    }
    // At least one scenario path is required.
    if (scenarios.empty()) return Usage();
    for (const auto& path : scenarios)
    {
        // Each scenario path gets its own Scenario, built from the same options and output stream.
        SimHost::Scenario scenario(options, std::cout);
        // The run stops at the first failing scenario with status 1, and the scenarios after it
        // are not played.
        if (!scenario.RunFile(path))
        {
            std::cout << "FAILED " << path << "\n";
            return 1;
        }
        std::cout << "passed " << path << "\n";
    }
    return 0;
}
