/*
 * Draws the runtime's dialogs from their templates and current control state, and turns what the
 * user does into calls on the runtime. DlgViewDraw walks the modeless dialogs, then the modal
 * stack; each control or key that is used offers a closure to Act, which keeps one in
 * DlgView.pending. DlgViewDeliver runs that closure after the frame, and the next frame shows
 * whatever the runtime changed. Picture textures live in DlgView across frames and are dropped
 * after the first frame that does not draw them.
 */
#include "platform/sdl/dialog_view.h"

#include "platform/dialog.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

DlgViewState DlgView;

namespace {

// "&New Game" is drawn "New Game": the mnemonic marks are for the keyboard, not the eye.
std::string Shown(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A single mark is dropped, a doubled one leaves one ampersand, and one at the very end stays:
    // "Save && E&xit" becomes "Save & Exit".
    if (text[i] == '&' && i + 1 < text.size()) {
      if (text[i + 1] == '&') ++i;
      else continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// Texts can come from the player file: drawn as text, never read as a format or an id.
void DrawText(const std::string& text, float wrapWidth, bool right, bool noPrefix) {
  const std::string shown = noPrefix ? text : Shown(text);
  if (right) {
    const float w = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size()).x;
    // Text 60 wide in a box of 100 moves right by 40. Text that does not fit stays at the left
    // edge and wraps there.
    if (w < wrapWidth) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + wrapWidth - w);
  }
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrapWidth);
  ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
  ImGui::PopTextWrapPos();
}

