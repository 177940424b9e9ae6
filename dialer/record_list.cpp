/*
 * Items live in heap blocks of their own, hung on doubly linked nodes, and one cursor serves
 * insertion, removal and fetching alike. Ordinals run from 1 without gaps, since insertion and
 * removal both renumber from the point of change. The ordinal in lastFetched tells next and
 * previous whether the cursor's item was already delivered; zero, which no node carries, means it
 * was not. A traversal therefore starts with rewind or toEnd, then repeats next or previous until
 * it returns 0.
 */
#include "dialer/record_list.h"

#include <cstdlib>
#include <cstring>

namespace {

// Gives each node from `from` to the end the ordinal after its predecessor's.
void renumberFrom(RecordList& list, RecordNode* from) {
  // Counting resumes from the predecessor: inserting after ordinal 2 gives the new node 3 and its
  // old follower 4. A node without a predecessor gets 1.
  uint16_t ordinal = (from && from->prev) ? from->prev->ordinal : 0;
  for (RecordNode* n = from; n; n = n->next) n->ordinal = ++ordinal;
  list.lastFetched = 0;
}

int foldCase(uint8_t c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

int compareKeys(const uint8_t* a, const uint8_t* b, int length) {
  for (int i = 0; i < length; ++i) {
    int d = foldCase(a[i]) - foldCase(b[i]);
    if (d != 0) return d;
  }
  return 0;
}

int copyOut(RecordList& list, void* buffer) {
  std::memcpy(buffer, list.current->data, list.itemSize);
  list.lastFetched = list.current->ordinal;
  return 1;
}

}  // namespace

RecordList* construct(RecordList* storage, uint16_t itemSize) {
  RecordList* list = storage ? storage : static_cast<RecordList*>(std::malloc(sizeof(RecordList)));
  if (!list) return nullptr;
  *list = RecordList{nullptr, itemSize, 0, nullptr, nullptr, nullptr, 0};
  return list;
}

void destroy(RecordList* list, bool freeHeader) {
  if (!list) return;
  clear(*list);
  if (freeHeader) std::free(list);
}

int insertAfterCurrent(RecordList& list, const void* item) {
  auto* node = static_cast<RecordNode*>(std::malloc(sizeof(RecordNode)));
  if (!node) return 0;
  // malloc(0) may return null, which would pass for exhausted memory, so a zero item size still
  // requests one byte.
  auto* data = static_cast<uint8_t*>(std::malloc(list.itemSize ? list.itemSize : 1));
  if (!data) {
    std::free(node);
    return 0;
  }
  std::memcpy(data, item, list.itemSize);
  node->data = data;
  ++list.count;
  RecordNode* at = list.current;
  if (!at) {
    node->prev = node->next = nullptr;
    list.head = list.tail = node;
  } else {
    // The new node takes over the old follower before at->next is overwritten; otherwise the rest
    // of the chain would be lost.
    if (at == list.tail) list.tail = node;
    node->prev = at;
    node->next = at->next;
    if (at->next) at->next->prev = node;
    at->next = node;
  }
  list.current = node;
  renumberFrom(list, node);
  return 1;
}

int append(RecordList& list, const void* item) {
  list.current = list.tail;
  return insertAfterCurrent(list, item);
}

void replaceCurrent(RecordList& list, const void* item) {
  if (!list.current) return;
  std::memcpy(list.current->data, item, list.itemSize);
  list.lastFetched = 0;
}

int removeCurrent(RecordList& list) {
  RecordNode* node = list.current;
  if (!node) return 0;
  if (node == list.head) list.head = node->next;
  if (node == list.tail) list.tail = node->prev;
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  // Chosen while the node's links can still be read, before it is freed. Null results only when
  // the last item goes.
  RecordNode* cursor = node->prev ? node->prev : node->next;
  // A remembered position on the removed node would dangle.
  if (list.savedPosition == node) list.savedPosition = nullptr;
  std::free(node->data);
  std::free(node);
  --list.count;
  list.current = cursor;
  renumberFrom(list, cursor);
  return 1;
}

int getCurrent(RecordList& list, void* buffer) {
  if (!list.current) return 0;
  return copyOut(list, buffer);
}

namespace {

// next and previous: the cursor's item if it has not been fetched yet, else the one
// beside it in the given direction; at the end 0, and the next call fetches afresh.
int step(RecordList& list, void* buffer, RecordNode* RecordNode::*beside) {
  if (!list.current) return 0;
  // With items A and B after rewind, the first call copies A and records 1; the second finds 1
  // matching and moves to B. The third has no follower, so it returns 0 with the cursor still on
  // B, and a fourth delivers B again.
  if (list.current->ordinal == list.lastFetched) {
    if (!(list.current->*beside)) {
      list.lastFetched = 0;
      return 0;
    }
    list.current = list.current->*beside;
  }
  return copyOut(list, buffer);
}

}  // namespace

int next(RecordList& list, void* buffer) { return step(list, buffer, &RecordNode::next); }
int previous(RecordList& list, void* buffer) { return step(list, buffer, &RecordNode::prev); }

void rewind(RecordList& list) {
  list.current = list.head;
  list.lastFetched = 0;
}

void toEnd(RecordList& list) {
  list.current = list.tail;
  list.lastFetched = 0;
}

int32_t count(const RecordList& list) { return list.count; }

void clear(RecordList& list) {
  RecordNode* n = list.head;
  while (n) {
    // The link must be read before its node is freed.
    RecordNode* following = n->next;
    std::free(n->data);
    std::free(n);
    n = following;
  }
  list.head = list.tail = list.current = list.savedPosition = nullptr;
  list.lastFetched = 0;
  list.count = 0;
}

void savePosition(RecordList& list) { list.savedPosition = list.current; }

void restorePosition(RecordList& list) {
  if (list.savedPosition) list.current = list.savedPosition;
  // The restored item counts as fetched, so the following next moves past it instead of delivering
  // it again.
  list.lastFetched = list.current ? list.current->ordinal : 0;
}

uint16_t currentOrdinal(const RecordList& list) { return list.current ? list.current->ordinal : 0; }

bool hasPrevious(const RecordList& list) { return list.current && list.current->prev; }

bool hasNext(const RecordList& list) { return list.current && list.current->next; }

void swapItems(RecordNode* a, RecordNode* b) {
  if (!a || !b) return;
  uint8_t* data = a->data;
  a->data = b->data;
  b->data = data;
}

void sort(RecordList& list, int offset, int length, char direction) {
  if (!list.head || offset < 0 || length <= 0 || offset + length > list.itemSize) return;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (RecordNode* q = list.head; q && q->next; q = q->next) {
      int order = compareKeys(q->data + offset, q->next->data + offset, length);
      // Equal keys are never exchanged, which keeps their order and lets the passes end.
      if (direction == 'D' ? order < 0 : order > 0) {
        // Only the data pointers trade places, so the cursor and outside node references keep
        // their positions but may then show different items.
        swapItems(q, q->next);
        exchanged = true;
      }
    }
  }
}
