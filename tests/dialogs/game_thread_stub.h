// A game thread for the call-shot dialogs: it parks for GM_SYNC and keeps every other message it gets.
#pragma once

#include "app/messages.h"
#include "app/shell.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class GameThreadStub {
 public:
  GameThreadStub() : thread_([this] { Run(); }) {}
  ~GameThreadStub() {
    QueuePost(AppShell.gameQueue, {kStop, 0, 0});
    thread_.join();
  }
  // The messages posted so far, once the thread has handled them all.
  std::vector<QueueMessage> Taken() {
    Flush();
    std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
  }
  int syncs() {
    Flush();
    std::lock_guard lock(mutex_);
    return syncs_;
  }

 private:
  static constexpr uint32_t kStop = 0xFFFF, kFlush = 0xFFFE;
  void Flush() {
    std::unique_lock lock(mutex_);
    const int wanted = flushes_ + 1;
    QueuePost(AppShell.gameQueue, {kFlush, 0, 0});
    flushed_.wait(lock, [&] { return flushes_ >= wanted; });
  }
  void Run() {
    for (;;) {
      QueueMessage m;
      if (!QueueWaitMs(AppShell.gameQueue, &m, 10)) continue;
      if (m.message == kStop) return;
      if (m.message == kFlush) {
        std::lock_guard lock(mutex_);
        ++flushes_;
        flushed_.notify_all();
        continue;
      }
      if (m.message == GM_SYNC) {
        AppSyncHoldGame();
        std::lock_guard lock(mutex_);
        ++syncs_;
        continue;
      }
      std::lock_guard lock(mutex_);
      messages_.push_back(m);
    }
  }
  std::mutex mutex_;
  std::condition_variable flushed_;
  std::vector<QueueMessage> messages_;
  int syncs_ = 0, flushes_ = 0;
  std::thread thread_;
};

