// The record list's cursor, ordinal and sort rules, as a table of operation scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialer/record_list.h"

namespace {

struct Item {
  char key[4];
};

Item item(const char* key) {
  Item i{};
  std::strncpy(i.key, key, sizeof i.key - 1);
  return i;
}

// Items from head to tail, with each node's ordinal checked against its position.
std::string contents(const RecordList& list) {
  std::string out;
  uint16_t expected = 0;
  const RecordNode* last = nullptr;
  for (const RecordNode* n = list.head; n; n = n->next) {
    EXPECT_EQ(n->ordinal, ++expected);
    EXPECT_EQ(n->prev, last);
    last = n;
    if (!out.empty()) out += ",";
    out += reinterpret_cast<const Item*>(n->data)->key;
  }
  EXPECT_EQ(list.tail, last);
  EXPECT_EQ(count(list), expected);
  return out;
}

std::string key(const Item& i) { return i.key; }

// Script steps: "+X" insert after the cursor, "a X" append, "-" remove, "n"/"p" next or
// previous (appends the item or "0" to the trace), "g" getCurrent, "r" rewind, "e" toEnd,
// "s"/"o" save/restore position, "A"/"D" sort ascending/descending on the key.
std::string run(RecordList& list, const std::vector<std::string>& steps) {
  std::string trace;
  for (const std::string& s : steps) {
    Item out{};
    auto note = [&](int got) {
      if (!trace.empty()) trace += ' ';
      trace += got ? key(out) : std::string("0");
    };
    if (s[0] == '+') insertAfterCurrent(list, &(out = item(s.c_str() + 1)));
    else if (s[0] == 'a') append(list, &(out = item(s.c_str() + 2)));
    else if (s == "-") note(removeCurrent(list) ? (out = item("rm"), 1) : 0);
    else if (s == "n") note(next(list, &out));
    else if (s == "p") note(previous(list, &out));
    else if (s == "g") note(getCurrent(list, &out));
    else if (s == "r") rewind(list);
    else if (s == "e") toEnd(list);
    else if (s == "s") savePosition(list);
    else if (s == "o") restorePosition(list);
    else if (s == "A" || s == "D") sort(list, 0, 3, s[0]);
  }
  return trace;
}

TEST(RecordList, EdgeCases) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::string trace;       // items copied out, in order
    std::string contents;    // the list afterwards
    std::string current;     // the cursor item ("" = none)
    uint16_t lastFetched;
  } cases[] = {
      {"insert into empty list", {"+a"}, "", "a", "a", 0},
      {"insert after the tail moves the tail", {"+a", "+b", "r", "+c", "e", "+d"}, "", "a,c,b,d", "d", 0},
      {"remove the head with a follower", {"+a", "+b", "r", "-", "g"}, "rm b", "b", "b", 1},
      {"remove a middle node", {"+a", "+b", "+c", "r", "n", "n", "-"}, "a b rm", "a,c", "a", 0},
      {"remove the only node", {"+a", "-", "-", "g", "n"}, "rm 0 0 0", "", "", 0},
      {"rewind and next visit all, then the tail again",
       {"a a", "a b", "a c", "r", "n", "n", "n", "n", "n"}, "a b c 0 c", "a,b,c", "c", 3},
      {"toEnd and previous visit all backwards", {"a a", "a b", "a c", "e", "p", "p", "p", "p"}, "c b a 0",
       "a,b,c", "a", 0},
      {"save, full pass, restore, next moves on",
       {"a a", "a b", "a c", "r", "n", "n", "s", "r", "n", "n", "n", "n", "o", "n"}, "a b a b c 0 c", "a,b,c",
       "c", 3},
      {"restore without a saved position keeps the cursor", {"a a", "a b", "o", "n"}, "0", "a,b", "b", 0},
      {"sort ignores case and is stable", {"a Bx", "a ay", "a bz", "a Ab", "A"}, "", "Ab,ay,Bx,bz", "bz", 0},
      {"sort descending", {"a b", "a C", "a a", "D"}, "", "C,b,a", "a", 0},
      {"insert in the middle renumbers the rest", {"a a", "a b", "r", "n", "+c", "p"}, "a c", "a,c,b", "c", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordList list;
    construct(&list, sizeof(Item));
    EXPECT_EQ(run(list, c.steps), c.trace);
    EXPECT_EQ(contents(list), c.contents);
    EXPECT_EQ(list.current ? key(*reinterpret_cast<Item*>(list.current->data)) : "", c.current);
    EXPECT_EQ(list.lastFetched, c.lastFetched);
    destroy(&list, false);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(count(list), 0);
  }
}

// Sorting and swapping move item references only; an ordered list is left untouched.
TEST(RecordList, SortMovesReferencesOnly) {
  RecordList* list = construct(nullptr, sizeof(Item));
  ASSERT_NE(list, nullptr);
  for (const char* k : {"b", "a", "c"}) {
    Item i = item(k);
    append(*list, &i);
  }
  RecordNode* first = list->head;
  uint8_t* itemA = first->next->data;
  sort(*list, 0, 3, 'A');
  EXPECT_EQ(list->head, first);
  EXPECT_EQ(first->data, itemA);
  EXPECT_EQ(contents(*list), "a,b,c");
  std::vector<uint8_t*> before;
  for (RecordNode* n = list->head; n; n = n->next) before.push_back(n->data);
  sort(*list, 0, 3, 'A');
  std::vector<uint8_t*> after;
  for (RecordNode* n = list->head; n; n = n->next) after.push_back(n->data);
  EXPECT_EQ(after, before);
  swapItems(list->head, nullptr);
  EXPECT_EQ(contents(*list), "a,b,c");
  destroy(list, true);
}

}  // namespace
