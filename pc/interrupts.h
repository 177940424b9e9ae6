// Interrupt vectors and cli/sti as the program sees them; the first 8259 interrupt
// controller is on ports 0x20/0x21, its devices' side in pc/backend/interrupts.h.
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


}  // namespace pc
