// The BIOS keyboard buffer and the key source behind it.
#include "pc/backend/keyboard.h"

#include <gtest/gtest.h>

namespace {

int g_offers = 0;

TEST(Keyboard, BufferHoldsFifteenKeysInOrder) {
  pc::clearKeyBuffer();
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(pc::pushKey(0x10, static_cast<uint8_t>('a' + i)));
  EXPECT_FALSE(pc::pushKey(0x11, 'z'));  // full, as the BIOS buffer is
  EXPECT_TRUE(pc::keyWaiting());
  for (int i = 0; i < 15; ++i) EXPECT_EQ(pc::readKey(), 0x1000 | ('a' + i));
  EXPECT_TRUE(pc::keyBufferEmpty());
}

TEST(Keyboard, SourceIsAskedOnlyWhenTheBufferIsEmpty) {
  pc::clearKeyBuffer();
  g_offers = 0;
  pc::setKeySource([] {
    if (++g_offers == 3) pc::pushKey(0x2D, 0);  // Alt-X on the third look
  });
  pc::setShiftFlags(pc::kAlt);
  EXPECT_EQ(pc::shiftFlags(), pc::kAlt);
  EXPECT_EQ(pc::readKey(), 0x2D00);  // waits, asking the source at each poll
  EXPECT_EQ(g_offers, 3);
  EXPECT_EQ(pc::shiftFlags(), 0);    // no key left: nothing held
  pc::pushKey(0x1C, 0x0D);
  int before = g_offers;
  EXPECT_TRUE(pc::keyWaiting());
  EXPECT_EQ(g_offers, before);       // a buffered key needs no offer
  pc::setKeySource(nullptr);
  pc::clearKeyBuffer();
  EXPECT_FALSE(pc::keyWaiting());
}

}  // namespace
