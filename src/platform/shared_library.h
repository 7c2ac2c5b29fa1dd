// Shared libraries loaded by absolute path: code from a search path, the current folder or LD_LIBRARY_PATH
// is never loaded.
#pragma once

#include <filesystem>

// nullptr when the path is not absolute or the library cannot be loaded.
void* PlatformLibraryOpen(const std::filesystem::path& path);
// nullptr when the library has no such symbol.
void* PlatformLibrarySymbol(void* library, const char* name);
void PlatformLibraryClose(void* library);
