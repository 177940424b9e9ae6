// The devices' side of the interrupt controller: IRQ lines, interrupt windows, reset.
#pragma once
#include "pc/interrupts.h"

namespace pc {

// Device side: the level of IRQ line 0..7. The controller passes a raised line on
// when its mask bit is clear and it is not in service; the handler at vector irq + 8
// runs at the next interrupt window while interrupts are enabled.
void setIrqLine(int irq, bool raised);
// The same for one of several devices sharing a line: the line is raised while any of
// its sources raises it.
void setIrqLine(int irq, bool raised, const void* source);

// Serve devices and deliver pending interrupts now (called by every platform poll).
void interruptWindow();
// Only the delivery half of a window (port accesses serve devices before the access and
// deliver after it).
void deliverInterrupts();

// Back to power-on state (tests): no handlers, all IRQs masked, nothing in service,
// interrupts enabled. Request lines are forgotten; devices raise theirs again when next
// served.
void resetInterrupts();

}  // namespace pc
