#include "resources/string_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<uint32_t, const char*>, 12> kStrings = {{
    {75, "MS Sans Serif"},
    {77, "700"},
    {78, "0"},
    {79, "8"},
    {80, "8"},
    {81, "8"},
    {94,
     "Zandrel 2 is not installed properly.\nRemove existing version using Add/Remove Programs in Control "
     "Panel.\nRe-Install Zandrel 2 from the CDROM."},
    {95, "Preference data damaged.\nRestoring default user preferences."},
    {96,
     "The registry is damaged.\nRemove existing version using Add/Remove Programs in Control Panel.\nRe-Install "
     "Zandrel 2 from the CDROM"},
    {102, "Error"},
    {103, "Fatal Error"},
    {58174, "Warning"},
}};

}  // namespace

const char* ResLoadString(uint32_t id) {
  const auto it = std::find_if(kStrings.begin(), kStrings.end(), [id](const auto& s) { return s.first == id; });
  return it == kStrings.end() ? "" : it->second;
}
