// Open modes, text-mode translation, lengths, file times and the device files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/dos.h"
#include "support/dos_temp_drive.h"

namespace dos = pc::dos;
using dostest::readHostFile;

namespace {

// Opens files and devices through pc::dos in various modes and compares what the calls return with
// the raw bytes the host then holds. Text mode puts a CR before each LF on writing, drops it again
// on reading and ends at Ctrl-Z, while binary mode passes bytes unchanged. Printer output reaches
// the spooler command when the file is closed, so a failing job shows up in close and not in
// write. The printer tests build on the same fixture and swap PATH around each test.
class DosFiles : public dostest::TempDrive {
 protected:
  std::string readAll(const char* path, const char* mode) {
    dos::File* file = dos::open(path, mode);
    EXPECT_NE(file, nullptr) << path;
    if (!file) return {};
    std::string bytes;
    char buffer[7];  // small, so CR LF pairs straddle reads
    size_t n;
    while ((n = dos::read(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    // A read of 0 bytes can mean the end or an error; this tells them apart.
    EXPECT_TRUE(dos::atEnd(file));
    dos::close(file);
    return bytes;
  }
};

TEST_F(DosFiles, TextModeTranslatesLineEndsAndStopsAtCtrlZ) {
  dos::File* out = dos::open("Text.Txt", "wt");
  ASSERT_NE(out, nullptr);
  // The count is in the caller's bytes: 9 were given, though 11 reach the file because each of the
  // two LFs gains a CR.
  EXPECT_EQ(dos::write(out, "one\ntwo\r\n", 9), 9u);
  EXPECT_EQ(dos::putString(out, "three\n"), 0);
  EXPECT_EQ(dos::putChar(out, '\n'), '\n');
  ASSERT_EQ(dos::close(out), 0);
  // Only LF is translated. The CR already before it stays, so "two\r\n" is stored as "two\r\r\n".
  EXPECT_EQ(readHostFile(host("Text.Txt")), "one\r\ntwo\r\r\nthree\r\n\r\n");
  EXPECT_EQ(readAll("TEXT.TXT", "rt"), "one\ntwo\r\nthree\n\n");

  // The literal is split after \x1A because the a and f that follow would otherwise be read as
  // more hex digits.
  make("z.txt", std::string("a\r\nb\rc\r\r\nd\x1A" "after\r\n", 15));
  EXPECT_EQ(readAll("Z.TXT", "r"), "a\nb\rc\r\nd");
  EXPECT_EQ(readAll("Z.TXT", "rb"), std::string("a\r\nb\rc\r\r\nd\x1A" "after\r\n", 15));

  dos::File* in = dos::open("z.txt", "rt");
  ASSERT_NE(in, nullptr);
  char line[80];
  ASSERT_NE(dos::getLine(in, line, sizeof line), nullptr);
  EXPECT_STREQ(line, "a\n");
  ASSERT_NE(dos::getLine(in, line, 3), nullptr);  // size limits the line
  // Size 3 leaves room for two characters and the closing NUL. The lone CR is an ordinary
  // character and ends no line.
  EXPECT_STREQ(line, "b\r");
  ASSERT_NE(dos::getLine(in, line, sizeof line), nullptr);
  EXPECT_STREQ(line, "c\r\n");
  ASSERT_NE(dos::getLine(in, line, sizeof line), nullptr);
  EXPECT_STREQ(line, "d");
  EXPECT_EQ(dos::getLine(in, line, sizeof line), nullptr);
  EXPECT_EQ(dos::getChar(in), -1);
  EXPECT_TRUE(dos::atEnd(in));
  // Ctrl-Z counts as the end of the file, not as a failed read.
  EXPECT_FALSE(dos::hasError(in));
  dos::close(in);
}

TEST_F(DosFiles, BinaryModesReadWriteAppendAndUpdate) {
  std::string all;
  // Covers 0x0A, 0x0D and 0x1A, the bytes that text mode would change or stop at.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  dos::File* out = dos::open("BIN.DAT", "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(dos::write(out, all.data(), all.size()), all.size());
  EXPECT_EQ(dos::tell(out), 256);
  ASSERT_EQ(dos::close(out), 0);
  EXPECT_EQ(readHostFile(host("BIN.DAT")), all);
  EXPECT_EQ(readAll("bin.dat", "rb"), all);

  make("log", "abc");
  dos::File* append = dos::open("LOG", "a+b");
  ASSERT_NE(append, nullptr);
  EXPECT_EQ(dos::write(append, "def", 3), 3u);
  ASSERT_EQ(dos::seek(append, 0, 0), 0);
  char buffer[16] = {};
  EXPECT_EQ(dos::read(append, buffer, sizeof buffer), 6u);
  // Works as a C string because the buffer was zeroed and only 6 of its 16 bytes were filled.
  EXPECT_STREQ(buffer, "abcdef");
  ASSERT_EQ(dos::seek(append, 1, 0), 0);
  EXPECT_EQ(dos::write(append, "g", 1), 1u);  // appending ignores the position
  EXPECT_EQ(dos::length(append), 7);
  dos::close(append);
  EXPECT_EQ(readHostFile(host("log")), "abcdefg");

  make("upd", "hello");
  dos::File* update = dos::open("UPD", "rb+");
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(dos::read(update, buffer, 2), 2u);
  EXPECT_EQ(dos::write(update, "XY", 2), 2u);  // read then write without a seek
  // Two bytes read and two written put the position at 4 of 5, so 8 are asked for and only one is
  // left.
  EXPECT_EQ(dos::read(update, buffer, 8), 1u);
  EXPECT_EQ(buffer[0], 'o');
  // Origin 2 counts from the end, so -1 lands on the last byte.
  ASSERT_EQ(dos::seek(update, -1, 2), 0);
  EXPECT_EQ(dos::getChar(update), 'o');
  dos::close(update);
  EXPECT_EQ(readHostFile(host("upd")), "heXYo");

  dos::File* again = dos::open("upd", "wb");  // "w" empties the file
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(dos::length(again), 0);
  dos::close(again);
}

TEST_F(DosFiles, SetLengthCutsAndExtendsWithZeros) {
  make("f.bin", "0123456789");
  dos::File* file = dos::open("F.BIN", "rb+");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(dos::setLength(file, 4), 0);
  EXPECT_EQ(dos::length(file), 4);
  // Growing from 4 to 6 must give two zero bytes, not bring back the old "45".
  ASSERT_EQ(dos::setLength(file, 6), 0);
  EXPECT_EQ(dos::length(file), 6);
  EXPECT_EQ(dos::setLength(file, -1), -1);
  dos::close(file);
  // The length 6 is spelled out because a plain literal would end at the first NUL.
  EXPECT_EQ(readHostFile(host("f.bin")), std::string("0123\0\0", 6));
}

TEST_F(DosFiles, FileTimesRoundTrip) {
  // 4 July 1994 13:07:08 local time, packed.
  const uint16_t date = ((1994 - 1980) << 9) | (7 << 5) | 4;
  // Seconds are packed in steps of two, so 8 is stored as 4. An odd second would not survive the
  // round trip.
  const uint16_t time = (13 << 11) | (7 << 5) | (8 / 2);
  dos::File* file = dos::open("STAMP.TXT", "wb");
  ASSERT_NE(file, nullptr);
  dos::write(file, "data", 4);  // pending bytes must not restamp the file at close
  ASSERT_EQ(dos::setFileTime(file, date, time), 0);
  ASSERT_EQ(dos::close(file), 0);

  file = dos::open("stamp.txt", "rb");
  ASSERT_NE(file, nullptr);
  uint16_t gotDate = 0, gotTime = 0;
  ASSERT_EQ(dos::getFileTime(file, gotDate, gotTime), 0);
  dos::close(file);
  EXPECT_EQ(gotDate, date);
  EXPECT_EQ(gotTime, time);

  int64_t utc = dos::unpackDosTime(date, time);
  EXPECT_EQ(dos::fileModified("STAMP.TXT"), utc);
  // Local seconds read the wall clock as if it were UTC: 1994-07-04 13:07:08.
  EXPECT_EQ(dos::fileModifiedLocal("STAMP.TXT"), 773327228);
  // Written in local seconds and read back below as UTC: both views must move by the same 60
  // seconds.
  ASSERT_EQ(dos::setFileModifiedLocal("STAMP.TXT", 773327228 + 60), 0);
  EXPECT_EQ(dos::fileModified("stamp.txt"), utc + 60);
  EXPECT_EQ(dos::fileModified("missing"), -1);
  EXPECT_EQ(dos::dosError(), dos::kErrNoEntry);

  uint16_t d, t;
  dos::packDosTime(0, d, t);  // before 1980: the earliest DOS date
  // Year 0 is 1980, then month 1 and day 1: 32 + 1 = 33.
  EXPECT_EQ(d, (1 << 5) | 1);
  EXPECT_EQ(t, 0);
}

TEST_F(DosFiles, NulSwallowsAndConsoleAndPortsAreRefused) {
  dos::File* nul = dos::open("nul", "wb");
  ASSERT_NE(nul, nullptr);
  EXPECT_EQ(dos::write(nul, "abc", 3), 3u);
  dos::close(nul);
  // Neither the directory, which was never made, nor the colon keeps the name from being the
  // device.
  nul = dos::open("T:\\ANY\\NUL:", "rb");
  ASSERT_NE(nul, nullptr);
  char c;
  EXPECT_EQ(dos::read(nul, &c, 1), 0u);
  dos::close(nul);

  for (const char* name : {"CON", "con", "AUX", "COM1", "com8"}) {
    for (const char* mode : {"rb", "wt"}) {
      EXPECT_EQ(dos::open(name, mode), nullptr) << name;
      EXPECT_EQ(dos::dosError(), dos::kErrNoDevice) << name;
    }
  }
  EXPECT_TRUE(dostest::criticalErrors().empty());
}

// The print spooler is replaced by a script on PATH that stores its input, or fails.
class DosPrinter : public DosFiles {
 protected:
  void SetUp() override {
    DosFiles::SetUp();
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    makeDir("bin");
    // This becomes the whole search path, so a real spooler on the host cannot be found. The
    // scripts therefore name /bin/cat in full.
    setenv("PATH", host("bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    DosFiles::TearDown();
  }
  void installSpooler(const std::string& body) {
    make("bin/lpr", "#!/bin/sh\n" + body + "\n");
    chmod(host("bin/lpr").c_str(), 0755);
  }
  std::string savedPath_;
};

TEST_F(DosPrinter, WrittenTextGoesToTheSpoolerAtClose) {
  // The script keeps its input and its argument count; a count of 0 shows that the text arrives on
  // standard input alone.
  installSpooler("/bin/cat > '" + host("printed") + "'; echo \"$#\" > '" + host("args") + "'");
  dos::File* prn = dos::open("prn", "wt");
  ASSERT_NE(prn, nullptr);
  EXPECT_EQ(dos::putString(prn, "Page 1\r\n\f\n"), 0);
  ASSERT_EQ(dos::close(prn), 0);
  // Text mode holds for the printer too, so the LF after the form feed becomes CR LF.
  EXPECT_EQ(readHostFile(host("printed")), "Page 1\r\r\n\f\r\n");
  EXPECT_EQ(readHostFile(host("args")), "0\n");

  // Opening for reading (as the file-name prompt does) prints nothing.
  unlink(host("printed").c_str());
  prn = dos::open("LPT1", "rb");
  ASSERT_NE(prn, nullptr);
  char c;
  EXPECT_EQ(dos::read(prn, &c, 1), 0u);
  ASSERT_EQ(dos::close(prn), 0);
  prn = dos::open("LPT1", "wb");  // nothing written: no job
  ASSERT_NE(prn, nullptr);
  ASSERT_EQ(dos::close(prn), 0);
  EXPECT_EQ(readHostFile(host("printed")), "");
  EXPECT_TRUE(dostest::criticalErrors().empty());
}

TEST_F(DosPrinter, MissingOrFailingSpoolerIsADeviceError) {
  dos::File* prn = dos::open("PRN", "wt");
  // No script has been installed at this point, so the spooler is missing and the open itself
  // fails.
  EXPECT_EQ(prn, nullptr);
  ASSERT_EQ(dostest::criticalErrors().size(), 1u);
  EXPECT_FALSE(dostest::criticalErrors()[0].disk);
  EXPECT_EQ(dostest::criticalErrors()[0].code, 2);
  // The name is padded with blanks to eight characters.
  EXPECT_STREQ(dostest::criticalErrors()[0].deviceName, "PRN     ");

  dostest::criticalErrors().clear();
  // Takes in all its input before failing, so the error comes from the exit status and not from a
  // broken pipe.
  installSpooler("/bin/cat > /dev/null; exit 1");
  prn = dos::open("lpt2", "wb");
  ASSERT_NE(prn, nullptr);
  EXPECT_EQ(dos::write(prn, "x", 1), 1u);
  EXPECT_EQ(dos::close(prn), -1);
  ASSERT_EQ(dostest::criticalErrors().size(), 1u);
  EXPECT_EQ(dostest::criticalErrors()[0].code, 10);
  EXPECT_STREQ(dostest::criticalErrors()[0].deviceName, "LPT2    ");
}

}  // namespace
