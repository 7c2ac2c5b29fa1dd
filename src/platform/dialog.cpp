/*
 * Turns resource templates into dialogs whose whole state lives in plain structs, and feeds each
 * dialog procedure the messages that user input would cause. Create builds the window and its
 * controls; the modal, modeless and page functions then send WM_INITDIALOG, and Destroy sends
 * WM_DESTROY at the end. The DlgInput* functions filter what the user did, change the control
 * state first and then send the notification, so a procedure reads the new state while handling
 * it. The setters change state without notifying, apart from DlgSetFocus and DlgClickButton. Modal
 * dialogs are owned by DlgRunModal's stack frame, modeless ones by DlgRuntime, and pages by their
 * parent.
 */
#include "platform/dialog.h"

#include <algorithm>

// The pump starts empty, so DlgRunModal answers -1 until one is installed.
DlgRuntimeState DlgRuntime;

namespace {

// The window and its controls keep pointers into the template, which must therefore outlive them.
// A template of 200 by 100 units gives 400 by 220 pixels: two pixels per unit each way, plus 20
// for the caption. The position stays at 0, 0 for the caller to set.
std::unique_ptr<DlgWindow> Create(const DlgTemplate& t, DlgProcedure proc) {
  auto dialog = std::make_unique<DlgWindow>();
  dialog->t = &t;
  dialog->proc = proc;
  dialog->caption = t.caption;
  dialog->rect = {0, 0, DlgUnitsToX(t.w), DlgUnitsToY(t.h) + kDlgCaptionHeight};
  dialog->controls.reserve(t.controls.size());
  for (const DlgControlTemplate& c : t.controls) {
    DlgControl control;
    control.t = &c;
    control.rect = {DlgUnitsToX(c.x), DlgUnitsToY(c.y), DlgUnitsToX(c.w), DlgUnitsToY(c.h)};
    control.text = c.text;
    control.enabled = (c.style & kDlgDisabled) == 0;
    control.visible = (c.style & kDlgHidden) == 0;
    control.readOnly = (c.style & kDlgReadOnly) != 0;
    dialog->controls.push_back(std::move(control));
  }
  return dialog;
}

// The page goes first, so a child gets its WM_DESTROY before its parent. The alive flag is cleared
// only after the send, because DlgSend drops messages to a dead dialog. Memory is left to the
// owner.
void Destroy(DlgWindow* dialog) {
  DlgDestroyPage(dialog);
  DlgSend(dialog, WM_DESTROY, 0, 0);
  dialog->alive = false;
}

// Accepts null, so the input functions can pass on DlgItem's answer unchecked.
bool Live(DlgControl* c) { return c != nullptr && c->enabled && c->visible; }

// Returns the byte length of the first maxChars code points, never cutting one in half.
// Continuation bytes (10xxxxxx) are passed over without counting: for "aéb" (4 bytes) and maxChars
// 2, the loop stops at the "b" and returns 3.
size_t Utf8Prefix(const std::string& s, size_t maxChars) {
  size_t chars = 0, i = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (chars == maxChars) break;
    ++chars;
  }
  return i;
}

// The radio group of the control at index: from the last group start at or before it to the next one.
std::pair<size_t, size_t> RadioGroup(DlgWindow* dialog, size_t index) {
  // The range is half-open. With six controls and group starts at 0 and 3, index 4 walks back to 3
  // and forward to 6, giving {3, 6}. Without any group flag it covers the whole dialog.
  size_t first = index;
  while (first > 0 && (dialog->controls[first].t->style & kDlgGroup) == 0) --first;
  size_t last = index + 1;
  while (last < dialog->controls.size() && (dialog->controls[last].t->style & kDlgGroup) == 0) ++last;
  return {first, last};
}

}  // namespace

// Calls the procedure directly, so its effects are complete on return. A dialog that has ended but
// is still alive goes on receiving messages, which lets WM_DESTROY through after DlgEnd.
intptr_t DlgSend(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  if (dialog == nullptr || dialog->proc == nullptr || !dialog->alive) return 0;
  return dialog->proc(dialog, message, w, l);
}

