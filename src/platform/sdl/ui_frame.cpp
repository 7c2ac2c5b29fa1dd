/*
 * Turns SDL events into Win32-style messages and draws the menu bar, help, dialogs and message
 * boxes with ImGui. UiFrameOpen stores the sink and hooks OnEvent and DrawOverlay into the window
 * host, which from then on calls the first for events and the second for each picture it draws. A
 * letter typed between frames waits in Ui until the next DrawOverlay has drawn the menus and
 * cleared it. Menu choices leave through Post as WM_COMMAND, while the answer to a message box is
 * left in the box itself. The host's window and renderer must exist before UiFrameOpen.
 */
#include "platform/ui_frame.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/sdl/dialog_view.h"
#include "platform/sdl/window_host_sdl.h"
#include "platform/ui_box.h"
#include "platform/ui_help.h"
#include "platform/window_messages.h"

UiFrameState UiFrame;

namespace {
// Kept between events and frames; UiFrameClose puts the fields back to these defaults.
struct SdlUi {
  bool open = false;
  bool dropping = false;     // inside a drop: only its first file counts
  bool droppedOne = false;
  char mnemonic = 0;         // a letter typed for the menus this frame ('\0' none)
  bool mnemonicWithAlt = false;
  int openPopup = -1;        // the bar position of the popup open in the last frame
};
SdlUi Ui;

// UiFrameClose clears the sink, and messages are dropped from then on.
void Post(uint32_t message, uintptr_t w, intptr_t l) {
  if (UiFrame.sink) UiFrame.sink(message, w, l);
}

uint32_t VirtualKeyOf(SDL_Keycode key) {
  // SDL's letter keycodes are lower case, virtual keys upper case: SDLK_c gives 'A' + 2 = 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>(key);
  // The keycodes from F1 to F12 are consecutive: F5 gives 0x70 + 4 = 0x74.
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + static_cast<uint32_t>(key - SDLK_F1);
  switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    // TranslateKey still posts a key message for such a key, with 0 in place of the code.
    default: return 0;
  }
}

// The characters a keyboard gives for keys that produce no text input: Esc, Enter, Tab, Backspace, Ctrl+letter.
uint32_t ControlCharOf(const SDL_Keysym& key) {
  // Ctrl+C gives 1 + 2 = 3, its ASCII control code.
  if ((key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z) return 1 + (key.sym - SDLK_a);
  switch (key.sym) {
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 0x0D;
    case SDLK_TAB: return 0x09;
    case SDLK_BACKSPACE: return 0x08;
    default: return 0;
  }
}

void TranslateKey(const SDL_KeyboardEvent& e) {
  const uint32_t vk = VirtualKeyOf(e.keysym.sym);
  const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  if (e.type == SDL_KEYDOWN) {
    Post(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 0);
    // The character follows its key message, and Alt holds it back. Printable characters are not
    // posted here but by TranslateText, or they would arrive twice.
    if (const uint32_t c = ControlCharOf(e.keysym); c != 0 && !alt) Post(WM_CHAR, c, 0);
    // Ctrl+letter already went out as a control character, so it does not count for the menus. Of
    // several letters pressed before a frame, the last one stays.
    if (e.keysym.sym >= SDLK_a && e.keysym.sym <= SDLK_z && !(e.keysym.mod & KMOD_CTRL)) {
      Ui.mnemonic = static_cast<char>('a' + (e.keysym.sym - SDLK_a));
      Ui.mnemonicWithAlt = alt;
    }
  } else {
    Post(alt ? WM_SYSKEYUP : WM_KEYUP, vk, 0);
  }
}

// UTF-8 text to characters; only those a single byte code page holds are passed on.
void TranslateText(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
    uint32_t c = *p++;
    // A two-byte sequence: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. The ending zero is no
    // continuation byte, so a cut-off sequence cannot carry p past the end.
    if (c >= 0xC0 && c < 0xE0 && (*p & 0xC0) == 0x80) c = ((c & 0x1F) << 6) | (*p++ & 0x3F);
    else if (c >= 0x80) {
      while ((*p & 0xC0) == 0x80) ++p;
      // Longer sequences and stray bytes are dropped together with their continuation bytes.
      continue;
    }
    // Two bytes can hold up to 0x7FF: C5 91 decodes to 0x151 and is dropped here.
    if (c <= 0xFF) Post(WM_CHAR, c, 0);
  }
}

