/*
 * Exercises the message queue from one thread: posts go in at the back, peeks read from the front,
 * and the last argument of a peek decides whether the message is taken. Capacity and forced
 * failures are plain fields set before posting.
 */
#include "platform/message_queue.h"

#include <gtest/gtest.h>

TEST(MessageQueue, PeekLeavesOrTakesTheOldestMessage) {
  MessageQueue queue;
  QueueMessage out;
  EXPECT_FALSE(QueuePeek(queue, &out, true));
  ASSERT_TRUE(QueuePost(queue, {0x807, 1, -2}));
  ASSERT_TRUE(QueuePost(queue, {0x808, 3, 4}));
  // Peeking without taking must leave 0x807 in front for the next peek.
  ASSERT_TRUE(QueuePeek(queue, &out, false));
  EXPECT_EQ(out.message, 0x807u);
  ASSERT_TRUE(QueuePeek(queue, &out, true));
  EXPECT_EQ(out.message, 0x807u);
  EXPECT_EQ(out.w, 1u);
  EXPECT_EQ(out.l, -2);
  ASSERT_TRUE(QueuePeek(queue, &out, true));
  EXPECT_EQ(out.message, 0x808u);
  EXPECT_FALSE(QueuePeek(queue, &out, true));
}

TEST(MessageQueue, AFullQueueRefusesUntilAMessageIsTaken) {
  MessageQueue queue;
  queue.capacity = 2;
  EXPECT_TRUE(QueuePost(queue, {1}));
  EXPECT_TRUE(QueuePost(queue, {2}));
  EXPECT_FALSE(QueuePost(queue, {3}));
  QueueMessage out;
  ASSERT_TRUE(QueuePeek(queue, &out, true));
  EXPECT_TRUE(QueuePost(queue, {4}));
  ASSERT_TRUE(QueuePeek(queue, &out, true));
  EXPECT_EQ(out.message, 2u);
  ASSERT_TRUE(QueuePeek(queue, &out, true));
  EXPECT_EQ(out.message, 4u);  // the refused message left no trace
}

TEST(MessageQueue, PostsCanBeMadeToFailAFewTimes) {
  MessageQueue queue;
  // Each refused post uses up one failure, so the third gets through.
  queue.failPosts = 2;
  EXPECT_FALSE(QueuePost(queue, {1}));
  EXPECT_FALSE(QueuePost(queue, {2}));
  EXPECT_TRUE(QueuePost(queue, {3}));
  QueueMessage out;
  ASSERT_TRUE(QueuePeek(queue, &out, true));
  EXPECT_EQ(out.message, 3u);
  // The queue is empty again, so the wait gives up after its millisecond.
  EXPECT_FALSE(QueueWaitMs(queue, &out, 1));
}