// The picture's texture, uploaded the first time it is drawn; nullptr when there is none to draw.
SDL_Texture* PictureTexture(const DlgPicture& picture) {
  // The pixel count must match the size exactly, because the upload below reads width times height
  // pixels from the vector.
  if (picture.serial == 0 || picture.width == 0 || picture.height == 0 || !DlgView.renderer ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
    return nullptr;
  // The serial alone identifies a picture, so changed pixels show only under a new serial. Marking
  // the entry as drawn saves it from FreeUndrawnPictures this frame.
  for (DlgPictureTexture& p : DlgView.pictures)
    if (p.serial == picture.serial) {
      p.drawn = true;
      return p.texture;
    }
  SDL_Texture* texture = SDL_CreateTexture(DlgView.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                           static_cast<int>(picture.width), static_cast<int>(picture.height));
  // A failure is not remembered, so the next frame that draws the picture tries again.
  if (!texture) {
    std::fprintf(stderr, "Zandrel 2: cannot make a dialog picture's texture: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), static_cast<int>(picture.width) * 4);
  DlgView.pictures.push_back({picture.serial, texture, true});
  return texture;
}

// Textures of pictures no longer shown are freed once a frame is built (they are not in its draw data).
void FreeUndrawnPictures() {
  auto& pictures = DlgView.pictures;
  // The textures are destroyed before remove_if, which moves entries about and leaves the tail
  // unspecified.
  for (DlgPictureTexture& p : pictures)
    if (!p.drawn) SDL_DestroyTexture(p.texture);
  pictures.erase(std::remove_if(pictures.begin(), pictures.end(), [](const DlgPictureTexture& p) { return !p.drawn; }),
                 pictures.end());
  // Cleared for the next frame, in which each picture must be drawn again to be kept.
  for (DlgPictureTexture& p : pictures) p.drawn = false;
}

// The first action of a frame wins and later ones are dropped, so the drawing order decides:
// controls come before the keys handled at the end of DrawDialog. The closures capture by value
// because they run after the locals of the drawing code are gone.
void Act(std::function<void()> action) {
  if (!DlgView.pending) DlgView.pending = std::move(action);
}

void DrawControl(DlgWindow* dialog, DlgControl& c, float ox, float oy, int index) {
  if (!c.visible) return;
  const DlgControlTemplate& t = *c.t;
  const int32_t id = t.id;
  const float w = static_cast<float>(c.rect.w), h = static_cast<float>(c.rect.h);
  ImGui::SetCursorPos(ImVec2(ox + static_cast<float>(c.rect.x), oy + static_cast<float>(c.rect.y)));
  ImGui::PushID(index);
  const bool edit = t.kind == DlgKind::Edit || t.kind == DlgKind::KeyCapture;
  // Noting focus on other controls lets an edit take the keyboard again later. With focus going
  // from edit 5 to button 6 and back, shownFocus would otherwise still be 5 and the edit would not
  // be activated.
  if (!edit && dialog->focusId == id) dialog->shownFocus = id;
  if (!c.enabled) ImGui::BeginDisabled();
  switch (t.kind) {
    case DlgKind::Static:
      DrawText(c.text, w, (t.style & kDlgRight) != 0, (t.style & kDlgNoPrefix) != 0);
      break;
    case DlgKind::Button:
      // The part after ### alone makes the ImGui id, so a caption that changes while the button is
      // held does not break the click.
      if (ImGui::Button((Shown(c.text) + "###b").c_str(), ImVec2(w, h))) Act([=] { DlgInputClick(dialog, id); });
      break;
    case DlgKind::CheckBox: {
      // ImGui toggles this copy only; the tick changes on screen once handling the click has
      // changed c.checked.
      bool checked = c.checked;
      if (ImGui::Checkbox((Shown(c.text) + "###c").c_str(), &checked)) Act([=] { DlgInputClick(dialog, id); });
      break;
    }
    case DlgKind::Radio:
      if (ImGui::RadioButton((Shown(c.text) + "###r").c_str(), c.checked)) Act([=] { DlgInputClick(dialog, id); });
      break;
    case DlgKind::Edit:
    case DlgKind::KeyCapture: {
      // Typing edits a copy, and the whole new text travels in the action. A key capture field is
      // read-only here, and no text change is reported for it.
      std::string text = c.text;
      ImGui::SetNextItemWidth(w);
      const bool capture = t.kind == DlgKind::KeyCapture;
      const ImGuiInputTextFlags flags = c.readOnly || capture ? ImGuiInputTextFlags_ReadOnly : 0;
      // A procedure that gives an edit the focus means the keyboard: typing goes there at once.
      if (dialog->focusId == id && dialog->shownFocus != id) {
        ImGui::SetKeyboardFocusHere();
        dialog->shownFocus = id;
      }
      const bool changed = ImGui::InputText("##e", &text, flags);
      if (ImGui::IsItemActivated()) Act([=] { DlgInputFocus(dialog, id); });
      if (changed && !capture) Act([=] { DlgInputType(dialog, id, text); });
      break;
    }
    case DlgKind::ListBox:
      if (ImGui::BeginListBox("##l", ImVec2(w, h))) {
        for (size_t row = 0; row < c.items.size(); ++row) {
          ImGui::PushID(static_cast<int>(row));
          // Taken before the Selectable, which moves the cursor to the next row. The name is drawn
          // over an unlabelled row so that a ## inside it is shown and not read as an id.
          const ImVec2 at = ImGui::GetCursorScreenPos();
          if (ImGui::Selectable("##row", c.selection == static_cast<int32_t>(row),
                                ImGuiSelectableFlags_AllowDoubleClick)) {
            // With AllowDoubleClick the row also reports the second press, and this tells the two
            // apart.
            const bool twice = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
            Act([=] { DlgInputListClick(dialog, id, static_cast<int32_t>(row), twice); });
          }
          const std::string& name = c.items[row];
          ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), name.data(),
                                              name.data() + name.size());
          ImGui::PopID();
        }
        ImGui::EndListBox();
      }
      break;
    case DlgKind::Trackbar: {
      int pos = c.position;
      ImGui::SetNextItemWidth(w);
      // The thumb follows the drag; the procedure hears of it when the drag ends.
      if (ImGui::SliderInt("##t", &pos, c.rangeMin, c.rangeMax, "")) c.position = pos;
      // On the frame of release pos still holds c.position, the last place the thumb was dragged
      // to.
      if (ImGui::IsItemDeactivatedAfterEdit()) Act([=] { DlgInputSlide(dialog, id, pos); });
      break;
    }
    case DlgKind::Tab: {
      // Tabs run along rows as wide as the pages; the pages start below the last row.
      const float left = ox + static_cast<float>(c.rect.x);
      float x = left, y = oy + static_cast<float>(c.rect.y);
      for (size_t i = 0; i < c.items.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const std::string label = Shown(c.items[i]) + "###tab";
        // Passing true leaves the ### part out of the measured width.
        const float tabW = ImGui::CalcTextSize(label.c_str(), nullptr, true).x + 12.0f;
        // With left 10, w 200 and tabs 90 wide, the tabs start at 10 and 102; the third would end
        // at 284, past 210, so it goes to the next row. The test on x keeps a tab wider than the
        // row from leaving an empty row before it.
        if (x > left && x + tabW > left + w) {
          x = left;
          y += 22.0f;
        }
        ImGui::SetCursorPos(ImVec2(x, y));
        if (ImGui::Selectable(label.c_str(), c.selection == static_cast<int32_t>(i), 0, ImVec2(tabW, 18.0f)))
          Act([=] { DlgInputTab(dialog, id, static_cast<int32_t>(i)); });
        x += tabW + 2.0f;
        ImGui::PopID();
      }
      break;
    }
    case DlgKind::View: {
      const ImVec2 at = ImGui::GetCursorScreenPos();
      ImGui::InvisibleButton("##v", ImVec2(w, h));
      if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
        const ImVec2 m = ImGui::GetIO().MousePos;
        // Relative to the view's top left corner, with the fraction cut off: a click at 130.6 in a
        // view starting at 100 gives 30.
        const auto x = static_cast<int32_t>(m.x - at.x), y = static_cast<int32_t>(m.y - at.y);
        Act([=] { DlgInputViewClick(dialog, id, x, y); });
      }
      ImDrawList* draw = ImGui::GetWindowDrawList();
      draw->AddRectFilled(at, ImVec2(at.x + w, at.y + h), IM_COL32(0, 60, 20, 255));
      // Pixel for pixel, so that a click lands on what it shows; a picture larger than the view is cut.
      if (SDL_Texture* picture = PictureTexture(c.picture)) {
        const float pw = static_cast<float>(c.picture.width), ph = static_cast<float>(c.picture.height);
        // A picture 160 wide in a view of 100 is drawn 100 wide with its texture coordinate ending
        // at 0.625, so it is cut and not squeezed. PictureTexture returns nothing for a zero size,
        // which keeps the divisions valid.
        const float shownW = std::min(w, pw), shownH = std::min(h, ph);
        draw->AddImage(static_cast<ImTextureID>(picture), at, ImVec2(at.x + shownW, at.y + shownH), ImVec2(0, 0),
                       ImVec2(shownW / pw, shownH / ph));
      }
      break;
    }
  }
  if (!c.enabled) ImGui::EndDisabled();
  // The item rectangle is that of the last widget submitted, so this has to follow the switch
  // directly. For a tab control that would be just its last tab.
  if (dialog->focusId == id && !edit && t.kind != DlgKind::Static && t.kind != DlgKind::Tab) {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - 2, min.y - 2), ImVec2(max.x + 2, max.y + 2),
                                        ImGui::GetColorU32(ImGuiCol_NavHighlight));
  }
  ImGui::PopID();
}