DlgWindow* DlgTop() { return DlgRuntime.open.empty() ? nullptr : DlgRuntime.open.back(); }

intptr_t DlgRunModal(uint16_t templateId, DlgProcedure proc, intptr_t param) {
  const DlgTemplate* t = ResFindDialog(templateId);
  if (t == nullptr || !DlgRuntime.pump) return -1;
  std::unique_ptr<DlgWindow> dialog = Create(*t, proc);
  DlgWindow* d = dialog.get();
  // Centred, but never left of or above the main area when the dialog is larger than it: 400
  // pixels in 640 start at x 120.
  d->rect.x = std::max(0, (DlgRuntime.mainWidth - d->rect.w) / 2);
  d->rect.y = std::max(0, (DlgRuntime.mainHeight - d->rect.h) / 2);
  DlgRuntime.open.push_back(d);
  // A non-zero answer asks for the default focus, unless the procedure has already set one;
  // focusId 0 counts as none.
  if (DlgSend(d, WM_INITDIALOG, 0, param) != 0 && d->focusId == 0) {
    // The procedure left the focus to us: the first control that takes it.
    for (const DlgControl& c : d->controls)
      if (c.enabled && c.visible && c.t->kind != DlgKind::Static) {
        // Set directly rather than through DlgSetFocus, so no EN_SETFOCUS is sent for this initial
        // focus.
        d->focusId = c.t->id;
        break;
      }
  }
  while (!d->ended) DlgRuntime.pump();
  // The dialog is still listed in DlgRuntime.open while its procedure handles WM_DESTROY. It must
  // leave the list before this function returns, since the unique_ptr then frees it.
  Destroy(d);
  DlgRuntime.open.erase(std::find(DlgRuntime.open.begin(), DlgRuntime.open.end(), d));
  return d->result;
}

// Only records the end. The modal loop notices it once the current pump pass returns, so the
// calling procedure can finish normally; a dialog ended during WM_INITDIALOG is never pumped.
void DlgEnd(DlgWindow* dialog, intptr_t result) {
  // A page ends the dialog it sits in.
  while (dialog->parent != nullptr) dialog = dialog->parent;
  dialog->ended = true;
  dialog->result = result;
}

DlgWindow* DlgCreateModeless(uint16_t templateId, DlgProcedure proc, intptr_t param) {
  const DlgTemplate* t = ResFindDialog(templateId);
  if (t == nullptr) return nullptr;
  auto& all = DlgRuntime.modeless;
  // Windows destroyed earlier are freed here, so a pointer to a destroyed modeless dialog is good
  // only until the next one is created. Live windows keep their addresses, as the vector moves
  // just the unique_ptrs.
  all.erase(std::remove_if(all.begin(), all.end(), [](const auto& d) { return !d->alive; }), all.end());
  all.push_back(Create(*t, proc));
  DlgWindow* d = all.back().get();
  d->rect.x = std::max(0, (DlgRuntime.mainWidth - d->rect.w) / 2);
  d->rect.y = std::max(0, (DlgRuntime.mainHeight - d->rect.h) / 2);
  // The answer is ignored: unlike a modal dialog, this one gets no default focus.
  DlgSend(d, WM_INITDIALOG, 0, param);
  return d;
}

void DlgDestroyModeless(DlgWindow* dialog) {
  // A second call does nothing as long as the dead window is still held in DlgRuntime.modeless.
  if (dialog->alive) Destroy(dialog);
}

