// The upload and download prompts of the PgUp and PgDn keys: the protocol pick list,
// the file name (guessed from what the user typed, when so configured) and the transfer.
#pragma once

struct ConfigRecord;

// defaultProtocol: the active entry's default protocol (-1: none).
void promptUpload(int defaultProtocol, ConfigRecord& config);
void promptDownload(int defaultProtocol, ConfigRecord& config);