// Position in the list, not the control's id, tells the widgets of one list apart, so controls
// sharing an id still work separately.
void DrawControls(DlgWindow* dialog, float ox, float oy) {
  for (size_t i = 0; i < dialog->controls.size(); ++i)
    DrawControl(dialog, dialog->controls[i], ox, oy, static_cast<int>(i));
}

// Places one dialog at its rectangle, then draws the caption, its controls and its current page.
// Only the top dialog reads keys; the others are drawn disabled.
void DrawDialog(DlgWindow* dialog, bool top, int index) {
  const DlgRect& r = dialog->rect;
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(r.x), static_cast<float>(r.y)), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(r.w), static_cast<float>(r.h)), ImGuiCond_Always);
  if (top) ImGui::SetNextWindowFocus();
  // Without padding, control coordinates count from the window's own corner. Begin reads the
  // value, so it is popped right after and does not reach other windows.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  const std::string name = "##dialog" + std::to_string(index);
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse;
  ImGui::Begin(name.c_str(), nullptr, kFlags);
  ImGui::PopStyleVar();
  if (!top) ImGui::BeginDisabled();
  // The caption bar: the caption may be a player's name, so it is drawn as text.
  const ImVec2 origin = ImGui::GetWindowPos();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(origin, ImVec2(origin.x + static_cast<float>(r.w), origin.y + kDlgCaptionHeight),
                      ImGui::GetColorU32(top ? ImGuiCol_TitleBgActive : ImGuiCol_TitleBg));
  const std::string& caption = dialog->caption;
  draw->AddText(ImVec2(origin.x + 6.0f, origin.y + (kDlgCaptionHeight - ImGui::GetFontSize()) / 2.0f),
                ImGui::GetColorU32(ImGuiCol_Text), caption.data(), caption.data() + caption.size());
  DrawControls(dialog, 0.0f, kDlgCaptionHeight);
  // Clicks on the page's controls go to the page, while the keys below go to the dialog that holds
  // it.
  if (DlgWindow* page = dialog->page.get())
    DrawControls(page, static_cast<float>(page->rect.x), kDlgCaptionHeight + static_cast<float>(page->rect.y));
  if (top) {
    const ImGuiIO& io = ImGui::GetIO();
    // Tab, Space and the arrows work the dialog's own focus; an edit being typed in keeps its keys.
    if (!io.WantTextInput) {
      const bool back = io.KeyShift;
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Tab))) Act([=] { DlgInputTabKey(dialog, back); });
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Space))) Act([=] { DlgInputSpace(dialog); });
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow))) Act([=] { DlgInputArrow(dialog, -1); });
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow))) Act([=] { DlgInputArrow(dialog, 1); });
    }
    // Outside the test above, so Enter and Escape also work while an edit is being typed in.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)))
      Act([=] { DlgInputEnter(dialog); });
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) Act([=] { DlgInputEscape(dialog); });
  }
  if (!top) ImGui::EndDisabled();
  ImGui::End();
}

