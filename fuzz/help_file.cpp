// The help file is read as outside input: whatever it holds, the reader either refuses it with a reason or gives
// topics with titles the window can show.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const HelpDocument document = HelpParse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (document.error.empty() == document.topics.empty()) __builtin_trap();
  for (const HelpTopic& topic : document.topics)
    if (topic.title.empty() || topic.title.size() > kHelpMaxTitle) __builtin_trap();
  return 0;
}
