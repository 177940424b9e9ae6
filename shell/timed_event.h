// The -T switch: waiting on a blank screen for a time of day.
#pragma once

// The event's hour and minute from the switch's value; false without a colon.
bool eventTimeOf(const char* value, int& hour, int& minute);
// Waits until the clock shows hour:minute (timedEventWaiting stays set) or a key is
// pressed (the event is abandoned: timedEventWaiting cleared).
void waitForEvent(int hour, int minute);
