// Message queues between the two threads: the game thread's queue and the UI side's queue of each window.
// Many threads may post; one thread takes messages off. Messages come off in the order they were posted.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

struct QueueMessage {
  uint32_t message = 0;
  uintptr_t w = 0;
  intptr_t l = 0;
  bool signalDone = false;  // the receiver signals the message-done event after handling it
};

inline constexpr size_t kQueueDefaultCapacity = 10000;

struct MessageQueue {
  std::mutex lock;
  std::condition_variable posted;
  std::deque<QueueMessage> messages;
  size_t capacity = kQueueDefaultCapacity;
  uint32_t failPosts = 0;  // tests: the next this many posts fail as a full queue would
};

// false when the queue is full (or a test made the post fail); the message is then not queued.
bool QueuePost(MessageQueue& queue, const QueueMessage& message);

// Never blocks: false when the queue is empty. With remove the message is taken off the queue.
bool QueuePeek(MessageQueue& queue, QueueMessage* message, bool remove);

// Waits up to ms milliseconds for a message and takes it off; false on time-out.
bool QueueWaitMs(MessageQueue& queue, QueueMessage* message, uint32_t ms);

void QueueClear(MessageQueue& queue);