// The normal rectangle is kept while the window is maximised or minimised, as the placement reports it.
void RecordPlacement() {
  SDL_Window* window = WindowHostWindow();
  if (!window) return;
  // Starts from the stored placement, so that the rectangle survives when only the maximised flag
  // is updated.
  UiPlacement placement = UiWindowPlacement();
  placement.maximised = UiWindowMaximised();
  const uint32_t flags = SDL_GetWindowFlags(window);
  // Full screen is left out too: its borderless window covers the desktop and would replace the
  // windowed rectangle.
  if (!(flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) && !WindowHostFullScreen()) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    placement.left = x;
    placement.top = y;
    placement.right = x + w;
    // A window 620 high at y = 100 with a menu bar of 20 gives 100 + 620 - 20 = 700.
    placement.bottom = y + h - WindowHostTopInset();  // the client area, which a new window is made with
  }
  UiSetWindowPlacement(placement);
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  // Comes before the messages, so that a sink which reads the placement finds the new one.
  RecordPlacement();
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED: Post(WM_PAINT, 0, 0); break;
    case SDL_WINDOWEVENT_CLOSE: Post(WM_CLOSE, 0, 0); break;
    // x goes in the low 16 bits and y above them: (300, 200) gives 0x00C8012C. The mask keeps the
    // sign bits of a negative x out of y's half.
    case SDL_WINDOWEVENT_MOVED: Post(WM_MOVE, 0, (static_cast<intptr_t>(e.data2) << 16) | (e.data1 & 0xFFFF)); break;
    // Also sent for sizes the program sets itself. The message tells only whether the window is
    // maximised; the size is not in it.
    case SDL_WINDOWEVENT_SIZE_CHANGED: Post(WM_SIZE, UiWindowMaximised() ? 2 : 0, 0); break;
    case SDL_WINDOWEVENT_MINIMIZED: Post(WM_SIZE, kSizeMinimized, 0); break;
    case SDL_WINDOWEVENT_RESTORED: Post(WM_SIZE, 0, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Post(WM_ACTIVATEAPP, 1, 0);
      Post(WM_ACTIVATE, 1, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Post(WM_ACTIVATEAPP, 0, 0);
      Post(WM_ACTIVATE, 0, 0);
      break;
    default: break;
  }
}

void TranslateDrop(const SDL_DropEvent& e) {
  if (e.type == SDL_DROPBEGIN) {
    Ui.dropping = true;
    Ui.droppedOne = false;
  } else if (e.type == SDL_DROPCOMPLETE) {
    Ui.dropping = false;
  } else if (e.type == SDL_DROPFILE && e.file) {
    // Of three files dropped together the first is stored and posted; droppedOne then holds the
    // others back until the next SDL_DROPBEGIN.
    if (!Ui.droppedOne) {
      // Stored before the post, since the message carries no path; UiTakeDroppedPath gives it out.
      UiFrame.droppedPath = e.file;
      Post(WM_DROPFILES, 0, 0);
    }
    Ui.droppedOne = Ui.dropping;
  }
  // SDL leaves the string to the program to free, for dropped text as well, so a handler that runs
  // after this one must not read it.
  if (e.file) SDL_free(e.file);
}

bool IsInputEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT: case SDL_TEXTEDITING: case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

// A key or button let go: ImGui must see it whoever holds the input, or it takes the key as held from then on
// (Enter that closed a dialog and resumed the game would go on pressing every later dialog's default button).
bool IsRelease(const SDL_Event& e) { return e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP; }

