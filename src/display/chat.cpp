/*
 * Runs the chat console on one shared ChatState. ChatAddMessage stores a message whole in the pool
 * and then cuts it into display lines; the lines can be thrown away and rebuilt from the pool, as
 * ChatLayout does when the text width changes. ChatLayout must have set the rectangles before
 * ChatDraw paints into them, and ChatDraw paints just what the dirty flags or the repaint count
 * ask for. With triple buffering ChatCopyRects then brings the fresh rows from the front buffer to
 * the back buffer.
 */
#include "display/chat.h"

#include <algorithm>

#include "app/game_loop.h"
#include "app/messages.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/fonts.h"
#include "display/hud.h"
#include "display/palette.h"
#include "platform/time.h"
#include "play/keyboard.h"
#include "play/play_control.h"

ChatState Chat;

namespace {
constexpr uint32_t kCharBackspace = 8, kCharEnter = 13, kCharEscape = 27;
constexpr GdiColor kInputBack = 0x02000000u | GdiRgb(255, 255, 255);
constexpr GdiColor kLogBack = 0x02000000u | GdiRgb(232, 202, 153);
constexpr GdiColor kText = 0x02000000u | GdiRgb(0, 0, 0);

// The border in palette entry 31's colour, whatever the depth.
GdiColor BorderColour() {
  if (PixelFormat.bitsPerPixel <= 8) return GdiPaletteIndex(31);
  const RgbTriplet& c = GamePalette[31];
  return GdiRgb(c.red, c.green, c.blue);
}

int32_t ChatWidth(std::string_view text) {
  int32_t w = 0, h = 0;
  GdiFontExtent(Fonts.font[kFontChat], text, w, h);
  return w;
}

// Strictly under the width with 2 pixels to spare: in a text area 200 wide, a text of 197 fits and
// one of 198 does not.
bool Fits(std::string_view text) { return text.size() <= kChatLineMax && ChatWidth(text) + 2 < Chat.logText.width; }

void NewLine(std::string text, bool continuation) {
  // Scrolled back, the view stays on the same lines.
  if (Chat.scroll > 0) ++Chat.scroll;
  Chat.lines.push_back({std::move(text), continuation});
  if (Chat.lines.size() > kChatLines) Chat.lines.pop_front();
  // With the log full, the new line pushes out the oldest, so the offset must not pass the last
  // line held: at 100 lines an offset of 99 goes to 100 above and back to 99 here.
  Chat.scroll = std::min<int32_t>(Chat.scroll, static_cast<int32_t>(Chat.lines.size()) - 1);
}

// Into lines at the last space that fits, else at the width; every line takes at least one character.
void Wrap(std::string_view text) {
  bool continuation = false;
  while (!Fits(text)) {
    // n counts the characters that fit and lastSpace marks the last space among them. If "hello
    // world" fits up to "hello wo", n is 8 and lastSpace 5: the line becomes "hello" and the rest
    // starts at 6, without the space.
    size_t n = 0, lastSpace = std::string_view::npos;
    while (n < text.size() && Fits(text.substr(0, n + 1))) {
      if (text[n] == ' ') lastSpace = n;
      ++n;
    }
    size_t restAt;
    // A space at index 0 is no break point, since it would give an empty line.
    if (lastSpace != std::string_view::npos && lastSpace > 0) {
      restAt = lastSpace + 1;
      n = lastSpace;
    } else {
      // Even when no character fits, one is taken, or the loop would make no progress.
      n = std::max<size_t>(n, 1);
      restAt = n;
    }
    NewLine(std::string(text.substr(0, n)), continuation);
    continuation = true;
    text.remove_prefix(restAt);
    // The cut used up the text, for example at a trailing space; going on would add a blank line.
    if (text.empty()) return;
  }
  NewLine(std::string(text), continuation);
}

// Old offsets count lines of the old width, so the view returns to the newest line. NewLine still
// limits the log, so of a large pool the last 100 lines remain.
void Rewrap() {
  Chat.lines.clear();
  Chat.scroll = 0;
  for (const std::string& message : Chat.pool) Wrap(message);
  Chat.wrapWidth = Chat.logText.width;
}

void EndInput() {
  // The typed text is lost here, so ChatOnChar adds the message before it calls this.
  Chat.input.clear();
  Chat.inputActive = false;
  KeyEndChatInput();
  KeyAcquire(1);
  ChatRelayout();
}

void CopyToFront(const GfxRect& r) { DDCopyBackToFront(&r); }

void DrawInput() {
  // Without a device context dirtyInput stays set, so a later ChatDraw tries again.
  if (!GfxGetGDI(1)) return;
  const GfxRect& t = Chat.inputText;
  const std::string shown = Chat.input + "_";
  // Long input is shifted left so that its end and the cursor stay in view: 230 pixels of text in
  // a box of 200 start 30 pixels left of it.
  const int32_t overflow = std::max(0, ChatWidth(shown) - t.width);
  GfxStringRectGDI(shown, &t, t.x - overflow, t.y + t.height, kInputBack, kText, kFontChat,
                   kGdiAlignLeft | kGdiAlignBottom, 1);
  GfxSetPen2Color(BorderColour());
  const GfxRect& r = Chat.inputRect;
  // Three sides, from bottom left over the top to bottom right; the bottom stays open because the
  // log's own frame lies directly below.
  const double border[] = {static_cast<double>(r.x),
                           static_cast<double>(r.y + r.height),
                           static_cast<double>(r.x),
                           static_cast<double>(r.y),
                           static_cast<double>(r.x + r.width - 1),
                           static_cast<double>(r.y),
                           static_cast<double>(r.x + r.width - 1),
                           static_cast<double>(r.y + r.height)};
  GfxPlotLineGDI(border, 4, 2);
  GfxReleaseGDI();
  if (HudCopiesAtOnce()) CopyToFront(Chat.inputRect);
  Chat.dirtyInput = 0;
}

void DrawLog() {
  if (!GfxGetGDI(1)) return;
  GfxSetBrushColor(kLogBack);
  GfxSetPenColor(BorderColour());
  GfxPlotRectangleGDI(&Chat.log, 0);
  const int32_t lineHeight = Fonts.chatLineHeight;
  const auto count = static_cast<int32_t>(Chat.lines.size());
  const GfxRect& t = Chat.logText;
  for (int32_t k = 0; k < Chat.visible; ++k) {
    // Rows are filled from the bottom up, newest first: with 10 lines and a scroll of 2, the
    // bottom row shows index 7 and the row above it index 6.
    const int32_t index = count - 1 - Chat.scroll - k;
    if (index < 0) break;
    const int32_t bottom = t.y + t.height - k * lineHeight;
    GfxForeStringGDI(Chat.lines[static_cast<size_t>(index)].text, t.x + 1, bottom, kText, kFontChat,
                     kGdiAlignLeft | kGdiAlignBottom);
  }
  GfxReleaseGDI();
  if (HudCopiesAtOnce()) CopyToFront(Chat.log);
  Chat.dirtyLog = 0;
}
}  // namespace

