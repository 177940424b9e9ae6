// The items of the setup screens that are plain fields of the configuration record: a
// table row names the field by offset and size, where it is shown and how it is edited.
// Each screen's callback hands its plain rows to drawSetupItem/editSetupItem and handles
// the rest itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/config_record.h"

struct SetupItem {
  enum Kind : uint8_t { Text, Path, Password, Number, YesNo, Special };
  int row;
  const char* label;
  Kind kind;
  uint16_t offset, size;  // of the field in ConfigRecord
  int col;                // value column; for YesNo the chooser's column
  int width;              // Text, Path, Password, Number
  int min, max;           // Number
  // A note beside the value in its own colour: always, or only while editing.
  const char* note = nullptr;
  int noteCol = 0, noteColor = 0;
  bool noteOnEdit = false;
  // Runs after the field was edited (settings that apply at once).
  void (*applied)(const ConfigRecord& config) = nullptr;
};

// The offset and size of a field of ConfigRecord, for a SetupItem row.
#define SETUP_FIELD(field)                                      \
  static_cast<uint16_t>(offsetof(ConfigRecord, field)),         \
      static_cast<uint16_t>(sizeof(std::declval<ConfigRecord&>().field))

constexpr int kSetupValueCol = 36;

// Label at column 3 and the value, in the item colour of the field screens.
void drawSetupItem(const SetupItem& item, bool highlighted, const ConfigRecord& config);
// Runs the item's editor and stores the result in the record.
void editSetupItem(const SetupItem& item, ConfigRecord& config);
// The field screen callback for a plain row: edit when asked, then draw. Returns edit.
int runSetupItem(const SetupItem& item, bool highlighted, bool edit, ConfigRecord& config);

// A word or byte field of the record, read and written by offset (the record is packed).
unsigned setupValue(const ConfigRecord& config, uint16_t offset, uint16_t size);
void setSetupValue(ConfigRecord& config, uint16_t offset, uint16_t size, unsigned value);

// The Yes/No chooser for a field-screen item: box at window column `col`, its top border
// one row above the item, so that "Yes" lines up with the item's row.
int pickSetupYesNo(int col, int row, int currentValue);