void OnEvent(const SDL_Event& event) {
  // ImGui sees the keyboard and the mouse only while the UI holds control; window events and releases always.
  if (UiFrame.userHasInput || !IsInputEvent(event) || IsRelease(event)) ImGui_ImplSDL2_ProcessEvent(&event);
  // Messages are posted whoever holds the input; the test above limits only what ImGui sees.
  switch (event.type) {
    case SDL_KEYDOWN: case SDL_KEYUP: TranslateKey(event.key); break;
    case SDL_TEXTINPUT: TranslateText(event.text.text); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
    // The window's close box asks; a quit from outside (a signal) ends without asking.
    case SDL_QUIT: Post(WM_CLOSE, 0, kCloseWithoutAsking); break;
    case SDL_DROPBEGIN: case SDL_DROPFILE: case SDL_DROPCOMPLETE: case SDL_DROPTEXT: TranslateDrop(event.drop); break;
    default: break;
  }
}

// "&File" -> "File" with its mnemonic 'f'; "&&" stays one '&'.
std::string Label(const std::string& text, char* mnemonic) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An '&' at the very end marks nothing and stays in the label.
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      // Only the first marked letter counts: "Sa&ve &As" gives "Save As" with 'v'.
      if (text[i] != '&' && mnemonic && !*mnemonic)
        *mnemonic = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    out += text[i];
  }
  return out;
}

// Declared ahead because DrawItem and DrawItems call each other for submenus.
void DrawItems(const std::vector<Menu>& menus, MenuHandle menu, bool useMnemonic);

void DrawItem(const std::vector<Menu>& menus, const MenuItem& item, int position, bool useMnemonic) {
  if (item.separator) {
    ImGui::Separator();
    return;
  }
  char mnemonic = 0;
  // The part after the tab is the shortcut: "&Open\tCtrl+O" gives the label "Open", the mnemonic
  // 'o' and the shortcut "Ctrl+O". Without a tab the whole text is the label.
  const size_t tab = item.text.find('\t');
  const std::string label = Label(item.text.substr(0, tab), &mnemonic);
  const std::string shortcut = tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
  // ImGui makes its ids from labels; the position keeps two items with the same label apart.
  ImGui::PushID(position);
  if (item.submenu != kMenuNone) {
    if (ImGui::BeginMenu(label.c_str(), !item.greyed)) {
      // Letters work only in the popup directly under the bar, not in nested menus.
      DrawItems(menus, item.submenu, false);
      ImGui::EndMenu();
    }
  } else {
    // With no letter typed Ui.mnemonic is 0, as is the mnemonic of an item that has none; the zero
    // test keeps the two from matching. ImGui itself ignores clicks on greyed items, but a typed
    // letter has to be checked here.
    const bool chosen = useMnemonic && mnemonic != 0 && mnemonic == Ui.mnemonic && !item.greyed;
    if (ImGui::MenuItem(label.c_str(), shortcut.empty() ? nullptr : shortcut.c_str(), item.checked,
                        !item.greyed) || chosen) {
      Post(WM_COMMAND, item.id, 0);
      // A click closes the popup by itself; a letter bypasses ImGui's own handling, so the popup
      // is closed by hand.
      if (chosen) ImGui::CloseCurrentPopup();
    }
  }
  ImGui::PopID();
}

void DrawItems(const std::vector<Menu>& menus, MenuHandle menu, bool useMnemonic) {
  // A handle outside the list draws nothing.
  if (menu < 0 || static_cast<size_t>(menu) >= menus.size()) return;
  const auto& items = menus[static_cast<size_t>(menu)].items;
  for (size_t i = 0; i < items.size(); ++i) DrawItem(menus, items[i], static_cast<int>(i), useMnemonic);
}

