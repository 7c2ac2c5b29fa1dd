// The file browser of the main window's Load, Save and Load Scene commands: folders and the files of the chosen
// filter, a name field, an existence check for opening and an overwrite question for saving. It never changes the
// process's working folder.
#pragma once

#include "platform/dialog.h"

#include <filesystem>
#include <string>
#include <vector>

inline constexpr uint16_t kDlgFileBrowser = 9001;
inline constexpr uint16_t kDlgFileNotFound = 9002;
inline constexpr uint16_t kDlgFileReplace = 9003;

struct DlgFileFilter {
  std::string description;  // "Game Files (*.zdg)"
  std::string patterns;     // "*.zdg;*.zdp": '*' and '?' wildcards, ';' between patterns
};

struct DlgFileRequest {
  bool save = false;  // save: any name in an existing folder, asking before replacing a file
  std::vector<DlgFileFilter> filters;
  std::filesystem::path folder;  // where the browser starts
  std::filesystem::path chosen;  // the file chosen, when the browser returns true
};

// true with request.chosen set when a file was chosen.
bool DlgBrowseFile(DlgFileRequest& request);
intptr_t DlgFileBrowserProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// Case-sensitive, as file names here are.
bool DlgFileMatches(const std::string& name, const std::string& patterns);
