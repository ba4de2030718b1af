#pragma once
#include <string>

// Loaded modules as Windows keeps them: where a module's file lies, and libraries
// loaded at run time with their functions.
namespace Win
{

// The file of the loaded module whose code holds `address`, as the loader holds it:
// the text stays valid while the module is loaded. Empty when the loader does not know it.
const char* ModuleFileHolding(const void* address);

using HMODULE = void*;
// Null when the library is missing or cannot be loaded.
HMODULE LoadLibrary(const std::string& path);
// Null when the library has no such function.
void* GetProcAddress(HMODULE library, const std::string& name);
void FreeLibrary(HMODULE library);

}  // namespace Win
