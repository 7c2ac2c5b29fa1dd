// The call-shot dialog with the real game thread, started headless as the program starts it: the thread parks
// while the main side draws and hit-tests the table with its renderer, the call reaches its referee, and its
// frames after the dialog are the ones it drew before.
#include "game_thread/real_game_thread.h"
#include "overhead_view.h"
#include "platform/ddraw.h"
#include "referee/match_state.h"
#include "referee/spotting.h"
#include "render/view.h"
#include "platform/headless/dialog_host.h"
#include "ui/dlg_call_shot.h"
#include "ui/dlg_framework.h"

#include <memory>
#include <vector>

namespace {

class CallShotGameThreadTest : public RealGameThreadTest {
 protected:
  void SetUp() override {
    RealGameThreadTest::SetUp();
    DlgConnectShell();  // the dialogs are placed in the main window
    scripted = std::make_unique<ScriptedUI>();  // and the game thread's own (the logon) still answered
    DlgHostInstall();
  }
  // The window's picture once the game thread has drawn for a while.
  std::vector<uint32_t> Settled() {
    std::vector<uint32_t> picture;
    int w = 0, h = 0;
    for (int i = 0; i < 200; ++i) {
      Step();
      WindowHostPump();
    }
    WindowHostReadPicture(picture, w, h);
    return picture;
  }
};

TEST_F(CallShotGameThreadTest, TheGameParksForTheTableViewAndItsRefereeTakesTheCall) {
  StartGame();
  const std::vector<uint32_t> before = Settled();
  ASSERT_FALSE(before.empty());

  // The 9-Ball rack's apex ball and a foot corner, clicked where the overhead view shows them.
  DlgHostExpect(202, [](DlgWindow* d) {
    const DlgControl& view = *DlgItem(d, kDlgCallShotView);
    ASSERT_EQ(view.picture.width, static_cast<uint32_t>(view.rect.w));
    const ViewPixel apex = OverheadPixel(0, kRefFootSpotZ, view.rect), corner = OverheadPixel(23.09375, 45.3125, view.rect);
    DlgInputViewClick(d, kDlgCallShotView, apex.x, apex.y);
    EXPECT_GE(DlgCallShot.ball, 1);
    DlgInputViewClick(d, kDlgCallShotView, corner.x, corner.y);
    EXPECT_EQ(DlgCallShot.pocket, 3);
    EXPECT_TRUE(DlgIsEnabled(d, IDOK));
    DlgInputClick(d, IDOK);
  });
  EXPECT_EQ(DlgRunModal(202, DlgCallShotProc, 0), 1);
  EXPECT_EQ(DlgHost.shown, std::vector<uint16_t>{202});
  const std::vector<uint32_t> after = Settled();
  EXPECT_EQ(after, before) << "the game draws its own view again";

  EndGame();  // as the program goes, so that the thread frees its display
  EXPECT_EQ(DxDisplay.liveObjects, 0u);
  // Joined: the referee's state may be read here.
  EXPECT_NE(RefMatch.game.calledBall, kRefNone);
  EXPECT_EQ(RefMatch.game.calledPocket, 3);
}

}  // namespace
