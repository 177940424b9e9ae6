// The vortel program, run after the platform is up (main.cpp assembles the two): start-up,
// the terminal loop until the user quits, shutdown. Argument 0 is the program's own path
// in DOS form.
#pragma once

int runVortel(int argc, char** argv);
