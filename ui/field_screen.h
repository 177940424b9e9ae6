// Field-editor screens: a numbered list of items drawn and edited by a per-screen callback.
#pragma once

// (item 1-based, highlighted, edit, record, extra) -> the edit flag it was given.
using FieldCallback = int (*)(int item, bool highlighted, bool edit, void* record, const void* extra);

// 1 if any item was opened for editing. The window stays open for the caller to close.
int runFieldScreen(int width, int height, int itemCount, const char* title, void* record,
                   const void* extra, FieldCallback callback);
void openFieldScreenWindow(int width, int height, const char* title);

// Colour of an item's label and value: yellow when highlighted, else gray.
inline int fieldItemColor(bool highlighted) { return highlighted ? 14 : 7; }
