/*
 * Finds a text in a constant table by binary search; the views returned point at string literals,
 * so they stay valid for the whole run and have no owner.
 */
#include "resources/string_table.h"

#include <algorithm>
#include <utility>

namespace {

// Sorted by id.
constexpr std::pair<uint32_t, std::string_view> kStrings[] = {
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
};

}  // namespace

std::string_view ResLoadString(uint32_t id) {
  // Entries out of order could be missed. Id 76 stops at 77 and fails the equality test; 60000
  // reaches the end.
  const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                   [](const auto& entry, uint32_t key) { return entry.first < key; });
  return it != std::end(kStrings) && it->first == id ? it->second : std::string_view{};
}