DlgWindow* DlgShowPage(DlgWindow* parent, uint16_t templateId, DlgProcedure proc, intptr_t param, int32_t x,
                       int32_t y) {
  // Done before the template lookup, so a missing template leaves the parent without a page.
  DlgDestroyPage(parent);
  const DlgTemplate* t = ResFindDialog(templateId);
  if (t == nullptr) return nullptr;
  parent->page = Create(*t, proc);
  DlgWindow* page = parent->page.get();
  // Set before WM_INITDIALOG, so that a DlgEnd from the page's procedure already reaches the outer
  // dialog.
  page->parent = parent;
  // Replaces the size from Create, which includes a caption bar that a page does not have.
  page->rect = {x, y, DlgUnitsToX(t->w), DlgUnitsToY(t->h)};
  DlgSend(page, WM_INITDIALOG, 0, param);
  DlgSend(page, WM_SHOWWINDOW, 1, 0);
  return page;
}

void DlgDestroyPage(DlgWindow* parent) {
  if (!parent->page) return;
  Destroy(parent->page.get());
  // Frees the page at once, unlike a modeless dialog, so pointers to it or its controls end here.
  parent->page.reset();
}

// With duplicate ids the first control in template order wins. The pointer refers into
// dialog->controls and lasts as long as the window.
DlgControl* DlgItem(DlgWindow* dialog, int32_t id) {
  if (dialog == nullptr) return nullptr;
  for (DlgControl& c : dialog->controls)
    if (c.t->id == id) return &c;
  return nullptr;
}

void DlgSetText(DlgWindow* dialog, int32_t id, const std::string& text) {
  if (DlgControl* c = DlgItem(dialog, id)) c->text = text;
}

std::string DlgGetText(DlgWindow* dialog, int32_t id, size_t maxChars) {
  DlgControl* c = DlgItem(dialog, id);
  if (c == nullptr) return {};
  return c->text.substr(0, Utf8Prefix(c->text, maxChars));
}

void DlgSetCaption(DlgWindow* dialog, const std::string& caption) { dialog->caption = caption; }

void DlgCheck(DlgWindow* dialog, int32_t id, bool checked) {
  if (DlgControl* c = DlgItem(dialog, id)) c->checked = checked;
}

bool DlgIsChecked(DlgWindow* dialog, int32_t id) {
  DlgControl* c = DlgItem(dialog, id);
  return c != nullptr && c->checked;
}

void DlgEnable(DlgWindow* dialog, int32_t id, bool enabled) {
  if (DlgControl* c = DlgItem(dialog, id)) c->enabled = enabled;
}

bool DlgIsEnabled(DlgWindow* dialog, int32_t id) {
  DlgControl* c = DlgItem(dialog, id);
  return c != nullptr && c->enabled;
}

void DlgSetReadOnly(DlgWindow* dialog, int32_t id, bool readOnly) {
  if (DlgControl* c = DlgItem(dialog, id)) c->readOnly = readOnly;
}

// Does not look at enabled or visible; DlgInputClick does that for real user input.
void DlgClickButton(DlgWindow* dialog, int32_t id) {
  DlgControl* c = DlgItem(dialog, id);
  if (c == nullptr) return;
  if (c->t->kind == DlgKind::CheckBox) {
    c->checked = !c->checked;
  } else if (c->t->kind == DlgKind::Radio) {
    // The control's index comes from its offset in the vector's storage. Only radios within the
    // group are cleared, so other kinds of control lying between them keep their state.
    const auto [first, last] = RadioGroup(dialog, static_cast<size_t>(c - dialog->controls.data()));
    for (size_t i = first; i < last; ++i)
      if (dialog->controls[i].t->kind == DlgKind::Radio) dialog->controls[i].checked = false;
    c->checked = true;
  }
  DlgSend(dialog, WM_COMMAND, DlgCommand(id, BN_CLICKED), 0);
}

void DlgSetFocus(DlgWindow* dialog, int32_t id) {
  // Setting the focus where it already is sends nothing.
  if (dialog->focusId == id) return;
  const int32_t old = dialog->focusId;
  // Changed before either message, so the EN_KILLFOCUS handler already sees the new focus.
  dialog->focusId = id;
  auto isEdit = [&](int32_t controlId) {
    DlgControl* c = DlgItem(dialog, controlId);
    return c != nullptr && (c->t->kind == DlgKind::Edit || c->t->kind == DlgKind::KeyCapture);
  };
  if (isEdit(old)) DlgSend(dialog, WM_COMMAND, DlgCommand(old, EN_KILLFOCUS), 0);
  if (isEdit(id)) DlgSend(dialog, WM_COMMAND, DlgCommand(id, EN_SETFOCUS), 0);
}

