// Reading keys the DOS way, the keyboard helpers and the keyboard hooks.
#include "pc/interrupts.h"
#include "pc/backend/keyboard.h"
#include "support/ui_screen.h"
#include "services/hooks.h"
#include "ui/keys.h"

namespace {

// Feeds keys in two ways, as a script through uitest::setKeys or straight into the keyboard buffer
// with pc::pushKey, and checks what getKey and its helpers make of them. The tests that push keys
// switch the script source off first. Hook depth, interrupt vectors and shift flags are shared
// state, so TearDown unwinds the hooks even when a test stopped halfway.
class KeysTest : public uitest::UiTest {
 protected:
  void TearDown() override {
    // The result is the nesting depth before the call: 2 means one level is still installed, 1
    // means this call removed the last, 0 that there was none.
    while (setKeyboardHooks(false) > 1) {
    }
    uitest::UiTest::TearDown();
  }
};

TEST_F(KeysTest, ExtendedKeysArriveAsZeroThenScanCode) {
  uitest::setKeys("a{Up}{Esc}");
  EXPECT_EQ(getKey(), 'a');
  EXPECT_EQ(getKey(), 0);
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(getKey(), kKeyUp);
  int key = getKey();
  // A plain key leaves the argument as it is and gives 0. For a 0 the second half is read and put
  // in its place, so {Down} turns key from 0 into kKeyDown.
  EXPECT_EQ(readExtendedKey(key), 0);
  EXPECT_EQ(key, 27);

  uitest::setKeys("{Down}");
  key = getKey();
  EXPECT_EQ(readExtendedKey(key), 1);
  EXPECT_EQ(key, kKeyDown);
  EXPECT_TRUE(uitest::keysUsed());
}

TEST_F(KeysTest, EscPressedAndFlush) {
  uitest::setKeySourceActive(false);
  // With nothing waiting the argument itself comes back; otherwise each call takes one key from
  // the buffer.
  EXPECT_TRUE(escPressed(true));
  EXPECT_FALSE(escPressed(false));           // nothing waiting
  pc::pushKey(0x01, 27);
  EXPECT_TRUE(escPressed(false));
  EXPECT_FALSE(pc::keyWaiting());
  pc::pushKey(0x1E, 'a');
  pc::pushKey(0x01, 27);
  EXPECT_FALSE(escPressed(false));           // another key is consumed and ignored
  EXPECT_TRUE(escPressed(false));
  pc::pushKey(0x48, 0);
  EXPECT_FALSE(escPressed(false));           // both halves of an extended key go
  EXPECT_FALSE(keyPressed());

  for (char c : std::string("xyz")) pc::pushKey(0, static_cast<uint8_t>(c));
  pc::pushKey(0x50, 0);
  flushKeyboard();
  EXPECT_FALSE(keyPressed());

  uitest::setKeySourceActive(true);
  uitest::setKeys("{wait 300}q");
  waitKey();                                 // waits without reading
  EXPECT_GE(uitest::elapsedMs(), 300u);
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(getKey(), 'q');
}

void somePreviousHandler() {}

TEST_F(KeysTest, HooksTakeTheCtrlKeysAndNest) {
  uitest::setKeySourceActive(false);
  for (uint8_t v : {0x09, 0x1B, 0x23}) pc::setVector(v, somePreviousHandler);
  EXPECT_EQ(setKeyboardHooks(true), 0);
  for (uint8_t v : {0x09, 0x1B, 0x23}) EXPECT_NE(pc::getVector(v), &somePreviousHandler) << int(v);
  pc::InterruptHandler hook = pc::getVector(0x09);
  EXPECT_EQ(setKeyboardHooks(true), 1);      // a second install changes nothing
  EXPECT_EQ(pc::getVector(0x09), hook);

  // reads is what a single getKey must return. Hooked, Ctrl-2 (scan 3, character 0) gives 3 at
  // once instead of 0 and then 3, and keyPressed proves that no second half is left. The last row
  // shows an ordinary key passing through.
  struct Case {
    uint8_t scan, ch;
    int reads;
  } cases[] = {
      {0x03, 0, 3},      // Ctrl-2
      {0x00, 0, 3},      // Ctrl-Break
      {0x72, 0, 16},     // Ctrl-PrtSc
      {0x96, 0, 16},     // Ctrl-keypad *
      {0x1F, 19, 19},    // Ctrl-S
      {0x10, 17, 17},    // Ctrl-Q
      {0x19, 16, 16},    // Ctrl-P
      {0x2E, 3, 3},      // Ctrl-C
      {0x1E, 'a', 'a'},
  };
  for (const Case& c : cases) {
    pc::pushKey(c.scan, c.ch);
    EXPECT_EQ(getKey(), c.reads) << int(c.scan);
    EXPECT_FALSE(keyPressed());
  }

  EXPECT_EQ(setKeyboardHooks(false), 2);
  EXPECT_EQ(setKeyboardHooks(false), 1);
  for (uint8_t v : {0x09, 0x1B, 0x23}) EXPECT_EQ(pc::getVector(v), &somePreviousHandler) << int(v);
  EXPECT_EQ(setKeyboardHooks(false), 0);
  pc::pushKey(0x03, 0);                      // unhooked: Ctrl-2 is an extended key again
  EXPECT_EQ(getKey(), 0);
  EXPECT_EQ(getKey(), 3);
  for (uint8_t v : {0x09, 0x1B, 0x23}) pc::setVector(v, nullptr);
}

TEST_F(KeysTest, ShiftFlags) {
  pc::setShiftFlags(pc::kCtrl);
  EXPECT_TRUE(ctrlKeyDown());
  EXPECT_FALSE(altKeyDown());
  pc::setShiftFlags(pc::kAlt);
  EXPECT_TRUE(altKeyDown());
  EXPECT_FALSE(ctrlKeyDown());
  pc::setShiftFlags(0);
}

}  // namespace
