// The general container: a doubly linked list of fixed-size items copied in and out by
// value, with a built-in cursor. The dialing directory, the script label table and the
// script return stack are such lists. Callers that keep node references (the directory
// screens) walk the nodes directly, so the layout below is part of the interface.
#pragma once
#include <cstdint>

struct RecordNode {
  RecordNode* prev;
  RecordNode* next;
  uint16_t ordinal;          // 1-based position in the list
  uint8_t* data;             // itemSize bytes, a heap block of its own
};

struct RecordList {
  RecordNode* savedPosition; // remembered by savePosition; null when none
  uint16_t itemSize;
  int32_t count;
  RecordNode* head;
  RecordNode* tail;
  RecordNode* current;       // the cursor; null only when the list is empty
  uint16_t lastFetched;      // ordinal of the node last copied out; 0 = none since placed
};

// storage null: the header is allocated (null when memory is short).
RecordList* construct(RecordList* storage, uint16_t itemSize);
void destroy(RecordList* list, bool freeHeader);

// 1 = added, 0 = out of memory (list unchanged). The new node becomes the cursor.
int insertAfterCurrent(RecordList& list, const void* item);
int append(RecordList& list, const void* item);
void replaceCurrent(RecordList& list, const void* item);
// 1 = removed, 0 = empty. The cursor goes to the predecessor, else the follower.
int removeCurrent(RecordList& list);

// Copy-out operations: 1 = copied into buffer, 0 = nothing there.
int getCurrent(RecordList& list, void* buffer);
// Advances only once the cursor's item has been fetched, so after rewind the first
// next delivers the head itself.
int next(RecordList& list, void* buffer);
int previous(RecordList& list, void* buffer);

void rewind(RecordList& list);
void toEnd(RecordList& list);
int32_t count(const RecordList& list);
void clear(RecordList& list);
void savePosition(RecordList& list);
void restorePosition(RecordList& list);
uint16_t currentOrdinal(const RecordList& list);
bool hasPrevious(const RecordList& list);
bool hasNext(const RecordList& list);

// Exchanges the two nodes' item references; nodes, links and ordinals stay.
void swapItems(RecordNode* a, RecordNode* b);
// Stable bubble sort on `length` bytes at `offset`, letters compared without regard to
// case; direction 'D' sorts descending, any other character ascending.
void sort(RecordList& list, int offset, int length, char direction);