void DlgListReset(DlgWindow* dialog, int32_t id) {
  if (DlgControl* c = DlgItem(dialog, id)) {
    c->items.clear();
    c->selection = -1;
  }
}

void DlgListAdd(DlgWindow* dialog, int32_t id, const std::string& row) {
  if (DlgControl* c = DlgItem(dialog, id)) c->items.push_back(row);
}

void DlgListInsert(DlgWindow* dialog, int32_t id, int32_t index, const std::string& row) {
  DlgControl* c = DlgItem(dialog, id);
  if (c == nullptr) return;
  // An index out of range, such as -1, appends.
  const auto at = index < 0 || index > static_cast<int32_t>(c->items.size()) ? c->items.size()
                                                                             : static_cast<size_t>(index);
  c->items.insert(c->items.begin() + static_cast<ptrdiff_t>(at), row);
}

void DlgListDelete(DlgWindow* dialog, int32_t id, int32_t index) {
  DlgControl* c = DlgItem(dialog, id);
  if (c == nullptr || index < 0 || index >= static_cast<int32_t>(c->items.size())) return;
  c->items.erase(c->items.begin() + index);
  // Keeps the selection on the same row: with row 3 selected, deleting row 1 makes it 2, and
  // deleting row 3 itself leaves none.
  if (c->selection == index) c->selection = -1;
  else if (c->selection > index) --c->selection;
}

int32_t DlgListFindExact(DlgWindow* dialog, int32_t id, const std::string& row) {
  DlgControl* c = DlgItem(dialog, id);
  if (c == nullptr) return -1;
  const auto it = std::find(c->items.begin(), c->items.end(), row);
  return it == c->items.end() ? -1 : static_cast<int32_t>(it - c->items.begin());
}

int32_t DlgListGetSel(DlgWindow* dialog, int32_t id) {
  DlgControl* c = DlgItem(dialog, id);
  return c == nullptr ? -1 : c->selection;
}

void DlgListSetSel(DlgWindow* dialog, int32_t id, int32_t index) {
  DlgControl* c = DlgItem(dialog, id);
  if (c == nullptr) return;
  // An index out of range clears the selection.
  c->selection = index >= 0 && index < static_cast<int32_t>(c->items.size()) ? index : -1;
}

std::string DlgListGetText(DlgWindow* dialog, int32_t id, int32_t index) {
  DlgControl* c = DlgItem(dialog, id);
  if (c == nullptr || index < 0 || index >= static_cast<int32_t>(c->items.size())) return {};
  return c->items[static_cast<size_t>(index)];
}

int32_t DlgListCount(DlgWindow* dialog, int32_t id) {
  DlgControl* c = DlgItem(dialog, id);
  return c == nullptr ? 0 : static_cast<int32_t>(c->items.size());
}

void DlgTrackSetRange(DlgWindow* dialog, int32_t id, int32_t min, int32_t max) {
  if (DlgControl* c = DlgItem(dialog, id)) {
    c->rangeMin = min;
    c->rangeMax = max;
    // Needs min <= max, as std::clamp does. Set the range before the position: with the default
    // 0..100, a position of 500 would already have been cut to 100.
    c->position = std::clamp(c->position, min, max);
  }
}

void DlgTrackSetPos(DlgWindow* dialog, int32_t id, int32_t pos) {
  if (DlgControl* c = DlgItem(dialog, id)) c->position = std::clamp(pos, c->rangeMin, c->rangeMax);
}

int32_t DlgTrackGetPos(DlgWindow* dialog, int32_t id) {
  DlgControl* c = DlgItem(dialog, id);
  return c == nullptr ? 0 : c->position;
}

