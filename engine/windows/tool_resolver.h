// The tool's own resolver behind the plug-in's copy: after LoadLibrary, the copy's import of
// gethostbyname (its entry in the import address table, under WS2_32's import descriptor) is
// pointed at a function here, so that every lookup the plug-in makes reaches the tool; the
// DLL file is never changed. Each lookup is recorded (verdicts.h's LookupRecord) and
// answered in the way the run asks for: by the system resolver, as the plug-in's own lookup
// would be; at once with "not found", to learn the names a message makes the plug-in ask; or
// from what was asked ahead, with the same addresses, the same error and the recorded time.
// The copy is called from one thread, so one record and one host entry serve it, the entry
// valid until the next lookup, as Winsock's own is.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/findings/verdicts.h"

namespace varnok_engine {

// What was asked ahead: each distinct query name's record.
using AskedAhead = std::unordered_map<std::string, LookupRecord>;

enum class ToolAnswers {
    kSystem,        // asked of the system resolver now, one after another
    kNamesOnly      // "not found" at once (WSAHOST_NOT_FOUND), in no time: the names learnt
};

// FollowLookups: the module's import of gethostbyname pointed at the tool's resolver, under
// VirtualProtect; the old entry is kept for RestoreLookups. Returns false, changing nothing,
// when the module imports no gethostbyname from WS2_32 or the entry cannot be written.
bool FollowLookups(HMODULE module);

// RestoreLookups: the module's entry as it was, before the module is unloaded.
void RestoreLookups();

// AnswerLookups: how the lookups from now on are answered: as how says, or from answers
// (which must outlive those lookups; a name not among them is asked of the system resolver
// now). A temporary's answers would be gone before the first lookup: that call is refused.
void AnswerLookups(ToolAnswers how);
void AnswerLookups(const AskedAhead& answers);
void AnswerLookups(const AskedAhead&& answers) = delete;

// TakeLookups: the lookups recorded since the last take, in the order made.
std::vector<LookupRecord> TakeLookups();

// AskSystem: name asked of the system resolver through gethostbyname, timed and recorded;
// between a Winsock start and end. Safe on any thread.
LookupRecord AskSystem(const std::string& name);

}  // namespace varnok_engine
