// Tests run many starts of the program in one process: this puts every module's state
// back as a program that has not started has it, each module through its own reset.
// Modules with state of their own add their reset here.
#pragma once

void resetProgramState();
