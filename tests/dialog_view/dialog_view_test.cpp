// The dialogs as ImGui draws them, in a software renderer under SDL's offscreen driver: the logon dialog is
// worked with the mouse and the keyboard as a person would.
#include "app/prefs.h"
#include "app/shell.h"
#include "platform/sdl/dialog_view.h"
#include "players/player_fixture.h"
#include "referee/match_state.h"
#include "ui/dlg_framework.h"
#include "ui/dlg_call_shot.h"
#include "ui/dlg_game_setup.h"
#include "ui/dlg_logon.h"
#include "ui/dlg_prefs.h"
#include "ui/dlg_stats.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <cstdlib>
#include <deque>
#include <functional>

namespace {

constexpr int kWidth = 640, kHeight = 480;

class DialogViewTest : public PlayerDbTest {
 protected:
  void SetUp() override {
    PlayerDbTest::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    ImGui_ImplSDLRenderer_Init(renderer);
    AppShellReset();
    DlgConnectShell();
    DlgRuntime.pump = [this] { Frame(); };
    DlgRuntime.open.clear();
    Prefs.playerName.clear();
    DlgLogon.quit = [] {};
  }
  void TearDown() override {
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui::DestroyContext();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
    DlgRuntime.pump = nullptr;
    AppShellReset();
    PlayerDbTest::TearDown();
  }

