/*
 * Runs a modal browser that lists one folder and turns a click or a typed name into a path for the
 * caller. DlgBrowseFile lends its request to the file-wide Browser state, which the dialog
 * procedure and its helpers read until the modal run ends. A change of folder goes through Enter,
 * which stores it and has Fill rebuild the list; a change of filter calls Fill alone. Choose is
 * the single way to a result: it checks the name and writes request.chosen just before ending the
 * dialog with 1.
 */
#include "ui/dlg_file_browser.h"

#include "app/shell.h"
#include "ui/dlg_framework.h"

#include <algorithm>

namespace {

constexpr int32_t kFolder = 9010, kEntries = 9011, kName = 9012, kFilters = 9013;
constexpr const char* kParentRow = "../";

struct FileBrowserState {
  DlgFileRequest* request = nullptr;
  std::filesystem::path folder;
};
FileBrowserState Browser;

// A star first tries to match nothing, then takes one character of the name and tries again. With
// "*.zdg" and "a.zdg", ".zdg" fails against "a.zdg", so the star takes the 'a' and the rest
// matches. The whole name must be used up.
bool Glob(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return Glob(pattern + 1, name) || (*name != '\0' && Glob(pattern, name + 1));
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && Glob(pattern + 1, name + 1);
}

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void Fill(DlgWindow* dialog) {
  DlgSetText(dialog, kFolder, Browser.folder.string());
  DlgListReset(dialog, kEntries);
  const int32_t filter = DlgListGetSel(dialog, kFilters);
  const auto& filters = Browser.request->filters;
  const std::string patterns =
      filter >= 0 && filter < static_cast<int32_t>(filters.size()) ? filters[static_cast<size_t>(filter)].patterns
                                                                   : "*";
  std::vector<std::string> folders, files;
  std::error_code ec;
  // The error-code forms keep an unreadable folder from throwing; the list then stays empty or
  // ends early.
  for (auto it = std::filesystem::directory_iterator(Browser.folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code typeError;
    // The trailing slash marks the row as a folder, and the dialog procedure relies on it to tell
    // folders from files.
    if (it->is_directory(typeError)) folders.push_back(name + "/");
    else if (DlgFileMatches(name, patterns)) files.push_back(name);
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  // The root has no relative part, so it gets no parent row.
  if (Browser.folder.has_relative_path()) DlgListAdd(dialog, kEntries, kParentRow);
  for (const auto& list : {folders, files})
    for (const std::string& row : list) DlgListAdd(dialog, kEntries, row);
}

void Enter(DlgWindow* dialog, const std::filesystem::path& folder) {
  Browser.folder = folder.lexically_normal();
  // Normalising "/a/b/.." gives "/a/", and parent_path of that is "/a" again, not one level up.
  // Dropping the slash here keeps the parent row working; the root stays as it is.
  if (Browser.folder.has_relative_path() && !Browser.folder.has_filename())
    Browser.folder = Browser.folder.parent_path();
  Fill(dialog);
}

// The text shown by the message dialogs' field: built, never formatted from the name.
intptr_t Say(uint16_t templateId, const std::filesystem::path& path) {
  // The string must outlive the modal run, as the dialog is handed only a pointer to its
  // characters.
  const std::string text = path.string();
  return DlgRunModal(templateId, DlgAcknowledgeProc, reinterpret_cast<intptr_t>(text.c_str()));
}

void Choose(DlgWindow* dialog) {
  const std::string name = Trimmed(DlgGetText(dialog, kName));
  if (name.empty()) return;
  // Joining lets an absolute name replace the folder, and normalising resolves "..", so both can
  // be typed.
  const std::filesystem::path path = (Browser.folder / name).lexically_normal();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    DlgSetText(dialog, kName, "");
    Enter(dialog, path);
    return;
  }
  const std::filesystem::path parent = path.parent_path();
  if (!std::filesystem::is_directory(parent, ec)) {
    Say(kDlgFileNotFound, parent);
    return;
  }
  const bool exists = std::filesystem::is_regular_file(path, ec);
  if (!Browser.request->save && !exists) {
    Say(kDlgFileNotFound, path);
    return;
  }
  if (Browser.request->save && std::filesystem::exists(path, ec)) {
    if (!exists) {
      Say(kDlgFileNotFound, path);  // not a file that can be written
      return;
    }
    // Any answer but 1 goes back to the open browser with the name still in its field.
    if (Say(kDlgFileReplace, path) != 1) return;
  }
  Browser.request->chosen = path;
  DlgEndRedraw(dialog, 1);
}

}  // namespace

bool DlgFileMatches(const std::string& name, const std::string& patterns) {
  size_t start = 0;
  // After the last pattern end is the size and start moves one past it, which stops the loop.
  // Blank pieces are skipped, so an empty list matches nothing.
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    const std::string pattern = Trimmed(patterns.substr(start, end - start));
    if (!pattern.empty() && Glob(pattern.c_str(), name.c_str())) return true;
    start = end + 1;
  }
  return false;
}

bool DlgBrowseFile(DlgFileRequest& request) {
  request.chosen.clear();
  Browser.request = &request;
  const intptr_t result = DlgRunModal(kDlgFileBrowser, DlgFileBrowserProc, 0);
  Browser.request = nullptr;
  return result == 1;
}

intptr_t DlgFileBrowserProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    DlgSetCaption(dialog, Browser.request->save ? "Save As" : "Open");
    for (const DlgFileFilter& filter : Browser.request->filters) DlgListAdd(dialog, kFilters, filter.description);
    // Fill reads the selected filter, so the filters must be listed and one selected before Enter
    // runs.
    DlgListSetSel(dialog, kFilters, 0);
    std::error_code ec;
    // An absolute start lets the parent row climb as far as the root.
    const std::filesystem::path start = Browser.request->folder.empty()
                                            ? std::filesystem::current_path(ec)
                                            : std::filesystem::absolute(Browser.request->folder, ec);
    Enter(dialog, start);
    AppCenterDialog(dialog, 0, 0);
    DlgSetFocus(dialog, kName);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  const uint16_t code = DlgCommandCode(w);
  if (id == kFilters && code == LBN_SELCHANGE) {
    Fill(dialog);
  } else if (id == kEntries && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    const std::string row = DlgListGetText(dialog, kEntries, DlgListGetSel(dialog, kEntries));
    const bool folder = !row.empty() && row.back() == '/';
    // A double click opens a folder; a single click on one leaves the name field alone. The slash
    // is cut before joining, so "maps/" becomes "maps".
    if (code == LBN_DBLCLK && folder) Enter(dialog, row == kParentRow ? Browser.folder.parent_path()
                                                                        : Browser.folder / row.substr(0, row.size() - 1));
    else if (!folder) DlgSetText(dialog, kName, row);
    if (code == LBN_DBLCLK && !folder) Choose(dialog);
  } else if (id == IDOK) {
    Choose(dialog);
  } else if (id == IDCANCEL) {
    DlgEndRedraw(dialog, 0);
  }
  return 0;
}
