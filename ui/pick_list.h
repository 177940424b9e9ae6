// The pick list: up to 20 items in a framed box, a reverse-video bar and hot keys.
#pragma once
#include <cstdint>

constexpr int kPickMaxItems = 20;

struct PickList {
  char title[21];
  int16_t initialItem;           // 1-based; 0 or beyond itemCount means item 1
  int16_t itemCount;             // 1..20
  int16_t itemWidth;
  int16_t left, top;             // absolute position of the box's top-left border
  char items[kPickMaxItems][30];
  char hotKeys[kPickMaxItems];   // upper case or digit
  int16_t hotPositions[kPickMaxItems];  // 1-based position of the hot key in the item
};

// The chosen item's hot key in upper case, or 27 on Esc.
int pickFromList(PickList& list, int frameColor);
// 1 for "Yes", 0 for "No" or Esc.
int pickYesNo(int col, int row, int currentValue, int frameColor);

// A pick list of `count` items (hot positions null: the first character) at (left, top),
// no title, frame colour 14, starting on index `current`: the chosen index, or -1 on Esc.
int chooseFromItems(int count, const char* const* items, const char* hotKeys, const int* hotPositions,
                    int width, int left, int top, int current);
