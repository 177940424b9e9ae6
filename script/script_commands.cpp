#include "script/script_commands.h"

// Paired with g_scriptKeywords by index.
const ScriptHandler g_scriptHandlers[kScriptCommandCount] = {
    scriptcmd::waitFor,  scriptcmd::xmit,     scriptcmd::ifScan,   scriptcmd::goTo,
    scriptcmd::sendBreak, scriptcmd::setFlag, scriptcmd::incFlag,  scriptcmd::decFlag,
    scriptcmd::ifFlag,   scriptcmd::sendName, scriptcmd::sendPass, scriptcmd::sendFile,
    scriptcmd::recvFile, scriptcmd::alarm,    scriptcmd::pause,    scriptcmd::hangUp,
    scriptcmd::ignoreCd, scriptcmd::setStr,   scriptcmd::goSub,    scriptcmd::doReturn,
    scriptcmd::exit,     scriptcmd::quit,     scriptcmd::compStr,  scriptcmd::loclEcho,
    scriptcmd::ifCondition, scriptcmd::portGet,
};
