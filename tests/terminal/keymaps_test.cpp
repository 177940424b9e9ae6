/*
 * Checks the keyboard tables of four terminal types against complete maps from scan code to bytes.
 * One helper presses all 256 codes for a type, so a key that sends something without being in its
 * map fails as surely as one that sends the wrong bytes. It also compares the route taken, single
 * byte or text, which the harness records next to the bytes. Adding or changing a key therefore
 * means changing the map here as well.
 */
#include "terminal/keymaps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/terminal_harness.h"
#include "terminal/vt.h"

using namespace terminal_test;

namespace {

// What a key sends: its bytes, and whether they go as one byte (sendByte) or as a text.
struct Sent {
  std::string bytes;
  // Entries that give only the bytes are texts; a single byte has to say true.
  bool asByte = false;
};

using KeyMap = std::map<int, Sent>;

// Shared by all four maps, where 0x53 sends DEL as a single byte.
const Sent kDel = {"\x7f", true};

const KeyMap kAnsiMap = {
    {0x47, {"\x1b[H"}}, {0x48, {"\x1b[A"}}, {0x4B, {"\x1b[D"}}, {0x4D, {"\x1b[C"}},
    {0x4F, {"\x1b[K"}}, {0x50, {"\x1b[B"}}, {0x53, kDel},       {0x77, {"\x1b[2J"}},
};

// Literals such as "\x1b" "A" are split because A to F and digits are hex digits: written
// together, they would be read as part of the \x escape. H or P can follow directly.
const KeyMap kVt52Map = {
    {0x47, {"\x1bH"}},   {0x48, {"\x1b" "A"}}, {0x4B, {"\x1b" "D"}}, {0x4D, {"\x1b" "C"}},
    {0x4F, {"\x1bK"}},   {0x50, {"\x1b" "B"}}, {0x53, kDel},         {0x54, {"\x1bP"}},
    {0x55, {"\x1bQ"}},   {0x56, {"\x1bR"}},    {0x57, {"\x1bS"}},    {0x58, {"\x1b?m"}},
    {0x59, {"\x1b?l"}},  {0x5A, {"\x1b?n"}},   {0x5B, {"\x1b?M"}},   {0x68, {"\x1b?q"}},
    {0x69, {"\x1b?r"}},  {0x6A, {"\x1b?s"}},   {0x6B, {"\x1b?t"}},   {0x6C, {"\x1b?u"}},
    {0x6D, {"\x1b?v"}},  {0x6E, {"\x1b?w"}},   {0x6F, {"\x1b?x"}},   {0x70, {"\x1b?y"}},
    {0x71, {"\x1b?p"}},  {0x77, {"\x1b" "2J"}},
};

// The same keys as the VT-52 map, but the cursor keys gain a "[" and the keys that sent Esc ? m
// and the like send Esc O m.
const KeyMap kVt100Map = {
    {0x47, {"\x1b[H"}},  {0x48, {"\x1b[A"}},  {0x4B, {"\x1b[D"}},  {0x4D, {"\x1b[C"}},
    {0x4F, {"\x1b[K"}},  {0x50, {"\x1b[B"}},  {0x53, kDel},        {0x54, {"\x1bOP"}},
    {0x55, {"\x1bOQ"}},  {0x56, {"\x1bOR"}},  {0x57, {"\x1bOS"}},  {0x58, {"\x1bOm"}},
    {0x59, {"\x1bOl"}},  {0x5A, {"\x1bOn"}},  {0x5B, {"\x1bOM"}},  {0x68, {"\x1bOq"}},
    {0x69, {"\x1bOr"}},  {0x6A, {"\x1bOs"}},  {0x6B, {"\x1bOt"}},  {0x6C, {"\x1bOu"}},
    {0x6D, {"\x1bOv"}},  {0x6E, {"\x1bOw"}},  {0x6F, {"\x1bOx"}},  {0x70, {"\x1bOy"}},
    {0x71, {"\x1bOp"}},  {0x77, {"\x1b[2J"}},
};

// Home and 0x75 go out as single control bytes here, and 0x73 sends the left arrow's sequence
// followed by DEL.
const KeyMap kType4Map = {
    {0x0F, {"\x1b\t"}},  {0x47, {"\b", true}}, {0x48, {"\x1bOA"}},  {0x4B, {"\x1bOD"}},
    {0x4D, {"\x1bOC"}},  {0x50, {"\x1bOB"}},   {0x4F, {"\x1b\x7f"}}, {0x52, {"\x1bOn"}},
    {0x53, kDel},        {0x54, {"\x1b" "1"}}, {0x55, {"\x1b" "2"}}, {0x56, {"\x1b" "3"}},
    {0x57, {"\x1b" "4"}}, {0x58, {"\x1b" "5"}}, {0x59, {"\x1b" "6"}}, {0x5A, {"\x1b" "7"}},
    {0x5B, {"\x1b" "8"}}, {0x5C, {"\x1b" "9"}}, {0x5D, {"\x1b" "0"}}, {0x5E, {"\x1b,"}},
    {0x5F, {"\x1b."}},   {0x60, {"\x1b/"}},    {0x68, {"\x1b!"}},    {0x69, {"\x1b@"}},
    {0x6A, {"\x1b#"}},   {0x6B, {"\x1b$"}},    {0x6C, {"\x1b%"}},    {0x6D, {"\x1b^"}},
    {0x6E, {"\x1b&"}},   {0x6F, {"\x1b*"}},    {0x70, {"\x1b("}},    {0x71, {"\x1b)"}},
    {0x73, {"\x1bOD\x7f"}}, {0x75, {"\n", true}}, {0x77, {"\x1bOM"}}, {0x87, {"\x1b-"}},
    {0x88, {"\x1b="}},   {0x8B, {"\x1b_"}},    {0x8C, {"\x1b+"}},
};

// Every scan code 0..255: the keys of the map send exactly their bytes, every other
// key sends nothing.
void expectMap(void (*key)(uint8_t), const KeyMap& map) {
  setUpScreen();
  // An int counter, since a uint8_t would wrap to 0 after 255 and never end the loop.
  for (int scan = 0; scan < 256; ++scan) {
    clearSent();
    key(static_cast<uint8_t>(scan));
    auto entry = map.find(scan);
    // A code missing from the map expects an empty Sent, so both checks below demand that nothing
    // went out.
    Sent expected = entry == map.end() ? Sent{} : entry->second;
    EXPECT_EQ(sent(), expected.bytes) << "scan code 0x" << std::hex << scan;
    // One letter is recorded per byte: the three bytes of Esc [ H give "sss", DEL gives "b".
    EXPECT_EQ(sentVia(), std::string(expected.bytes.size(), expected.asByte ? 'b' : 's'))
        << "scan code 0x" << std::hex << scan;
  }
  tearDownScreen();
}

TEST(KeyMaps, Ansi) { expectMap(ansiKey, kAnsiMap); }
// vtKey also needs a mode. The lambda supplies it without capturing anything, which lets it
// convert to the plain function pointer expectMap takes.
TEST(KeyMaps, Vt52) { expectMap([](uint8_t s) { vtKey(s, kVt52Mode); }, kVt52Map); }
TEST(KeyMaps, Vt100) { expectMap([](uint8_t s) { vtKey(s, kVt100Mode); }, kVt100Map); }
TEST(KeyMaps, Type4) { expectMap(type4Key, kType4Map); }

}  // namespace