void DrawMenuBar() {
  // A full-screen menu shows only while the user has the input. Without a bar no popup counts as
  // open, and the frame gets the top rows back.
  if (!MenuBarShown() || (UiFrame.fullScreenMenu && !UiFrame.userHasInput)) {
    Ui.openPopup = -1;
    WindowHostSetTopInset(0);
    return;
  }
  // The bar is drawn from its own copy, which stays the same when onPopup changes the menus during
  // the loop.
  const std::vector<Menu> menus = MenuSnapshot();
  if (!ImGui::BeginMainMenuBar()) return;
  // The height can be asked for only inside the bar's window. In full screen the bar lies over the
  // picture and takes no rows from it.
  WindowHostSetTopInset(UiFrame.fullScreenMenu ? 0 : static_cast<int>(ImGui::GetWindowHeight()));
  const auto& bar = menus[kMenuBar].items;
  int open = -1;
  if (UiFrame.modal) ImGui::BeginDisabled();
  for (size_t i = 0; i < bar.size(); ++i) {
    const MenuItem& item = bar[i];
    if (item.submenu == kMenuNone) continue;
    char mnemonic = 0;
    const std::string label = Label(item.text, &mnemonic);
    ImGui::PushID(static_cast<int>(i));
    // Alt with a popup's letter opens it while the UI holds control.
    if (UiFrame.userHasInput && !UiFrame.modal && Ui.mnemonicWithAlt && mnemonic == Ui.mnemonic && Ui.openPopup < 0)
      ImGui::OpenPopup(label.c_str());
    if (ImGui::BeginMenu(label.c_str(), !item.greyed)) {
      open = static_cast<int>(i);
      // Runs in the frame in which the popup opens, before its items are drawn, so that the
      // handler can still update them. Moving on to another popup calls it again.
      if (Ui.openPopup != open && UiFrame.onPopup) UiFrame.onPopup(item.submenu);
      // A new snapshot shows what onPopup has just changed. Letters count only without Alt and in
      // a popup already open in the last frame, so the Alt+letter that opens a popup cannot also
      // choose from it.
      DrawItems(MenuSnapshot(), item.submenu, Ui.openPopup == open && !Ui.mnemonicWithAlt);
      ImGui::EndMenu();
    }
    ImGui::PopID();
  }
  if (UiFrame.modal) ImGui::EndDisabled();
  // Posts only when the menus as a whole open or close: from -1 to 2 enters the loop, from 0 to 2
  // posts nothing.
  if ((Ui.openPopup >= 0) != (open >= 0)) Post(open >= 0 ? WM_ENTERMENULOOP : WM_EXITMENULOOP, 0, 0);
  Ui.openPopup = open;
  ImGui::EndMainMenuBar();
}

// The top box, centred, over everything else; Enter gives its first button, Esc its last.
void DrawTopBox() {
  if (UiBoxes.stack.empty()) return;
  UiBox& box = UiBoxes.stack.back();
  // Once answered, the box is no longer drawn, and later input cannot change the answer.
  if (box.answer) return;
  const ImGuiIO& io = ImGui::GetIO();
  // Taken again in each frame, so that the keys below still reach the box after a click on another
  // window.
  ImGui::SetNextWindowFocus();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // ImGui takes the id from "###" onwards, so boxes with the same caption remain separate windows.
  const std::string title = box.caption + "###box" + std::to_string(box.handle);
  ImGui::Begin(title.c_str(), nullptr,
               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PushTextWrapPos(420.0f);
  ImGui::TextUnformatted(box.text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::Spacing();
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    if (ImGui::Button(box.buttons[i].label.c_str(), ImVec2(90, 0))) box.answer = box.buttons[i].result;
  }
  // front() and back() need a button to exist; with just one, Enter and Esc give the same result.
  if (!box.buttons.empty() && ImGui::IsWindowFocused()) {
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) box.answer = box.buttons.front().result;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) box.answer = box.buttons.back().result;
  }
  ImGui::End();
}