void DlgTabInsert(DlgWindow* dialog, int32_t id, const std::string& caption) {
  if (DlgControl* c = DlgItem(dialog, id)) {
    c->items.push_back(caption);
    // The first tab inserted becomes the selected one, without a TCN_SELCHANGE. Tabs share items
    // and selection with list boxes.
    if (c->selection < 0) c->selection = 0;
  }
}

int32_t DlgTabGetSel(DlgWindow* dialog, int32_t id) { return DlgListGetSel(dialog, id); }

void DlgMove(DlgWindow* dialog, const DlgRect& rect) { dialog->rect = rect; }

void DlgMoveItem(DlgWindow* dialog, int32_t id, const DlgRect& rect) {
  if (DlgControl* c = DlgItem(dialog, id)) c->rect = rect;
}

void DlgSetPicture(DlgWindow* dialog, int32_t id, DlgPicture picture) {
  // One counter for all dialogs, counted up before use, so the first picture gets 1. Whatever
  // serial the caller passed is overwritten.
  static uint32_t serial = 0;
  DlgControl* c = DlgItem(dialog, id);
  if (!c || c->t->kind != DlgKind::View) return;
  c->picture = std::move(picture);
  c->picture.serial = ++serial;
}

void DlgInputClick(DlgWindow* dialog, int32_t id) {
  DlgControl* c = DlgItem(dialog, id);
  if (!Live(c)) return;
  if (c->t->kind != DlgKind::Button && c->t->kind != DlgKind::CheckBox && c->t->kind != DlgKind::Radio) return;
  // The focus moves first, so an edit losing it gets EN_KILLFOCUS before the button's command
  // arrives.
  DlgSetFocus(dialog, id);
  DlgClickButton(dialog, id);
}

void DlgInputListClick(DlgWindow* dialog, int32_t id, int32_t row, bool doubleClick) {
  DlgControl* c = DlgItem(dialog, id);
  if (!Live(c)) return;
  DlgSetFocus(dialog, id);
  if (row < 0 || row >= static_cast<int32_t>(c->items.size())) {
    c->selection = -1;
    DlgSend(dialog, WM_COMMAND, DlgCommand(id, LBN_SELCANCEL), 0);
    return;
  }
  // Clicking the row already selected sends no LBN_SELCHANGE, though a double click on it still
  // reports LBN_DBLCLK.
  if (c->selection != row) {
    c->selection = row;
    DlgSend(dialog, WM_COMMAND, DlgCommand(id, LBN_SELCHANGE), 0);
  }
  // The LBN_SELCHANGE handler may have ended or destroyed the dialog, in which case the double
  // click is dropped.
  if (doubleClick && dialog->alive && !dialog->ended) DlgSend(dialog, WM_COMMAND, DlgCommand(id, LBN_DBLCLK), 0);
}

void DlgInputType(DlgWindow* dialog, int32_t id, const std::string& text) {
  DlgControl* c = DlgItem(dialog, id);
  if (!Live(c) || c->readOnly || c->t->kind != DlgKind::Edit) return;
  DlgSetFocus(dialog, id);
  // A maxChars of 0 or less means no limit. With a limit of 3, typing "abcd" over "abc" is cut
  // back to "abc" and sends no EN_CHANGE.
  const size_t limit = c->t->maxChars > 0 ? static_cast<size_t>(c->t->maxChars) : SIZE_MAX;
  const std::string bounded = text.substr(0, Utf8Prefix(text, limit));
  if (bounded == c->text) return;
  DlgSetText(dialog, id, bounded);
  DlgSend(dialog, WM_COMMAND, DlgCommand(id, EN_CHANGE), 0);
}

void DlgInputFocus(DlgWindow* dialog, int32_t id) {
  DlgControl* c = DlgItem(dialog, id);
  if (Live(c)) DlgSetFocus(dialog, id);
}

void DlgInputSlide(DlgWindow* dialog, int32_t id, int32_t pos) {
  DlgControl* c = DlgItem(dialog, id);
  if (!Live(c) || c->t->kind != DlgKind::Trackbar) return;
  DlgSetFocus(dialog, id);
  DlgTrackSetPos(dialog, id, pos);
  // Sent even when the clamped position equals the old one.
  DlgSend(dialog, WM_HSCROLL, TB_ENDTRACK, id);
}

