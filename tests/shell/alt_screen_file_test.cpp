// Alt-W in the running program: two screen images appended to the screen-image file,
// each row's 80 characters followed by CR CR LF; a file that cannot be opened is reported.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/padded_text.h"
#include "support/altkeys_vortel.h"

namespace {

TEST(AltScreenFile, TwoImagesAppended) {
  altkeys::VortelHome home;
  {
    std::ofstream old(home.file("VORTEL.SCR"), std::ios::binary);
    old << "kept\r\n";
  }
  std::string keys = altkeys::kStartKeys;
  keys += "{dump before}{Alt-W}{until Screen image sent to file}{dump message}{wait 2700}";
  keys += "{Alt-W}{until Screen image sent to file}{wait 2700}";
  keys += altkeys::kExitKeys;
  ASSERT_EQ(home.run(keys), 0) << home.diagnostics();

  altkeys::Dump before = home.dump("before");
  ASSERT_TRUE(before.valid());
  std::string image;
  for (int row = 1; row <= 25; ++row) image += before.text(row) + "\r\r\n";  // the screen is ASCII here
  EXPECT_EQ(altkeys::readFile(home.file("VORTEL.SCR")), "kept\r\n" + image + image);

  altkeys::Dump message = home.dump("message");
  EXPECT_EQ(message.messageAttr("Screen image sent to file"), 0x17);
  EXPECT_EQ(message.messageFrameAttr("Screen image sent to file"), 0x12);
}

TEST(AltScreenFile, UnopenableFileShowsTheError) {
  altkeys::VortelHome home;
  setPaddedText(home.config().screenCapturePath, "NOSUCHDIR\\VORTEL.SCR");
  std::string keys = altkeys::kStartKeys;
  keys += "{Alt-W}{wait 500}{dump error}{wait 2700}";
  keys += altkeys::kExitKeys;
  ASSERT_EQ(home.run(keys), 0) << home.diagnostics();
  altkeys::Dump error = home.dump("error");
  ASSERT_TRUE(error.valid());
  EXPECT_EQ(error.messageAttr("Path not found"), 0x0C) << error.screen();
  EXPECT_EQ(error.screen().find("Screen image sent to file"), std::string::npos);
}

}  // namespace
