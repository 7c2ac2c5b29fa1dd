// The game's help: a text file beside the program, read as outside input and shown in the help window.
// The file's first line names it; then come the topics, each a line "@ Title" followed by its text. A blank
// line ends a paragraph, a line starting with "- " is a list line; other lines join the line before.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_help.h"

inline constexpr const char* kHelpFileName = "zandrel2-help.txt";
inline constexpr std::string_view kHelpFirstLine = "Zandrel 2 Help";
inline constexpr std::string_view kHelpStartTopic = "Quick Reference";
inline constexpr size_t kHelpMaxBytes = 1 << 20;
inline constexpr size_t kHelpMaxTitle = 64;

struct HelpDocument {
  std::vector<HelpTopic> topics;
  std::string error;  // empty when the document was read; else why not, with the line where it applies
};

HelpDocument HelpParse(std::string_view text);
HelpDocument HelpReadFile(const std::filesystem::path& path);
// Opens the help window at the start topic; a file that cannot be read is reported in the window itself.
void HelpShow(const std::filesystem::path& path, uint32_t closeCommand);
