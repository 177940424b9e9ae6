// PgUp and PgDn: the upload and download prompts, starting on the active entry's
// default protocol.
#include "common/config_record.h"
#include "dialer/phone_directory.h"
#include "shell/commands.h"
#include "transfer/transfer_prompts.h"

void uploadCommand() { promptUpload(phoneDirectory().activeEntry.defaultProtocol, *g_config); }
void downloadCommand() { promptDownload(phoneDirectory().activeEntry.defaultProtocol, *g_config); }
