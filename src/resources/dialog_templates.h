// The dialog templates: each control's id, kind, text and rectangle in dialog units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class DlgKind : uint8_t {
  Static,      // text; disabled is drawn greyed
  Button,      // push button
  CheckBox,    // toggles itself
  Radio,       // checks itself and clears the rest of its group
  Edit,        // single line
  KeyCapture,  // an edit that typing never changes: only the program writes it
  ListBox,
  Trackbar,    // horizontal
  Tab,         // tab strip; the pages are dialogs of their own
  View,        // a picture the owner draws; clicks reach the procedure as WM_LBUTTONDOWN
};

enum DlgStyle : uint32_t {
  kDlgGroup = 1 << 0,     // starts a radio group that runs to the next control with this flag
  kDlgDefault = 1 << 1,   // the button Enter presses
  kDlgDisabled = 1 << 2,
  kDlgReadOnly = 1 << 3,
  kDlgHidden = 1 << 4,
  kDlgRight = 1 << 5,     // text right-aligned
  kDlgNoPrefix = 1 << 6,  // text shown as it stands: '&' marks no mnemonic (names, paths)
};

struct DlgControlTemplate {
  int32_t id = -1;  // -1: a label nothing refers to
  DlgKind kind = DlgKind::Static;
  std::string text;
  int16_t x = 0, y = 0, w = 0, h = 0;  // dialog units inside the client area
  uint32_t style = 0;
  int32_t maxChars = 0;  // edits: 0 unbounded
};

struct DlgTemplate {
  uint16_t id = 0;
  std::string caption;
  int16_t w = 0, h = 0;  // client area in dialog units
  std::vector<DlgControlTemplate> controls;
};

// nullptr when there is no such template.
const DlgTemplate* ResFindDialog(uint16_t id);
