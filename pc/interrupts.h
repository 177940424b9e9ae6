// Interrupt vectors, cli/sti and the first 8259 interrupt controller (ports 0x20/0x21).
// Handlers run on the one program thread at interrupt windows: enabling interrupts,
// every port access, every clock or keyboard poll, every delay.
#pragma once
#include <cstdint>

namespace pc {

using InterruptHandler = void (*)();

void disableInterrupts();
void enableInterrupts();  // an interrupt window
bool interruptsEnabled();

InterruptHandler getVector(uint8_t number);
void setVector(uint8_t number, InterruptHandler handler);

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
