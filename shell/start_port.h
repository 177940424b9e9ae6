// Opening the COM port at start-up.
#pragma once

struct ConfigRecord;
// currentPort from the configuration, then initializeModem, offering another COM port
// through the port-settings dialog while it fails. 1 open, 0 failed.
int startPort(const ConfigRecord& config);
