// The vortel program, run after the platform is up.
#pragma once

int vortelMain(int argc, char** argv);