void ChatInit() { Chat = ChatState{}; }

void ChatTerm() { Chat = ChatState{}; }

void ChatOpen() {
  if (AppIsUIThread()) {
    AppPostGameMessage(GM_CHAT_OPEN, 0, 0);
    return;
  }
  // Must be set before ChatRelayout, because ChatSetDirty ignores a closed console.
  Chat.open = true;
  Chat.inputActive = true;
  Chat.openedAtMs = PlatformTimeMs();
  Chat.visible = static_cast<int32_t>(Prefs.chatWindowHeight);
  ChatRelayout();
  HudDirtyTop();
}

void ChatClose() {
  if (AppIsUIThread()) {
    AppPostGameMessage(GM_CHAT_CLOSE, 0, 0);
    return;
  }
  if (!GameInitialised) return;
  // The row count is the one value carried over the reset; messages, input and scroll offset are
  // gone.
  const int32_t visible = Chat.visible;
  Chat = ChatState{};
  Chat.visible = visible;
  ChatRelayout();
  GfxRedrawOverlays();
}

void ChatAddMessage(std::string_view name, std::string_view text) {
  std::string message = "<" + std::string(name.substr(0, kHudNameMax)) + ">  " + std::string(text);
  if (message.size() > kChatMaxMessage) message.resize(kChatMaxMessage);
  // Each message costs its length plus one. At 1024 characters that is 1025, so 39 of them use
  // 39975 bytes; a 40th would make 41000, over the limit of 40959, and the oldest goes first.
  while (!Chat.pool.empty() && Chat.poolUsed + message.size() + 1 > kChatPoolBytes - 1) {
    Chat.poolUsed -= Chat.pool.front().size() + 1;
    Chat.pool.pop_front();
  }
  Chat.poolUsed += message.size() + 1;
  Chat.pool.push_back(message);
  // Lines of messages just dropped from the pool stay in the log until NewLine pushes them out or
  // Rewrap starts afresh.
  Wrap(Chat.pool.back());
  ChatSetDirty();
}

void ChatOnChar(uint32_t, uint32_t character) {
  if (!Chat.inputActive) return;
  switch (character) {
    case kCharBackspace:
      if (!Chat.input.empty()) Chat.input.pop_back();
      Chat.dirtyInput = 1;
      return;
    case kCharEnter:
      if (!Chat.input.empty()) ChatAddMessage(HudSideName(0), Chat.input);
      EndInput();
      return;
    case kCharEscape:
      EndInput();
      return;
    default:
      break;
  }
  if (character < 32 || character > 126 || Chat.input.size() > kChatInputMax) return;
  // Opened at 1000 ms, the input ignores a character at 1050 and takes one at 1062. Backspace,
  // Enter and Escape were handled above and are not held back.
  if (PlatformTimeMs() - Chat.openedAtMs < kChatKeyGuardMs) return;
  Chat.input.push_back(static_cast<char>(character));
  Chat.dirtyInput = 1;
}

