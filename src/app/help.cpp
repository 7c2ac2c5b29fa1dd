/*
 * Turns the help text into topics and hands them to the help window. HelpShow calls HelpReadFile,
 * which loads the bytes and gives them to HelpParse to be checked and split line by line. A
 * failure at any step comes back as a document with an error and no topics, and HelpShow then
 * makes that error the single topic shown.
 */
#include "app/help.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
constexpr std::string_view kTopicMark = "@ ";
constexpr std::string_view kListMark = "- ";

// The help window's font holds printable ASCII; a tab reads as a space.
bool Showable(std::string_view line) {
  // Bytes from 0x80 up are refused whether char is signed or not: they are either negative, so
  // below 0x20, or above 0x7E.
  for (char c : line)
    if ((c < 0x20 || c > 0x7E) && c != '\t') return false;
  return true;
}

std::string Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t");
  std::string out(s.substr(first, last - first + 1));
  for (char& c : out)
    if (c == '\t') c = ' ';
  return out;
}

HelpDocument Failed(size_t line, const std::string& why) {
  HelpDocument d;
  d.error = line ? "line " + std::to_string(line) + ": " + why : why;
  return d;
}

// Adds one line of text to a topic: a paragraph's next line joins it, a list line or a new paragraph starts anew.
void Append(std::string& text, const std::string& line, bool& paragraphEnded) {
  if (!text.empty()) {
    // "a" then "b" gives "a b", and "a" then "- b" puts the list line on its own line. After a
    // blank line the paragraph break is used for both kinds.
    if (paragraphEnded) text += "\n\n";
    else text += line.starts_with(kListMark) ? "\n" : " ";
  }
  text += line;
  paragraphEnded = false;
}
}  // namespace

HelpDocument HelpParse(std::string_view text) {
  if (text.size() > kHelpMaxBytes) return Failed(0, "the file is larger than 1 MiB");
  HelpDocument doc;
  bool paragraphEnded = false;
  size_t lineNo = 0;
  // The test on lineNo lets an empty text through once, so it fails as a wrong first line. A
  // newline at the very end adds no further line.
  for (size_t start = 0; start < text.size() || lineNo == 0;) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!Showable(line)) return Failed(lineNo, "a character the help window cannot show");
    if (lineNo == 1) {
      if (Trimmed(line) != kHelpFirstLine) return Failed(1, "not a Zandrel 2 help file");
      continue;
    }
    // A lone "@" counts as a topic mark so that it is reported as a missing title; "@x" without
    // the space is ordinary text.
    if (line.starts_with(kTopicMark) || line == "@") {
      const std::string title = Trimmed(line.substr(1));
      if (title.empty()) return Failed(lineNo, "a topic without a title");
      if (title.size() > kHelpMaxTitle) return Failed(lineNo, "a topic title longer than 64 characters");
      doc.topics.push_back({title, {}});
      paragraphEnded = false;
      continue;
    }
    const std::string content = Trimmed(line);
    if (content.empty()) {
      paragraphEnded = true;
      continue;
    }
    if (doc.topics.empty()) return Failed(lineNo, "text before the first topic");
    Append(doc.topics.back().text, content, paragraphEnded);
  }
  if (doc.topics.empty()) return Failed(0, "the file holds no topics");
  return doc;
}

HelpDocument HelpReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return Failed(0, path.string() + " is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed(0, "cannot open " + path.string() + ": " + std::strerror(errno));
  std::string text;
  // One byte more than the limit is enough for HelpParse to see that a file is too large, without
  // reading the rest of it.
  text.resize(kHelpMaxBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return Failed(0, "cannot read " + path.string());
  HelpDocument doc = HelpParse(text);
  if (!doc.error.empty()) doc.error = path.string() + ": " + doc.error;
  return doc;
}

void HelpShow(const std::filesystem::path& path, uint32_t closeCommand) {
  HelpDocument doc = HelpReadFile(path);
  if (!doc.error.empty()) {
    std::fprintf(stderr, "Zandrel 2: the help cannot be shown: %s\n", doc.error.c_str());
    doc.topics = {{"Help File Failure", "The help file cannot be shown.\n\n" + doc.error}};
  }
  // Without a topic of the start title the first one is shown; if several carry it, the last wins.
  size_t shown = 0;
  for (size_t i = 0; i < doc.topics.size(); ++i)
    if (doc.topics[i].title == kHelpStartTopic) shown = i;
  UiHelpOpen(std::move(doc.topics), shown, closeCommand);
}