  // One pass of a modal loop: the next scripted input, a frame, then what it did reaches the dialogs.
  void Frame() {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    if (steps.empty() || ++frames > 200) {
      ADD_FAILURE() << "the script ran out with dialog " << DlgTop()->t->id << " open";
      DlgEnd(DlgTop(), -2);
      return;
    }
    auto step = std::move(steps.front());
    steps.pop_front();
    if (step) step(io);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    DlgViewDraw();
    ImGui::Render();
    SDL_SetRenderDrawColor(renderer, 0, 40, 0, 255);
    SDL_RenderClear(renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderFlush(renderer);
    DlgViewDeliver();
  }
  // Where a person clicks a control of the top dialog: a radio or check box on its mark, others in the middle.
  static ImVec2 Centre(int32_t id) {
    DlgWindow* d = DlgTop();
    const DlgControl& control = *DlgItem(d, id);
    const DlgRect& c = control.rect;
    const bool mark = control.t->kind == DlgKind::Radio || control.t->kind == DlgKind::CheckBox;
    return ImVec2(static_cast<float>(d->rect.x + c.x + (mark ? 8 : c.w / 2)),
                  static_cast<float>(d->rect.y + kDlgCaptionHeight + c.y + c.h / 2));
  }
  void Click(int32_t id) {
    steps.push_back([id](ImGuiIO& io) {
      io.MousePos = Centre(id);
      io.MouseDown[0] = true;
    });
    steps.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
    steps.push_back(nullptr);
  }
  void Key(SDL_Scancode key) {
    steps.push_back([key](ImGuiIO& io) { io.KeysDown[key] = true; });
    steps.push_back([key](ImGuiIO& io) { io.KeysDown[key] = false; });
    steps.push_back(nullptr);
  }
  void Picture(const char* name) {
    steps.push_back([this, name](ImGuiIO&) { pictureDue = name; });
    steps.push_back([this](ImGuiIO&) {
      // The frame before this one is the one to keep.
      const char* dir = std::getenv("ZANDREL_WRITE_IMAGES");
      if (dir != nullptr) SDL_SaveBMP(surface, (std::string(dir) + "/" + pictureDue + ".bmp").c_str());
      lastPicture = Pixels();
    });
  }
  std::vector<uint32_t> Pixels() {
    const auto* p = static_cast<const uint32_t*>(surface->pixels);
    return {p, p + kWidth * kHeight};
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::deque<std::function<void(ImGuiIO&)>> steps;
  int frames = 0;
  std::string pictureDue;
  std::vector<uint32_t> lastPicture;
};

TEST_F(DialogViewTest, APersonLogsOnAsANewUserWithMouseAndKeyboard) {
  PlayerDbFindOrAdd("Ann", 0);
  PlayerDbFindOrAdd("100% ##odd %s", 0);
  steps.push_back(nullptr);  // the first frame lays the dialog out
  Picture("logon");
  Click(1065);               // "New User"
  steps.push_back(nullptr);  // the name field takes the keyboard as the dialog opens
  steps.push_back([](ImGuiIO& io) { io.AddInputCharactersUTF8("Cy"); });
  steps.push_back(nullptr);
  Picture("new_user");
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(DlgRunModal(181, DlgLogonProc, 0), 1);
  EXPECT_EQ(PlayerSlotName(0), "Cy");
  ASSERT_FALSE(lastPicture.empty());
  // Something other than the backdrop was drawn.
  const uint32_t backdrop = lastPicture[0];
  EXPECT_GT(std::count_if(lastPicture.begin(), lastPicture.end(), [&](uint32_t p) { return p != backdrop; }),
            kWidth * kHeight / 20);
}

TEST_F(DialogViewTest, TheLogonIsWorkedByKeyboardAlone) {
  PlayerDbFindOrAdd("Ann", 0);
  PlayerDbFindOrAdd("Bob", 0);
  ImGui::GetIO().KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
  steps.push_back(nullptr);
  Key(SDL_SCANCODE_DOWN);
  Key(SDL_SCANCODE_DOWN);
  Picture("logon_keyboard");
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(DlgRunModal(181, DlgLogonProc, 0), 1);
  EXPECT_EQ(PlayerSlotName(0), "Bob");
}

TEST_F(DialogViewTest, EscapeQuitsTheFirstLogon) {
  int quits = 0;
  DlgLogon.quit = [&] { ++quits; };
  steps.push_back(nullptr);
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(DlgRunModal(181, DlgLogonProc, 0), 0);
  EXPECT_EQ(quits, 1);
}

TEST_F(DialogViewTest, GameSetupAndPreferencesAreWorkedByMouse) {
  PrefSetDefaults();
  RefInitDefaults();
  RefMatch.game.flags = kRefFlagBreak;
  steps.push_back(nullptr);
  Picture("game_setup");
  Click(1064);  // "Practice by Myself"
  Click(1104);  // "Pro"
  Click(IDOK);
  EXPECT_EQ(DlgRunModal(154, DlgGameSetupProc, 0), 1);
  EXPECT_EQ(Prefs.tableChoice, 1u);

  steps.push_back(nullptr);
  steps.push_back([](ImGuiIO& io) {
    // The second tab, "Sound", sits to the right of "Graphics" on the strip.
    DlgWindow* d = DlgTop();
    const DlgRect& tab = DlgItem(d, 1200)->rect;
    io.MousePos = ImVec2(static_cast<float>(d->rect.x + tab.x + 100), static_cast<float>(d->rect.y + kDlgCaptionHeight + tab.y + 8));
    io.MouseDown[0] = true;
  });
  steps.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
  steps.push_back(nullptr);
  Picture("preferences");
  steps.push_back([](ImGuiIO&) { EXPECT_EQ(DlgTop()->page->t->id, 295); });
  Key(SDL_SCANCODE_ESCAPE);  // ignored: OK is the only way out
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(DlgRunModal(294, DlgGamePrefsProc, 0), 1);
}

TEST_F(DialogViewTest, UserInformationFitsItsNineTabs) {
  const int32_t id = PlayerDbFindOrAdd("Ann", 0);
  steps.push_back(nullptr);
  Picture("user_information");
  steps.push_back([](ImGuiIO&) {
    DlgWindow* d = DlgTop();
    EXPECT_LE(d->rect.x + d->rect.w, kWidth);
    EXPECT_LE(d->rect.y + d->rect.h, kHeight);
  });
  Click(IDOK);
  EXPECT_EQ(DlgRunModal(185, DlgUserInfoProc, id), 1);
}

// The table view shows its picture pixel for pixel from its corner, and a click is hit-tested where it lands
// on the picture; each click's new picture replaces the last.
TEST_F(DialogViewTest, TheTableViewShowsItsPictureAndAClickIsHitTestedWhereItLands) {
  RefInitDefaults();
  std::vector<std::pair<int32_t, int32_t>> clicks;
  DlgCallShot.hitTest = [&](int32_t x, int32_t y, int32_t, int32_t) {
    clicks.emplace_back(x, y);
    return clicks.size() == 1 ? 7 : 16 + 5;
  };
  // Green cloth, the column under x = 40 of each picture red and its row at y = 30 blue; brighter after
  // each draw, so that a stale texture shows.
  int draws = 0;
  DlgCallShot.render = [&](int32_t w, int32_t h, int32_t, int32_t, ::Frame& f) {
    f.width = static_cast<uint32_t>(w);
    f.height = static_cast<uint32_t>(h);
    f.bitsPerPixel = 8;
    f.pixels.assign(f.width * f.height, 1);
    for (uint32_t y = 0; y < f.height; ++y) f.pixels[y * f.width + 40] = 2;
    for (uint32_t x = 0; x < f.width; ++x) f.pixels[30 * f.width + x] = 3;
    ++draws;
    f.palette[1] = 0x006000u + static_cast<uint32_t>(draws) * 0x1000u;
    f.palette[2] = 0xFF0000;
    f.palette[3] = 0x0000FF;
  };
  const auto at = [](int32_t x, int32_t y) {
    DlgWindow* d = DlgTop();
    const DlgRect& v = DlgItem(d, kDlgCallShotView)->rect;
    return ImVec2(static_cast<float>(d->rect.x + v.x + x), static_cast<float>(d->rect.y + kDlgCaptionHeight + v.y + y));
  };
  const auto pixel = [this](ImVec2 p) {
    return lastPicture[static_cast<size_t>(p.y) * kWidth + static_cast<size_t>(p.x)] & 0xFFFFFF;
  };
  steps.push_back(nullptr);
  Picture("call_shot_opened");
  steps.push_back([&](ImGuiIO&) {
    EXPECT_EQ(pixel(at(40, 100)), 0xFF0000u);
    EXPECT_EQ(pixel(at(200, 30)), 0x0000FFu);
    EXPECT_EQ(pixel(at(200, 100)), 0x007000u);
    EXPECT_EQ(DlgView.pictures.size(), 1u);
  });
  for (const ImVec2 click : {ImVec2(40, 30), ImVec2(200, 100)}) {
    steps.push_back([&, click](ImGuiIO& io) {
      io.MousePos = at(static_cast<int32_t>(click.x), static_cast<int32_t>(click.y));
      io.MouseDown[0] = true;
    });
    steps.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
    steps.push_back(nullptr);
  }
  Picture("call_shot");
  steps.push_back([&](ImGuiIO&) {
    EXPECT_EQ(pixel(at(200, 100)), 0x009000u) << "the last click's picture";
    EXPECT_EQ(DlgView.pictures.size(), 1u) << "the earlier pictures' textures are freed";
  });
  Click(IDOK);
  DlgViewSetRenderer(renderer);
  EXPECT_EQ(DlgRunModal(202, DlgCallShotProc, 0), 1);
  EXPECT_EQ(clicks, (std::vector<std::pair<int32_t, int32_t>>{{40, 30}, {200, 100}}));
  EXPECT_EQ(draws, 3);
  DlgViewSetRenderer(nullptr);
  DlgCallShot.render = DlgCallShotViewRender;
  DlgCallShot.hitTest = DlgCallShotViewHitTest;
}

}  // namespace
