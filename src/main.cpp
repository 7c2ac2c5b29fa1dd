#include <cstdio>
#include <cstdlib>

#include "app/app_main.h"
#include "physics/trace.h"

// ZANDREL_TRACE=1 shows the program's diagnostic trace on stderr.
int main(int argc, char** argv) {
  if (const char* trace = std::getenv("ZANDREL_TRACE"); trace && *trace == '1')
    DebugTraceSetSink([](int, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
  return AppMain(argc, argv);
}