void DlgInputTab(DlgWindow* dialog, int32_t id, int32_t index) {
  DlgControl* c = DlgItem(dialog, id);
  if (!Live(c) || index < 0 || index >= static_cast<int32_t>(c->items.size()) || c->selection == index) return;
  // The focus stays where it was; only the selection changes.
  c->selection = index;
  DlgSend(dialog, WM_NOTIFY, static_cast<uintptr_t>(id), TCN_SELCHANGE);
}

void DlgInputEnter(DlgWindow* dialog) {
  for (const DlgControl& c : dialog->controls)
    if (c.t->kind == DlgKind::Button && (c.t->style & kDlgDefault) != 0) {
      DlgInputClick(dialog, c.t->id);
      // A disabled or hidden default button swallows the key: IDOK is tried only when the template
      // has no default button.
      return;
    }
  DlgInputClick(dialog, IDOK);
}

void DlgInputTabKey(DlgWindow* dialog, bool backwards) {
  const auto n = static_cast<int32_t>(dialog->controls.size());
  // Stays -1 when no control has the focus id.
  int32_t at = -1;
  for (int32_t i = 0; i < n; ++i)
    if (dialog->controls[static_cast<size_t>(i)].t->id == dialog->focusId) at = i;
  for (int32_t step = 1; step <= n; ++step) {
    // Adding n keeps the remainder from going negative. With five controls, forward from 4 gives 0
    // and backward from 0 gives 4; without a focus, forward starts at 0 and backward at 4. An
    // empty dialog never enters the loop, so n is not zero here.
    const int32_t i = ((at < 0 && backwards ? n : at) + (backwards ? -step : step) % n + n) % n;
    DlgControl& c = dialog->controls[static_cast<size_t>(i)];
    if (Live(&c) && c.t->id >= 0 && c.t->kind != DlgKind::Static && c.t->kind != DlgKind::View) {
      DlgSetFocus(dialog, c.t->id);
      return;
    }
  }
}

void DlgInputSpace(DlgWindow* dialog) {
  DlgControl* c = DlgItem(dialog, dialog->focusId);
  if (Live(c) && (c->t->kind == DlgKind::Button || c->t->kind == DlgKind::CheckBox || c->t->kind == DlgKind::Radio))
    DlgInputClick(dialog, c->t->id);
}

void DlgInputArrow(DlgWindow* dialog, int32_t step) {
  DlgControl* c = DlgItem(dialog, dialog->focusId);
  if (!Live(c) || c->t->kind != DlgKind::ListBox || c->items.empty()) return;
  const auto last = static_cast<int32_t>(c->items.size()) - 1;
  // Without a selection either arrow picks row 0. Otherwise the row stops at the ends: from the
  // last row, a step of 1 stays there, and DlgInputListClick then sends no LBN_SELCHANGE.
  DlgInputListClick(dialog, c->t->id, std::clamp(c->selection < 0 ? 0 : c->selection + step, 0, last), false);
}

// Sent even if the dialog has no IDCANCEL control; whether to close is up to the procedure.
void DlgInputEscape(DlgWindow* dialog) { DlgSend(dialog, WM_COMMAND, DlgCommand(IDCANCEL, BN_CLICKED), 0); }

void DlgInputViewClick(DlgWindow* dialog, int32_t id, int32_t x, int32_t y) {
  DlgControl* c = DlgItem(dialog, id);
  if (!Live(c) || c->t->kind != DlgKind::View) return;
  // x goes in the low 16 bits and y in the high ones: (10, 20) becomes 0x0014000A. The masks keep
  // a negative x from spilling into y. The control's id is not part of the message.
  const uint32_t packed = (static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF);
  DlgSend(dialog, WM_LBUTTONDOWN, 0, static_cast<intptr_t>(packed));
}