void DrawDialogs() {
  const auto& open = DlgRuntime.open;
  // Modeless dialogs take the keyboard while no modal one is up.
  for (size_t i = 0; i < DlgRuntime.modeless.size(); ++i)
    if (DlgRuntime.modeless[i]->alive)
      DrawDialog(DlgRuntime.modeless[i].get(), open.empty(), 1000 + static_cast<int>(i));
  if (open.empty()) return;
  // The game view and the menus behind a modal dialog take no input.
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
  ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.25f);
  // Covers the whole display and dims it. The last two flags keep a click on it from raising it
  // above the dialogs.
  ImGui::Begin("##dialogblocker", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::End();
  // The last entry is the top one: with two open, the first is drawn disabled and the second takes
  // the input.
  for (size_t i = 0; i < open.size(); ++i) DrawDialog(open[i], i + 1 == open.size(), static_cast<int>(i));
}

}  // namespace

// Cached textures belong to the renderer that made them, so they are destroyed while it still
// exists; pictures still shown are uploaded again on the new one.
void DlgViewSetRenderer(SDL_Renderer* renderer) {
  for (const DlgPictureTexture& p : DlgView.pictures) SDL_DestroyTexture(p.texture);
  DlgView.pictures.clear();
  DlgView.renderer = renderer;
}

void DlgViewDraw() {
  // Drawing must come first, because it sets the marks by which FreeUndrawnPictures decides what
  // to keep.
  DrawDialogs();
  FreeUndrawnPictures();
}

void DlgViewDeliver() {
  auto action = std::move(DlgView.pending);
  // Emptied before the action runs, as the action may run frames of its own: those must be able to
  // record input, and must not find this action again. A moved-from function is not guaranteed to
  // be empty, hence the explicit reset.
  DlgView.pending = nullptr;
  if (action) action();
}
