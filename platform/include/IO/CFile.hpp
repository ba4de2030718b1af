#pragma once
#include <cstdio>
#include <string>

namespace IO
{

// Opens a regular file for reading through the C runtime, without waiting: a pipe
// or a device in the file's place is refused, never waited on or read as data.
// Null when there is no regular file to open.
std::FILE* OpenRegularCFile(const std::string& path, const char* mode);

}  // namespace IO
