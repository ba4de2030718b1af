/*
 * Maps the Windows-style module calls onto the dynamic loader: every symbol is resolved at load
 * and kept local, and an address in no module gives an empty name.
 */
#include "Win/Modules.hpp"

#include <dlfcn.h>

namespace Win
{

const char* ModuleFileHolding(const void* address)
{
    Dl_info info {};
    return dladdr(address, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

HMODULE LoadLibrary(const std::string& path) { return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* GetProcAddress(HMODULE library, const std::string& name) { return ::dlsym(library, name.c_str()); }

void FreeLibrary(HMODULE library) { ::dlclose(library); }

}  // namespace Win