void ChatScrollCommand(int32_t command) {
  if (command == 45 || command == 46) {
    // maximum can be 0 in a low view; the inner max keeps the upper bound from falling below the
    // lower one.
    Chat.visible = std::clamp(Chat.visible + (command == 45 ? 1 : -1), 1, std::max(1, Chat.maximum));
    ChatRelayout();
    return;
  }
  const auto count = static_cast<int32_t>(Chat.lines.size());
  // Also keeps the upper bound of the clamp below, count - visible, from going negative.
  if (count < Chat.visible) return;
  // A page keeps one line in common with the last view: 5 visible rows move by 4.
  const int32_t page = std::max(Chat.visible - 1, 1);
  int32_t change = 0;
  switch (command) {
    case 41:
      change = 1;
      break;
    case 42:
      change = -1;
      break;
    case 43:
      change = page;
      break;
    case 44:
      change = -page;
      break;
    default:
      return;
  }
  const int32_t scroll = std::clamp(Chat.scroll + change, 0, count - Chat.visible);
  if (scroll == Chat.scroll) return;
  Chat.scroll = scroll;
  ChatSetDirty();
}

void ChatRelayout() {
  GfxSetViewport(1, 1);
  ChatSetDirty();
  HudDirtyAll();
}

void ChatLayout(GfxRect* view, const GfxRect& bottomBand) {
  if (!Chat.open) return;
  const int32_t lineHeight = std::max(1, Fonts.chatLineHeight);
  Chat.visible = std::max(Chat.visible, 1);
  // Two rows are left over for the input line and the view itself: a view 120 high with lines of
  // 12 allows 8 rows.
  Chat.maximum = std::max(0, view->height / lineHeight - 2);
  Chat.visible = std::min(Chat.visible, std::max(1, Chat.maximum));
  const auto logHeight = static_cast<int16_t>(lineHeight * Chat.visible + 2);
  // GfxRect lists height before width. Three rows of 12 make a log 38 high, which ends where the
  // bottom band begins.
  Chat.log = {view->x, static_cast<int16_t>(bottomBand.y - logHeight), logHeight, view->width};
  view->height = static_cast<int16_t>(std::max(1, view->height - logHeight));
  if (Chat.inputActive) {
    const auto inputHeight = static_cast<int16_t>(lineHeight + 1);
    int16_t top = static_cast<int16_t>(Chat.log.y - inputHeight);
    int16_t height = inputHeight;
    // Where the input would stick out above the view, its top is cut off and its bottom stays put:
    // with the view at 10, a top of 4 and a height of 13 become 10 and 7.
    if (top < view->y) {
      height = static_cast<int16_t>(std::max(0, height - (view->y - top)));
      top = view->y;
    }
    Chat.inputRect = {view->x, top, height, view->width};
    view->height = static_cast<int16_t>(std::max(1, view->height - inputHeight));
  }
  const GfxRect& l = Chat.log;
  Chat.logText = {static_cast<int16_t>(l.x + 1), static_cast<int16_t>(l.y + 1), static_cast<int16_t>(l.height - 3),
                  static_cast<int16_t>(l.width - 3)};
  const GfxRect& i = Chat.inputRect;
  Chat.inputText = {static_cast<int16_t>(i.x + 1), static_cast<int16_t>(i.y + 1), static_cast<int16_t>(i.height - 2),
                    static_cast<int16_t>(i.width - 3)};
  // After a reset wrapWidth is -1, which differs from any usable width, so the first layout
  // rebuilds the lines too.
  if (Chat.logText.width != Chat.wrapWidth) Rewrap();
}

void ChatDraw() {
  if (!AppActive || !Chat.open) return;
  if (DDSetup.tripleAllowed) {
    // A count of 2 asks ChatCopyRects for one copy into the next back buffer; 1 asks for none.
    const uint32_t count = DDBufferMode == kDDBufferTriple ? 2 : 1;
    if (Chat.dirtyInput && Chat.inputActive) {
      DrawInput();
      Chat.repaintCount = count;
    }
    if (Chat.dirtyLog) {
      DrawLog();
      Chat.repaintCount = count;
    }
    return;
  }
  // Taken before drawing, since DrawInput and DrawLog clear the flags that the last line still
  // depends on.
  const bool dirty = (Chat.dirtyInput && Chat.inputActive) || Chat.dirtyLog;
  if (!dirty && Chat.repaintCount == 0) return;
  if (Chat.inputActive && (Chat.dirtyInput || !dirty)) DrawInput();
  if (Chat.dirtyLog || !dirty) DrawLog();
  // A change is drawn now and both parts are drawn again in the next two calls, counting 2, 1, 0,
  // so the other buffers receive it as well.
  Chat.repaintCount = dirty ? 2 : Chat.repaintCount - 1;
}

void ChatCopyRects() {
  // Runs once per change: the count drops from 2 to 1, and at 1 this returns early.
  if (!Chat.open || DDBufferMode != kDDBufferTriple || Chat.repaintCount <= 1) return;
  DDCopyFrontToBack(&Chat.log);
  if (Chat.inputActive) DDCopyFrontToBack(&Chat.inputRect);
  --Chat.repaintCount;
}

void ChatSetDirty() {
  if (!Chat.open) return;
  Chat.dirtyInput = Chat.dirtyLog = 1;
  PlayControl.redraw = 1;
}
