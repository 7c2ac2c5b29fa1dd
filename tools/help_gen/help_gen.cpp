// Writes the help file: the topics file with its "@@keys" line replaced by one line per key action the key
// remapper lists, with the action's default key. Usage: help_gen <topics.txt> <help file>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/help.h"
#include "play/keymap.h"

namespace {
std::string KeyLines() {
  KeyMapInit();
  std::string out =
      "Each action with the key it has when the game is new. Preferences, Key Remapper gives an action another "
      "key.\n\n";
  for (const KeyActionEntry& action : KeyActionTable.actions)
    if (!action.name.empty()) out += "- " + action.name + ": " + KeyCodeToText(action.defaultKey) + "\n";
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: help_gen <topics.txt> <help file>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "help_gen: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text, line;
  while (std::getline(in, line)) text += line == "@@keys" ? KeyLines() : line + "\n";
  const HelpDocument doc = HelpParse(text);
  if (!doc.error.empty()) {
    std::fprintf(stderr, "help_gen: %s: %s\n", argv[1], doc.error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "help_gen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
