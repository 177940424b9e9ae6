/*
 * Reads a time of day from a switch value and waits for it behind a floating notice. The outcome
 * is left in the session's timedEventWaiting flag: still set when the time came, cleared when a
 * key ended the wait.
 */
#include "shell/timed_event.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/config_record.h"
#include "pc/clock.h"
#include "shell/session_state.h"
#include "services/date_time.h"
#include "ui/message_box.h"
#include "ui/window.h"

bool eventTimeOf(const char* value, int& hour, int& minute) {
  std::string text = value ? value : "";
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  // Takes at most two characters before the colon: "7:30" gives "7", and ":30" gives an empty text
  // that atoi reads as 0.
  size_t from = colon >= 2 ? colon - 2 : 0;
  hour = std::atoi(text.substr(from, colon - from).c_str());
  minute = std::atoi(text.substr(colon + 1, 2).c_str());
  // "7:30pm" becomes 19:30, while "12:30pm" stays at 12.
  if (text.find('P') != std::string::npos && hour < 12) hour += 12;
  if (hour > 24) hour = 0;
  if (minute > 59) minute = 0;
  return true;
}

void waitForEvent(int hour, int minute) {
  char notice[64];
  std::snprintf(notice, sizeof notice, "Vortel waiting for event at %s",
                formatTime(hour, minute, 0, g_config->clock12Hour ? kTime12Hour : 0));
  openWindow(1, 1, 80, 25, {.frameStyle = 0, .frameColor = 0, .backColor = 0, .foreColor = 0});
  setTimedEventWaiting(1);
  for (;;) {
    // Only the exact minute matches, so a time already past today is met tomorrow. A key during
    // the last notice still abandons the event.
    pc::DateTime now = pc::localDateTime();
    bool reached = now.hour == hour && now.minute == minute;
    // The notice lasts up to 15 s, so the clock is looked at at least that often.
    if (showFloatingNotice(notice, 2) != 0) {
      setTimedEventWaiting(0);
      break;
    }
    if (reached) break;
  }
  closeWindow();
}