// The help window: topics on the left, the shown topic's text wrapped on the right; Esc or Close ends it.
void DrawHelp() {
  if (!UiHelp.open) return;
  const ImGuiIO& io = ImGui::GetIO();
  // Applied only as the window appears, so the user can move and resize it afterwards.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.9f, io.DisplaySize.y * 0.8f), ImGuiCond_Appearing);
  bool keep = true;
  if (ImGui::Begin("Zandrel 2 Help###help", &keep, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    const float listWidth = ImGui::GetContentRegionAvail().x * 0.3f;
    // Leaves one row below the two panes for the Close button.
    const float height = ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("topics", ImVec2(listWidth, height), true);
    for (size_t i = 0; i < UiHelp.topics.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable(UiHelp.topics[i].title.c_str(), UiHelp.shown == i)) UiHelp.shown = i;
      ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("text", ImVec2(0, height), true);
    // Whoever opens the help must provide at least one topic and keep shown a valid index.
    const HelpTopic& topic = UiHelp.topics[UiHelp.shown];
    ImGui::TextUnformatted(topic.title.c_str());
    ImGui::Separator();
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(topic.text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
    if (ImGui::Button("Close", ImVec2(90, 0))) keep = false;
    // The panes are child windows, so without this flag Esc would stop working after a click in
    // one of them.
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
      keep = false;
  }
  // ImGui wants End after each Begin, even one that returned false for a collapsed or hidden
  // window.
  ImGui::End();
  // Waits until drawing is done, as the code above still reads the topics.
  if (!keep) UiHelpClose();
}

void DrawOverlay(SDL_Renderer*) {
  // The two backends prepare their part of the frame before ImGui::NewFrame uses it.
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  DrawMenuBar();
  DrawHelp();
  DlgViewDraw();
  DrawTopBox();
  // A letter lasts one frame; left in place, it could act on a menu opened later.
  Ui.mnemonic = 0;
  Ui.mnemonicWithAlt = false;
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}
}  // namespace

bool UiFrameOpen(UiMessageSink sink, UiPopupHandler onPopup) {
  UiFrame.sink = sink;
  UiFrame.onPopup = onPopup;
  // A call while already open only replaces the sink and the popup handler.
  if (Ui.open) return true;
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // the close box comes as its own event
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing is written next to the program
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForSDLRenderer(WindowHostWindow()) || !ImGui_ImplSDLRenderer_Init(WindowHostRenderer())) {
    std::fprintf(stderr, "Zandrel 2: cannot start the menus and dialogs\n");
    ImGui::DestroyContext();
    // Ui.open is still false here, so a later call starts afresh.
    return false;
  }
  static bool hooked = false;  // the host keeps its hooks across windows
  // The host does not check for duplicates: added again after a reopen, OnEvent would post each
  // message twice.
  if (!hooked) WindowHostAddEventHandler(OnEvent);
  hooked = true;
  WindowHostSetOverlayDrawer(DrawOverlay);
  DlgViewSetRenderer(WindowHostRenderer());
  Ui.open = true;
  return true;
}

void UiFrameClose() {
  if (!Ui.open) return;
  // Unhooked first, so that nothing draws through ImGui once its context is gone. The renderer
  // must still exist here, as the backend frees its texture.
  WindowHostSetOverlayDrawer(nullptr);
  DlgViewSetRenderer(nullptr);
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  Ui = SdlUi{};
  UiFrame.sink = nullptr;
}

void UiFrameFinish() {
  if (Ui.open) DlgViewDeliver();
}

// userHasInput opens ImGui to keys and mouse; modal disables the menu bar while it stays visible.
void UiSetUserHasInput(bool on, bool modal) {
  UiFrame.userHasInput = on;
  UiFrame.modal = modal;
}

void UiSetCursorHidden(bool hidden) {
  if (UiFrame.cursorHidden == hidden) return;
  UiFrame.cursorHidden = hidden;  // the input layer shows and hides the cursor itself; ImGui must not set it
  if (Ui.open) {
    ImGuiIO& io = ImGui::GetIO();
    if (hidden) io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    else io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
  }
}

void UiSetFullScreenMenu(bool fullScreen) { UiFrame.fullScreenMenu = fullScreen; }

// Leaves an empty path behind, so a drop is given out only once.
std::string UiTakeDroppedPath() { return std::exchange(UiFrame.droppedPath, std::string()); }

bool UiWindowMinimised() {
  return WindowHostWindow() && (SDL_GetWindowFlags(WindowHostWindow()) & SDL_WINDOW_MINIMIZED) != 0;
}

bool UiWindowMaximised() {
  return WindowHostWindow() && (SDL_GetWindowFlags(WindowHostWindow()) & SDL_WINDOW_MAXIMIZED) != 0;
}

void UiRaiseWindow() {
  // Counted even when there is no window to raise.
  ++UiFrame.raised;
  if (!WindowHostWindow()) return;
  // Raising alone does not bring back a minimised window.
  SDL_RestoreWindow(WindowHostWindow());
  SDL_RaiseWindow(WindowHostWindow());
}
