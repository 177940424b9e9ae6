// The interpreter: file format, statements, labels, jumps, the error report, carrier
// rules and the commands, each script run by hook calls as the terminal loop makes them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/backend/keyboard.h"
#include "script/script_rig.h"
#include "transfer/dispatcher.h"
#include "ui/window.h"
#include "pc/backend/dos.h"

namespace {

using scripttest::errorText;
using shelltest::appeared;

// Runs small script files through the interpreter on a simulated modem, screen and virtual clock.
// A test writes and starts a script, advances it with hook() or runToEnd(), then compares the
// bytes sent, the notices on the screen log, and the flags and strings in state(). Many tests loop
// over a table inside one fixture, so whatever a row leaves behind (sent bytes, carrier, files, a
// running script) has to be drained or reset before the next row. The script's variables stay
// readable after it ends, which is why state() can be checked afterwards.
class InterpreterTest : public scripttest::ScriptTest {};

// A script that runs to its end: what went out on the line, and how it ended (the
// error report's name, or "" for the closing notice).
struct RunCase {
  const char* name;
  std::string script;
  std::string sent;
  // The text as the error report shows it, which is at most eight characters in these cases:
  // WAITFORIT(1) is reported as WAITFORI, and a line that is cut short shows its beginning, such
  // as XMIT("xx.
  std::string errorName;
  // Runs after the script has ended, for results that leave no trace on the line.
  std::function<void(ScriptState&)> check = nullptr;
};

TEST_F(InterpreterTest, ScriptsRunToTheirEnd) {
  // XMIT(" and ") add 8 characters, so 71 x's fill the 79-character limit exactly. With 90 the cut
  // removes the closing quote and parenthesis, so the statement fails and sends nothing.
  const std::string x71(71, 'x');
  const std::string x90(90, 'x');
  // A failing statement ends the script, so "sent" holds just what earlier lines transmitted:
  // XMIT("a"), FROB(1), XMIT("b") gives "a". Rows that jump put an XMIT on both paths where it
  // matters, so the bytes show which path was taken.
  const std::vector<RunCase> cases = {
      {"names in any case", "xmit(\"a\")\nXmIt(\"b\")\nXMIT(\"c\")\n", "abc", ""},
      {"comments, blanks and empty lines", "  ; a comment\n\n   XMIT(\"a\")   ; sent\n   \n", "a", ""},
      {"line of exactly 79 characters runs whole", "XMIT(\"" + x71 + "\")\n", x71, ""},
      {"100 characters run as the first 79", "XMIT(\"" + x90 + "\")\nXMIT(\"no\")\n", "", "XMIT(\"xx"},
      {"semicolon inside quotes cuts the line", "XMIT(\"a;b\")\n", "", "XMIT(\"a"},
      {"only labels and comments", ":one\n; nothing\n:two\n", "", ""},
      {"unknown name", "XMIT(\"a\")\nFROB(1)\nXMIT(\"b\")\n", "a", "FROB"},
      {"name too short", "X(1)\n", "", "X(1)"},
      {"name too long", "WAITFORIT(1)\n", "", "WAITFORI"},
      {"no parentheses", "XMIT\n", "", "XMIT"},
      {"name cut at a control character", "XM\x01IT(\"a\")\n", "", "XM"},
      {"missing required argument", "WAITFOR(5)\n", "", "WAITFOR"},
      {"required argument empty after commas", "IFFLAG(I1,EQ,5,)\n", "", "IFFLAG"},
      {"unquoted label fails", "GOTO(end)\n:end\n", "", "GOTO"},
      {"quoted label matches in any case", "GOTO(\"END\")\nXMIT(\"skipped\")\n:end\nXMIT(\"e\")\n", "e", ""},
      {"label in a string variable", "SETSTR(S3,\"there\")\nGOTO(S3)\nXMIT(\"no\")\n:THERE\nXMIT(\"t\")\n", "t", ""},
      {"labels equal in 8 characters: the first wins",
       "GOTO(\"labelnam\")\n:labelnam2\nXMIT(\"2\")\nEXIT()\n:labelnam1\nXMIT(\"1\")\n", "2", ""},
      {"label argument over 8 never matches", "GOTO(\"labelnam1\")\n:labelnam1\n", "", "GOTO"},
      {"label not found", "GOTO(\"nowhere\")\n", "", "GOTO"},
      {"blanks after the colon belong to the label",
       "GOTO(\" sp\")\n: sp\nXMIT(\"s\")\n", "s", ""},
      {"GOSUB and RETURN", "GOSUB(\"sub\")\nXMIT(\"2\")\nEXIT()\n:sub\nXMIT(\"1\")\nRETURN()\n", "12", ""},
      {"nested GOSUB", "GOSUB(\"a\")\nXMIT(\"4\")\nEXIT()\n:a\nXMIT(\"1\")\nGOSUB(\"b\")\nXMIT(\"3\")\nRETURN()\n"
       ":b\nXMIT(\"2\")\nRETURN()\n", "1234", ""},
      {"RETURN without GOSUB", "XMIT(\"a\")\nRETURN()\n", "a", "RETURN"},
      {"EXIT stops", "XMIT(\"a\")\nEXIT()\nXMIT(\"b\")\n", "a", ""},
      {"modem string notation", "XMIT(\"AT^M\")\nXMIT(\"^[x\")\n", "AT\r\x1bx", ""},
      {"XMIT of a bare word fails", "XMIT(hello)\n", "", "XMIT"},
      {"five digits set the first four", "SETFLAG(I1,12345)\nSETFLAG(I22,7)\nSETFLAG(I3,\"5\")\n", "", "",
       [](ScriptState& s) {
         // The digits after the fourth are dropped, not rounded or rejected: 12345 is stored as
         // 1234.
         EXPECT_EQ(s.flags[1], 1234);
         EXPECT_EQ(s.flags[2], 7);   // I22 is flag 2
         EXPECT_EQ(s.flags[3], 0);   // a quoted number reads as 0
       }},
      {"flags wrap at 16 bits", "SETFLAG(I0,9999)\nSETFLAG(I9,-999)\nINCFLAG(I0)\nDECFLAG(i9)\n", "", "",
       [](ScriptState& s) {
         // The four-character limit applies to the number written in the script, not to the flag:
         // 9999 plus 1 is kept as 10000, and -999 minus 1 as -1000.
         EXPECT_EQ(s.flags[0], 10000);
         EXPECT_EQ(s.flags[9], -1000);
       }},
      {"bad flag", "SETFLAG(X1,5)\n", "", "SETFLAG"},
      {"IFFLAG ge matches in any case", "SETFLAG(I0,5)\nIFFLAG(I0,ge,5,\"yes\")\nXMIT(\"no\")\nEXIT()\n"
       ":yes\nXMIT(\"yes\")\n", "yes", ""},
      {"IFFLAG false goes on", "SETFLAG(I0,4)\nIFFLAG(I0,GE,5,\"yes\")\nXMIT(\"no\")\nEXIT()\n:yes\n", "no", ""},
      {"IFFLAG operators",
       "SETFLAG(I1,3)\nIFFLAG(I1,EQ,3,\"a\")\nEXIT()\n:a\nXMIT(\"a\")\nIFFLAG(I1,NE,3,\"z\")\n"
       "IFFLAG(I1,LT,4,\"b\")\nEXIT()\n:b\nXMIT(\"b\")\nIFFLAG(I1,GT,2,\"c\")\nEXIT()\n:c\nXMIT(\"c\")\n"
       "IFFLAG(I1,LE,3,\"d\")\nEXIT()\n:d\nXMIT(\"d\")\n:z\n", "abcd", ""},
      {"IFFLAG bad operator", "IFFLAG(I1,XX,3,\"a\")\n:a\n", "", "IFFLAG"},
      {"COMPSTR ignores case", "SETSTR(S0,\"Hello\")\nCOMPSTR(S0,\"HELLO\",\"same\")\nXMIT(\"d\")\nEXIT()\n"
       ":same\nXMIT(\"s\")\n", "s", ""},
      {"COMPSTR different goes on", "COMPSTR(\"a\",\"b\",\"same\")\nXMIT(\"d\")\n:same\n", "d", ""},
      {"SETSTR to a bad variable", "SETSTR(I1,\"x\")\n", "", "SETSTR"},
      {"SETSTR then XMIT the variable", "SETSTR(s4,\"v^M\")\nXMIT(S4)\n", "v\r", "",
       [](ScriptState& s) { EXPECT_STREQ(s.stringVars[4].text, "v^M"); }},
      {"IF on CARDET in quotes", "IF(\"cardet\",\"up\")\nXMIT(\"down\")\nEXIT()\n:up\nXMIT(\"up\")\n", "up", ""},
      {"IF on NOCARDET goes on", "IF(\"NOCARDET\",\"dn\")\nXMIT(\"up\")\nEXIT()\n:dn\n", "up", ""},
      {"IF condition without quotes fails", "IF(CARDET,\"up\")\n:up\n", "", "IF"},
      {"IF on an unknown condition fails", "IF(\"ONLINE\",\"up\")\n:up\n", "", "IF"},
      {"IF on TRANSTAT after a failed transfer", "SENDFILE(X,\"nofile.txt\")\nIF(\"TRANSTAT\",\"ok\")\nXMIT(\"f\")\nEXIT()\n"
       ":ok\nXMIT(\"o\")\n", std::string(8, '\x18') + std::string(8, '\b') + "f", ""},  // the cancel sequence
      {"RECVFILE X needs a file name", "RECVFILE(X)\n", "", "RECVFILE"},
      {"RECVFILE with a quoted protocol", "RECVFILE(\"Z\")\n", "", "RECVFILE"},
      {"SENDFILE with an unknown protocol", "SENDFILE(Q,\"F.TXT\")\n", "", "SENDFILE"},
      {"IFSCAN with a missing label", "IFSCAN(S1,\"x\",\"none\")\n", "", "IFSCAN"},
      {"IFSCAN into a flag", "IFSCAN(I1,\"x\",\"l\")\n:l\n", "", "IFSCAN"},
      {"PORTGET of length 0", "PORTGET(S1,0,5)\n", "", "PORTGET"},
      {"SENDNAME and SENDPASS", "SENDNAME()\nXMIT(\"^M\")\nSENDPASS()\nXMIT(\"^M\")\n", "Ann Smith\rpw\r", ""},
      {"IGNORECD and LOCLECHO take bad forms as no", "IGNORECD(yes)\nLOCLECHO(yes)\n", "", "",
       [](ScriptState& s) {
         // A bare word where a quoted one is expected counts as "no" here and raises no error,
         // unlike XMIT(hello), which stops the script.
         EXPECT_FALSE(s.ignoreCarrier);
         EXPECT_FALSE(s.localEcho);
       }},
      {"LOCLECHO without an argument is off", "LOCLECHO(\"Y\")\nLOCLECHO()\nIGNORECD(\"yes\")\n", "", "",
       [](ScriptState& s) {
         // The first call turns the echo on, so this proves that the call without an argument
         // turns it off again.
         EXPECT_FALSE(s.localEcho);
         EXPECT_TRUE(s.ignoreCarrier);
       }},
  };
  // Read by the SENDNAME and SENDPASS row. The fields are padded, and the expected "Ann Smith\r"
  // shows that the padding is not sent.
  setPaddedText(phoneDirectory().activeEntry.logonName, "Ann Smith");
  setPaddedText(phoneDirectory().activeEntry.password, "pw");
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties what the previous row sent, so the comparison below sees this script's bytes alone.
    modem.takeTransmitted();
    ASSERT_TRUE(start(c.script));
    runToEnd();
    EXPECT_FALSE(scriptRunning());
    EXPECT_EQ(modem.takeTransmitted(), c.sent);
    if (c.errorName.empty()) {
      EXPECT_TRUE(appeared("Closing Script File"));
      EXPECT_FALSE(appeared("Error in Script File"));
    } else {
      EXPECT_TRUE(appeared(errorText(c.errorName)));
      EXPECT_FALSE(appeared("Closing Script File"));  // an error ends without the notice
    }
    if (c.check) c.check(state());
  }
}

