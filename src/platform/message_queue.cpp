/*
 * Bounded first-in, first-out message queues: a post appends under the queue's lock and then wakes
 * a waiter, and the reader peeks or waits for the front message.
 */
#include "platform/message_queue.h"

#include <chrono>

bool QueuePost(MessageQueue& queue, const QueueMessage& message) {
  {
    std::lock_guard guard(queue.lock);
    if (queue.failPosts > 0) {
      --queue.failPosts;
      return false;
    }
    if (queue.messages.size() >= queue.capacity) return false;
    queue.messages.push_back(message);
  }
  // Notified after the lock is released, so the woken reader does not run straight into it.
  queue.posted.notify_one();
  return true;
}

bool QueuePeek(MessageQueue& queue, QueueMessage* message, bool remove) {
  std::lock_guard guard(queue.lock);
  if (queue.messages.empty()) return false;
  *message = queue.messages.front();
  if (remove) queue.messages.pop_front();
  return true;
}

bool QueueWaitMs(MessageQueue& queue, QueueMessage* message, uint32_t ms) {
  std::unique_lock guard(queue.lock);
  // The condition is tested before sleeping and after each wake, so an earlier post or a spurious
  // wake is handled.
  if (!queue.posted.wait_for(guard, std::chrono::milliseconds(ms), [&] { return !queue.messages.empty(); }))
    return false;
  *message = queue.messages.front();
  queue.messages.pop_front();
  return true;
}

void QueueClear(MessageQueue& queue) {
  std::lock_guard guard(queue.lock);
  queue.messages.clear();
  queue.failPosts = 0;
}
