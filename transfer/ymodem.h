// Ymodem batch and Ymodem-G: any number of files per transfer, each announced by a
// header block (block 0) with its name, length and time. In the G variant the receiver
// acknowledges no data block and the first error ends the transfer.
#pragma once

// pattern may be a wildcard; a pattern that matches nothing sends only the end of the
// batch. 0 success, 1 failure (the status window tells why).
int ymodemSend(const char* pattern, bool streaming);
// Files land in directory under their announced names (confined, next free version on a
// collision), cut to the announced length and dated from the announced time.
int ymodemReceive(const char* directory, bool streaming);