// Labels, empty lines and comments do not use up a hook call: the seven lines here take three
// calls for the three XMITs.
TEST_F(InterpreterTest, OneStatementPerHookCall) {
  ASSERT_TRUE(start(":top\nXMIT(\"a\")\n\n; comment\n:mid\nXMIT(\"b\")\nXMIT(\"c\")\n"));
  for (const char* expected : {"a", "ab", "abc"}) {
    hook();
    EXPECT_EQ(modem.transmitted(), expected);
  }
  // The last statement does not close the script; the end of the file is noticed by the following
  // call.
  EXPECT_TRUE(scriptRunning());
  hook();  // end of file
  EXPECT_FALSE(scriptRunning());
}

TEST_F(InterpreterTest, StartingFindsTheFile) {
  struct Case {
    const char* name;
    const char* programDirectory;
    const char* hostFile;     // written under T:
    const char* started;
    bool runs;
  };
  const std::vector<Case> cases = {
      {"extension added", "", "LOGON.SCP", "logon", true},
      {"name with an extension used as it stands", "", "LOGON.TXT", "logon.txt", true},
      {"no .SCP after an extension", "", "LOGON.TXT.SCP", "logon.txt", false},
      {"a dot in the directory does not count", "T:\\X.Y\\", "x.y/LOGON.SCP", "logon", true},
      {"trimmed name", "", "LOGON.SCP", "  logon  ", true},
      {"missing file", "", "OTHER.SCP", "logon", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDirectory("x.y");
    // The content hardly matters, because no hook call is made: the test is about opening the
    // file, not running it.
    writeScript(c.hostFile, "IGNORECD(\"Y\")\n");
    setProgramDir(c.programDirectory);
    // Without this, an error message from an earlier row would satisfy the check below.
    shelltest::clearScreenLog();
    startScript(c.started);
    EXPECT_EQ(scriptRunning(), c.runs);
    EXPECT_EQ(appeared("Error opening Script File"), !c.runs);
    closeScript(false);
    // A leftover file would spoil later rows: LOGON.SCP from the first would be found by the
    // "missing file" row, and LOGON.TXT from the second by the row that expects it to be absent.
    std::remove(hostPath(c.hostFile).c_str());
  }
}

TEST_F(InterpreterTest, StartingAnotherClosesTheFirstWithTheNotice) {
  ASSERT_TRUE(start("WAITFOR(99,\"x\")\n"));
  // Puts the first script into its WAITFOR, so a wait is in progress when the second one replaces
  // it.
  hook();
  writeScript("B.SCP", "XMIT(\"b\")\n");
  shelltest::clearScreenLog();
  startScript("B");
  EXPECT_TRUE(appeared("Closing Script File"));
  EXPECT_EQ(state().waitStart, -1);  // the new script waits for nothing
  hook();
  EXPECT_EQ(modem.transmitted(), "b");
}

TEST_F(InterpreterTest, AnEmptyNameAsksForTheScript) {
  writeScript("ASKED.SCP", "XMIT(\"q\")\n");
  for (const char* keys : {"{Esc}", "{Ctrl-Y}ASKED.SCP{Enter}"}) {
    SCOPED_TRACE(keys);
    shelltest::clearScreenLog();
    // Queued beforehand, because startScript("") reads the answer to its own prompt before it
    // returns.
    shelltest::setKeys(keys);
    startScript("");
    EXPECT_TRUE(appeared("Enter name of Script to run"));
    // keys[1] is the letter after the brace: 'E' for {Esc}, which must start nothing, and 'C' for
    // {Ctrl-Y}, where a name is entered. The script of that second pass is the one the hook below
    // runs.
    EXPECT_EQ(scriptRunning(), keys[1] != 'E');
  }
  hook();
  EXPECT_EQ(modem.transmitted(), "q");
}

TEST_F(InterpreterTest, VariablesAreResetByEveryStart) {
  ASSERT_TRUE(start("SETFLAG(I1,7)\nSETSTR(S2,\"x\")\nIGNORECD(\"Y\")\nLOCLECHO(\"Y\")\n"));
  runToEnd();
  EXPECT_EQ(state().flags[1], 7);  // kept after the end
  // The checks that follow come before any hook call, so the reset is the work of the start itself
  // and not of a statement.
  ASSERT_TRUE(start("WAITFOR(1,\"z\")\n"));
  EXPECT_EQ(state().flags[1], 0);
  EXPECT_STREQ(state().stringVars[2].text, "");
  EXPECT_FALSE(state().ignoreCarrier);
  EXPECT_FALSE(state().localEcho);
  // An empty received text is 79 blanks, not an empty string.
  EXPECT_EQ(std::string(state().receivedText), std::string(79, ' '));
}

// The carrier rule after every hook call, and IGNORECD.
TEST_F(InterpreterTest, CarrierLossClosesTheScript) {
  struct Case {
    const char* name;
    std::string script;
    bool carrierAtStart;
    int hookCalls;           // idle hook calls with the carrier as at start
    bool dropAfterwards;     // then the carrier drops and one more hook call runs
    bool running;
  };
  // The carrier is checked after the statement of a call has run. That is why "a" still goes out
  // without a carrier, and why IGNORECD("Y") on the first line takes effect in time to save the
  // script. The last row needs four calls: two for the IGNORECD lines and two inside the WAITFOR.
  const std::vector<Case> cases = {
      {"no carrier: closes after the first statement", "XMIT(\"a\")\nXMIT(\"b\")\n", false, 1, false, false},
      {"IGNORECD first keeps it running", "IGNORECD(\"Y\")\nWAITFOR(9,\"x\")\n", false, 3, false, true},
      {"IGNORECD no", "IGNORECD(\"n\")\nWAITFOR(9,\"x\")\n", false, 1, false, false},
      {"carrier drops during a WAITFOR", "WAITFOR(9,\"x\")\n", true, 3, true, false},
      {"IGNORECD survives the drop", "IGNORECD(\"y\")\nWAITFOR(9,\"x\")\n", true, 3, true, true},
      {"IGNORECD switched off again", "IGNORECD(\"Y\")\nIGNORECD(\"N\")\nWAITFOR(9,\"x\")\n", true, 4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    carrier(c.carrierAtStart);
    modem.takeTransmitted();
    ASSERT_TRUE(start(c.script));
    for (int i = 0; i < c.hookCalls; ++i) hook();
    if (c.dropAfterwards) {
      // Shows that the script was alive until the drop, so its end can be put down to the lost
      // carrier.
      EXPECT_TRUE(scriptRunning());
      carrier(false);
      hook();
    }
    EXPECT_EQ(scriptRunning(), c.running);
    EXPECT_EQ(appeared("Closing Script File"), !c.running);
    // For a script that begins with XMIT, the first statement must have run before the close; for
    // the IGNORECD("n") script nothing may have been sent.
    if (!c.carrierAtStart && !c.running) {
      EXPECT_EQ(modem.transmitted().substr(0, 1), c.script.substr(0, 4) == "XMIT" ? "a" : "");
    }
    // The rows that keep running would otherwise carry their script, and the missing carrier, into
    // the next one.
    closeScript(false);
    carrier(true);
  }
}

TEST_F(InterpreterTest, HangUpEndsTheScriptUnlessIgnoringCarrier) {
  modem.hangsUpOnAth = true;
  modem.carrierFollowsDtr = true;
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    carrier(true);
    ASSERT_TRUE(start(std::string(ignore ? "IGNORECD(\"Y\")\n" : "") +
                      "HANGUP()\nIF(\"SUCCESS\",\"gone\")\nEXIT()\n:gone\nXMIT(\"g\")\n"));
    // Uses up the extra IGNORECD line, so that the timed call below is the HANGUP in both passes.
    if (ignore) hook();
    const uint64_t before = shelltest::virtualMs();
    hook();
    EXPECT_GE(shelltest::virtualMs() - before, 1000u);  // the wait after hanging up
    // SUCCESS is set even when the same call then closes the script for want of a carrier.
    EXPECT_EQ(state().conditions[kSuccess], 1);
    EXPECT_EQ(scriptRunning(), ignore);
    // Drops whatever HANGUP itself sent, leaving just the "g" of the jump to be compared.
    modem.takeTransmitted();
    runToEnd();
    EXPECT_EQ(modem.transmitted(), ignore ? "g" : "");
  }
}

// WAITFOR on the virtual clock: the received text it looks in, its window and time-out.
// The remote's text is fed one hook call per character after IGNORECD; then idle calls
// every 10 ms until the script ends, timed from the end of the text.
TEST_F(InterpreterTest, WaitForWindowsAndTimeOuts) {
  struct Case {
    const char* name;
    std::string script;
    std::string received;
    std::string sent;
    uint64_t minMs, maxMs;
  };
  // The first wait ends on the "go" at the end of the text; the second then succeeds at once if
  // "ogin:" is still in the window ("i"), or times out ("t").
  const std::string second = "WAITFOR(5,\"go\")\nWAITFOR(5,\"ogin:\",\"in\")\nXMIT(\"t\")\nEXIT()\n:in\nXMIT(\"i\")\n";
  const std::string timed = "WAITFOR(5,\"never\",\"x\")\nXMIT(\"t\")\nEXIT()\n:x\nXMIT(\"x\")\n";
  // The window arithmetic: "login:", 72 dots and "go" make 80 characters, so the 79 kept still
  // begin with "ogin:". One more dot makes 81 and leaves "gin:", which no longer matches. In
  // WAITFOR(0019, the cut to three digits gives 001, one second. The time limits allow 60 ms below
  // and 120 ms above the nominal wait. The escape is split from the "b" because C++ would
  // otherwise read that letter as another hex digit.
  const std::vector<Case> cases = {
      {"text that arrived before the command", second, "login:" + std::string(72, '.') + "go", "i", 0, 60},
      {"text pushed out of the 79-character window", second, "login:" + std::string(73, '.') + "go", "t",
       4940, 5120},
      {"control characters do not enter the window", "WAITFOR(5,\"ab\")\nXMIT(\"f\")\n", "a\r\n\x1b" "b",
       "f", 0, 60},
      {"text arriving during the wait", "WAITFOR(5,\"Password\")\nXMIT(\"p\")\n", "Pass" "word:", "p", 0, 60},
      {"time-out after 5 s, without the jump", timed, "", "t", 4940, 5120},
      {"seconds cut to three digits", "WAITFOR(0019,\"never\")\nXMIT(\"t\")\n", "", "t", 940, 1120},
      {"time 0", "WAITFOR(0,\"never\")\nXMIT(\"t\")\n", "", "t", 0, 60},
      {"empty text", "WAITFOR(99,\"\")\nXMIT(\"e\")\n", "", "e", 0, 60},
      {"a bare word waits for the empty text", "WAITFOR(99,never)\nXMIT(\"e\")\n", "", "e", 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modem.takeTransmitted();
    ASSERT_TRUE(start("IGNORECD(\"Y\")\n" + c.script));
    hook();
    feed(c.received);
    const uint64_t fed = shelltest::virtualMs();
    // Stops at the first byte sent or when the script ends; 1000 turns of 10 ms allow about 10 s,
    // well beyond the longest expected wait of 5 s.
    for (int i = 0; i < 1000 && modem.transmitted().empty() && scriptRunning(); ++i) {
      hook();
      if (modem.transmitted().empty()) letTimePass(10);
    }
    // Taken before runToEnd(), so the rest of the script does not count towards the wait.
    const uint64_t took = shelltest::virtualMs() - fed;
    runToEnd();
    EXPECT_FALSE(scriptRunning());
    EXPECT_EQ(modem.transmitted(), c.sent);
    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
  }
}

// Even a wait of 0 seconds takes two calls: one records the start in waitStart, the next finds the
// time used up and sets it back to -1.
TEST_F(InterpreterTest, WaitForCallsOnlyTheFirstTimeStartsTheClock) {
  ASSERT_TRUE(start("IGNORECD(\"Y\")\nWAITFOR(0,\"never\")\nXMIT(\"t\")\n"));
  hook();
  hook();
  EXPECT_NE(state().waitStart, -1);  // the first call only starts the wait
  hook();
  EXPECT_EQ(state().waitStart, -1);  // the second finishes it
  hook();
  EXPECT_EQ(modem.transmitted(), "t");
}

TEST_F(InterpreterTest, WaitForDoesNotFindTheSameOccurrenceTwice) {
  ASSERT_TRUE(start("IGNORECD(\"Y\")\nWAITFOR(3,\"go\")\nXMIT(\"1\")\nWAITFOR(3,\"go\")\nXMIT(\"2\")\n"));
  hook();
  feed("go");
  hook();
  EXPECT_EQ(modem.transmitted(), "1");
  hook();
  hook();
  EXPECT_TRUE(scriptRunning());
  // 2900 ms is just short of the 3 seconds; the 200 ms added later bring it to 3100 and past them.
  letTimePass(2900);
  hook();
  EXPECT_EQ(modem.transmitted(), "1");   // still waiting: the first "go" was used up
  letTimePass(200);
  // One call to time out, the next to run XMIT("2").
  hook();
  hook();
  EXPECT_EQ(modem.transmitted(), "12");
}

TEST_F(InterpreterTest, BackgroundScanJumpsWhenItsTextArrives) {
  ASSERT_TRUE(start("IGNORECD(\"Y\")\nIFSCAN(S1,\"NO CARRIER\",\"lost\")\nWAITFOR(60,\"menu\")\n"
                    "XMIT(\"m\")\nEXIT()\n:lost\nXMIT(\"L\")\nWAITFOR(60,\"again\")\nXMIT(\"a\")\n"));
  hook();
  hook();
  EXPECT_STREQ(state().stringVars[1].text, "NO CARRIER");
  // A position other than 0 marks the string variable as an armed scan.
  EXPECT_NE(state().stringVars[1].scanPosition, 0);
  feed("xx NO CARRIER");   // the scan moves to the label; the WAITFOR goes on
  hook();
  EXPECT_EQ(modem.transmitted(), "");
  feed("menu");            // the WAITFOR ends, and the next line comes from the label
  hook();
  EXPECT_EQ(modem.transmitted(), "L");
  // By now the script waits for "again". The scan resets the next line to the label without ending
  // that wait, so once "again" arrives the following statement is XMIT("L") and not XMIT("a").
  feed("NO CARRIER");      // the scan stays armed: back to the label once more
  feed("again");
  hook();
  EXPECT_EQ(modem.transmitted(), "LL");
  EXPECT_TRUE(scriptRunning());
}

TEST_F(InterpreterTest, SetStrDisarmsAScan) {
  ASSERT_TRUE(start("IGNORECD(\"Y\")\nIFSCAN(S1,\"x\",\"hit\")\nSETSTR(S1,\"x\")\nWAITFOR(60,\"end\")\nEXIT()\n"
                    ":hit\nXMIT(\"h\")\n"));
  // Four calls run IGNORECD, IFSCAN and SETSTR and begin the WAITFOR. SETSTR stores the same "x"
  // that was scanned for, so a jump could be prevented by the disarming alone, not by a changed
  // text.
  for (int i = 0; i < 4; ++i) hook();
  feed("x");
  feed("end");
  runToEnd();
  EXPECT_EQ(modem.transmitted(), "");
}

TEST_F(InterpreterTest, TransfersGetThePathsAndTheResult) {
  struct Case {
    const char* statement;
    int direction, protocol;
    std::string path;
  };
  // Lower case and without a final backslash on purpose: the expected paths show that the
  // directory is put in upper case and completed, while the file name keeps its case.
  setPaddedText(g_config->downloadDirectory, "t:\\down");
  setPaddedText(g_config->uploadDirectory, "T:\\UP\\");
  const std::vector<Case> cases = {
      {"RECVFILE(Z)", kDirectionReceive, 6, "T:\\DOWN\\"},
      {"RECVFILE(zmodem,\"ignored.txt\")", kDirectionReceive, 6, "T:\\DOWN\\"},
      {"RECVFILE(X,\"file.txt\")", kDirectionReceive, 2, "T:\\DOWN\\file.txt"},
      {"RECVFILE(K,\"F\",\" t:\\in \")", kDirectionReceive, 3, "T:\\IN\\F"},
      {"RECVFILE(A,S5)", kDirectionReceive, 0, "T:\\DOWN\\five.log"},
      {"RECVFILE(Ymodem,,\"d:\\y\")", kDirectionReceive, 4, "D:\\Y\\"},
      {"RECVFILE(G,\"\",bad)", kDirectionReceive, 5, "T:\\DOWN\\"},
      {"RECVFILE(r)", kDirectionReceive, 7, "T:\\DOWN\\"},
      {"SENDFILE(S,\"out.zip\")", kDirectionSend, 1, "T:\\UP\\out.zip"},
      {"SENDFILE(X,\"a.b\",\"\")", kDirectionSend, 2, "T:\\UP\\a.b"},
      {"SENDFILE(Z,bad,\"e:\")", kDirectionSend, 6, "E:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    clearTransferCalls();
    ASSERT_TRUE(start(std::string("SETSTR(S5,\"five.log\")\n") + c.statement + "\nIF(\"TRANSTAT\",\"ok\")\nXMIT(\"f\")\n:ok\n"));
    // Set to success first, so a failed transfer has to clear it; otherwise the IF would jump and
    // no "f" would follow.
    state().conditions[kTranStat] = 1;
    runToEnd();
    ASSERT_EQ(transferCalls(), 1);
    EXPECT_EQ(lastTransferCall().direction, c.direction);
    EXPECT_EQ(lastTransferCall().protocol, c.protocol);
    EXPECT_EQ(lastTransferCall().path, c.path);
    // TRANSTAT takes the transfer's result: "f" follows a failure only (nobody is at the far
    // end, so only a send of an empty batch can succeed).
    const bool failed = lastTransferCall().result != 0;
    // The transfer's own protocol bytes may come before the "f", so just the last character is
    // examined.
    const std::string sent = modem.takeTransmitted();
    EXPECT_EQ(!sent.empty() && sent.back() == 'f', failed);
    EXPECT_FALSE(appeared("Error in Script File"));
  }
}

TEST_F(InterpreterTest, XmitWithLocalEchoShowsControlCharacters) {
  setTextAttribute(0x07);
  clearWindow();
  gotoXY(1, 1);
  ASSERT_TRUE(start("LOCLECHO(\"y\")\nXMIT(\"ab^Mcd~e\")\n"));
  runToEnd();
  // The "~" is not transmitted, although the echo on the screen shows it.
  EXPECT_EQ(modem.transmitted(), "ab\rcde");
  EXPECT_EQ(shelltest::screenRow(1).substr(0, 5), "cd~e ");  // CR returned to column 1
}

TEST_F(InterpreterTest, BlockingCommandsTakeTheirTime) {
  struct Case {
    const char* statement;
    uint64_t minMs, maxMs;
    int breaks;
  };
  // Without an argument SNDBREAK lasts 1500 ms and ALARM 500 ms. A negative length still sends one
  // break but takes no noticeable time.
  const std::vector<Case> cases = {
      {"PAUSE(3)", 3000, 3100, 0},
      {"PAUSE(1200)", 120000, 120100, 0},   // cut to 120 seconds
      {"SNDBREAK()", 1500, 1600, 1},
      {"SNDBREAK(250)", 250, 350, 1},
      {"SNDBREAK(-5)", 0, 100, 1},
      {"ALARM()", 500, 600, 0},
      {"ALARM(1000)", 1000, 1100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // The modem's count runs on through the table, so the difference is compared.
    const int breaksBefore = modem.breakCount();
    ASSERT_TRUE(start(std::string(c.statement) + "\n"));
    const uint64_t before = shelltest::virtualMs();
    // The whole duration passes inside this single call; these commands do not return to the
    // terminal loop while they wait.
    hook();
    const uint64_t took = shelltest::virtualMs() - before;
    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
    EXPECT_EQ(modem.breakCount() - breaksBefore, c.breaks);
    EXPECT_FALSE(modem.breakOn());
    runToEnd();
  }
}

TEST_F(InterpreterTest, PortGetEndsOnLengthReturnTimeOrKey) {
  struct Case {
    const char* name;
    std::string remote;
    bool key;
    std::string stored;
    uint64_t minMs, maxMs;
  };
  // In the second row the backspace removes the "b", the BEL is not stored and the CR ends the
  // input: "ab\bc" becomes "ac", and "zz" stays unread. The first row stops at 10 characters and
  // leaves "ABC".
  const std::vector<Case> cases = {
      {"ten characters", "0123456789ABC", false, "0123456789", 0, 2000},
      {"carriage return", "ab\bc\x07\rzz", false, "ac", 0, 2000},
      {"thirty seconds", "abc", false, "abc", 30000, 30200},
      {"a local key", "", true, "", 0, 200},
  };
  shelltest::offerEscAfterScript(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(start("PORTGET(S1,10,30)\n"));
    // Placed in the modem's queue and not fed by hook calls, because PORTGET reads the line itself
    // within one call.
    modem.queueReceive(c.remote);
    if (c.key) pc::pushKey(0x1E, 'a');
    const uint64_t before = shelltest::virtualMs();
    hook();
    const uint64_t took = shelltest::virtualMs() - before;
    EXPECT_STREQ(state().stringVars[1].text, c.stored.c_str());
    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
    EXPECT_EQ(std::string(state().receivedText), std::string(79, ' '));  // bypassed
    // Unread input such as "ABC" or "zz", or a waiting key, would end or fill the PORTGET of the
    // next row.
    pc::clearKeyBuffer();
    purgeReceive();
    modem.clearReceive();
    closeScript(false);
  }
}

TEST_F(InterpreterTest, PortGetEchoesWhenLocalEchoIsOn) {
  ASSERT_TRUE(start("LOCLECHO(\"Y\")\nPORTGET(S2,78,5)\n"));
  hook();
  modem.takeTransmitted();
  modem.queueReceive("hi\bo\r");
  hook();
  EXPECT_STREQ(state().stringVars[2].text, "ho");
  // The echo goes back over the line, backspace included, but the CR that ends the input is not
  // echoed.
  EXPECT_EQ(modem.transmitted(), "hi\bo");
}

TEST_F(InterpreterTest, QuitEndsTheProgram) {
  ASSERT_TRUE(start("XMIT(\"bye\")\nQUIT()\nXMIT(\"no\")\n"));
  runToEnd();
  // QUIT asks for the end of the program once and also closes the script with the normal notice,
  // so the XMIT after it does not run.
  EXPECT_EQ(quitRequested(), 1);
  EXPECT_TRUE(appeared("Closing Script File"));
  EXPECT_EQ(modem.transmitted(), "bye");
}

}  // namespace
