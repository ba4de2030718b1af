/*
 * Names the folder with a random number, creates it, and removes it recursively on destruction,
 * ignoring errors.
 */
#include "TempFolder.hpp"

#include <filesystem>
#include <random>

TempFolder::TempFolder()
{
    std::random_device random;
    path_ = (std::filesystem::temp_directory_path() / ("survanto-test-" + std::to_string(random()))).string();
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
