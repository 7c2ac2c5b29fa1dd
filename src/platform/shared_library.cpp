/*
 * Wraps dlopen, dlsym and dlclose, with library handles passed as plain pointers.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

void* PlatformLibraryOpen(const std::filesystem::path& path) {
  if (!path.is_absolute()) return nullptr;
  // RTLD_NOW makes an unresolved function fail here, not at its first call.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* PlatformLibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

void PlatformLibraryClose(void* library) {
  if (library) dlclose(library);
}
