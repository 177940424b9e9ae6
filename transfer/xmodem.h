// Xmodem (128-byte blocks) and 1K-Xmodem (1024-byte blocks): one file per transfer.
#pragma once

// 0 success, 1 failure; the status window tells why.
int xmodemSend(const char* path, bool oneK);
// 1K receive also takes 128-byte blocks, which senders use for the end of a file.
int xmodemReceive(char* path, bool oneK);
