// The address check: an IPv4 address looked up in every zone of the zone list, as the plug-in
// would ask for it: each query name with its answer, the time, what the answer means and,
// under a listing, the list's own reason. The job returns it as data and tells each lookup
// through a callback as it is made; the exit status is portable (address_check.cpp), the
// lookups are Windows' (address_check_run.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/findings/address_query.h"
#include "engine/findings/verdicts.h"
#include "engine/jobs/zone_list_input.h"

namespace varnok_engine {

// One address in every zone (a zone whose query name the plug-in could not make is left
// out, as the plug-in asks nothing of it).
struct AddressChecked {
    AddressArgument Address;
    std::vector<ExplainedLookup> Lookups;
    bool NeverFromHeader = false;       // too short a run for the plug-in's scan of a header
    std::size_t Length = 0;             // NeverFromHeader: its characters, written out
};

// What the address check found.
struct AddressCheckReport {
    std::vector<Note> PlugIn;           // why the plug-in's file is none; the addresses are
                                        // asked all the same, and the status is 1
    ZoneListInput List;                 // Problem not kNone: nothing else was done
    std::vector<std::string> Zones;     // in file order, duplicates kept: the plug-in asks each
    int WinsockError = 0;               // WSAStartup's error: no lookup could be made
    std::vector<AddressChecked> Addresses;
    int Status = 1;                     // the exit status: 0 no zone lists it, else 1
};

// AnswerNeedsAttention: an answer that is no list's yes or no (no answer, an error code, ...).
bool AnswerNeedsAttention(const ExplainedLookup& lookup);

// AddressCheckStatus: as a blacklist lookup tool's, for scripts: 1 when a zone lists an
// address or an answer needs attention (or nothing could be asked, or the plug-in's file is
// none), 0 when every address was asked and no zone lists any.
int AddressCheckStatus(const AddressCheckReport& report);

// What the address check is given.
struct AddressJob {
    ZoneListSource Source;
    std::vector<AddressArgument> Addresses;
};

// The address check's calls as it goes: Read once the zone list is read, Started with each
// address before its lookups, Asked with each lookup as it is made.
struct AddressProgress {
    std::function<void(const AddressCheckReport&)> Read;
    std::function<void(const AddressCheckReport&, const AddressArgument&)> Started;
    std::function<void(const ExplainedLookup&)> Asked;
};

// RunAddressCheck: the job's addresses looked up in the zones of its zone list.
AddressCheckReport RunAddressCheck(const AddressJob& job, const AddressProgress& progress);

}  // namespace varnok_engine
