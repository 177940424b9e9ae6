// The terminal's dialing commands (Alt-D, Alt-M, Alt-Q) as the Alt-key table runs them.
#pragma once

// The dial screen; afterwards the port record is read back from the UART, which the
// dialer leaves at the last entry's settings.
void dialScreenCommand();
void manualDialCommand();
void quickRedialCommand();
