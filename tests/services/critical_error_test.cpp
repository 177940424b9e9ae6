// The critical-error hook: one red box for the first failure after a clear, and a
// failed operation; silence for the next failure until the flag is cleared.
#include <string>

#include "pc/dos.h"
#include "support/ui_screen.h"
#include "services/critical_error.h"

namespace {

// The fixture remembers whichever handler was installed before the test, and TearDown puts it back
// after unwinding any hooks a stopped test left nested. The tests trigger failures either through
// a DOS open or by calling the handler directly, and read the box from a screen captured at a set
// time. Each expected box needs the error flag cleared first, because a set flag keeps the next
// failure silent.
class CriticalErrorTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    uitest::UiTest::SetUp();
    saved_ = pc::dos::getCriticalErrorHandler();
  }
  void TearDown() override {
    // The call returns the nesting count from before the removal: with two installs left it gives
    // 2, then 1, and the loop ends. With none left it gives 0 and ends at once.
    while (setCriticalErrorHook(false) > 1) {
    }
    pc::dos::setCriticalErrorHandler(saved_);
    uitest::UiTest::TearDown();
  }
  pc::dos::CriticalErrorHandler saved_ = nullptr;
};

TEST_F(CriticalErrorTest, UnmappedDriveIsReportedOnceAndFails) {
  EXPECT_EQ(setCriticalErrorHook(true), 0);
  uitest::paintPattern();
  uitest::Screen before = uitest::snapshot();
  clearCriticalError();
  // The capture is booked before the open because the box appears and disappears inside that call.
  uitest::snapshotAt({1000});
  EXPECT_EQ(pc::dos::open("Q:\\DATA.TXT", "rb"), nullptr);
  EXPECT_TRUE(criticalErrorOccurred());
  ASSERT_EQ(uitest::timedScreens().size(), 1u);
  const uitest::Screen& box = uitest::timedScreens()[0];
  const char* rows[] = {
      "╔═══════════════════════════════╗",
      "║                               ║",
      "║  drive not ready - Drive Q:   ║",
      "║                               ║",
      "╚═══════════════════════════════╝",
  };
  // Blanks inside the box carry the text attribute too, so a middle row is one f, 31 t and one f,
  // while rows 0 and 4 are 33 f.
  const std::string frameRow(33, 'f'), textRow = "f" + std::string(31, 't') + "f";
  const std::map<uint8_t, char> legend = {{0x04, 'f'}, {0x0C, 't'}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(box.text(12 + i, 24, 33), rows[i]);
    EXPECT_EQ(box.attrs(12 + i, 24, 33, legend), i == 0 || i == 4 ? frameRow : textRow);
  }
  EXPECT_TRUE(uitest::snapshot() == before);
  uint64_t shownFor = uitest::elapsedMs();
  EXPECT_GE(shownFor, 2500u);

  // A second failure before the flag is cleared shows nothing.
  EXPECT_EQ(pc::dos::open("Q:\\OTHER.TXT", "rb"), nullptr);
  // An unchanged clock shows that the second failure neither drew a box nor waited for one.
  EXPECT_EQ(uitest::elapsedMs(), shownFor);
  EXPECT_TRUE(uitest::snapshot() == before);

  clearCriticalError();
  EXPECT_FALSE(criticalErrorOccurred());
  EXPECT_EQ(setCriticalErrorHook(false), 1);
  EXPECT_EQ(pc::dos::getCriticalErrorHandler(), saved_);
}

TEST_F(CriticalErrorTest, HandlerTexts) {
  // The first field chooses drive or device wording. A drive number counts from 0, so 3 gives D:,
  // and a device name loses its padding. Code 99 has no text of its own and falls back to the
  // general one.
  struct Case {
    pc::dos::CriticalError error;
    const char* text;
  } cases[] = {
      {{true, 0, 2, "        "}, "drive not ready - Drive A:"},
      {{false, 0, 9, "LPT1    "}, "printer out of paper - Device LPT1"},
      {{true, 3, 0, "        "}, "write protect - Drive D:"},
      {{true, 2, 99, "        "}, "general failure - Drive C:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    clearCriticalError();
    uitest::snapshotAt({1000});
    criticalErrorHandler(c.error);
    ASSERT_EQ(uitest::timedScreens().size(), 1u);
    EXPECT_NE(uitest::timedScreens()[0].text(14).find(std::string(c.text) + " "), std::string::npos);
  }
  EXPECT_STREQ(criticalErrorText(15), "invalid disk change");
  EXPECT_STREQ(criticalErrorText(-1), "general failure");
}

TEST_F(CriticalErrorTest, HookNesting) {
  EXPECT_EQ(setCriticalErrorHook(false), 0);        // nothing to remove
  EXPECT_EQ(setCriticalErrorHook(true), 0);
  EXPECT_EQ(pc::dos::getCriticalErrorHandler(), &criticalErrorHandler);
  EXPECT_EQ(setCriticalErrorHook(true), 1);         // nested: still installed once
  EXPECT_EQ(setCriticalErrorHook(false), 2);
  EXPECT_EQ(pc::dos::getCriticalErrorHandler(), &criticalErrorHandler);
  // Only the removal that takes the count from 1 to 0 puts the earlier handler back.
  EXPECT_EQ(setCriticalErrorHook(false), 1);
  EXPECT_EQ(pc::dos::getCriticalErrorHandler(), saved_);
  EXPECT_EQ(criticalErrorHookCount(), 0);
}

}  // namespace
