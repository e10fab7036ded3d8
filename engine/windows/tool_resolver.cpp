// The tool's resolver behind the copy: the import entry, the recording, the answers.
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>

#include "engine/windows/tool_resolver.h"

#include <array>
#include <cstring>

#include "engine/windows/lookups.h"

namespace varnok_engine {

using GetHostByName = hostent*(WSAAPI*)(const char*);

constexpr char kWinsockModule[] = "ws2_32.dll";
constexpr char kLookupFunction[] = "gethostbyname";
constexpr WORD kLookupOrdinal = 52;      // gethostbyname's ordinal in WS2_32, for an import by number

// A host entry as gethostbyname hands one back: the name, no alias, IPv4 addresses.
class HostEntry {
public:
    hostent* Of(const LookupRecord& lookup)
    {
        name_ = lookup.QueryName;
        addresses_.clear();
        for (Address address : lookup.Result.Addresses)
            addresses_.push_back({static_cast<char>(address >> 24), static_cast<char>(address >> 16),
                                  static_cast<char>(address >> 8), static_cast<char>(address)});
        list_.clear();
        for (auto& bytes : addresses_)
            list_.push_back(bytes.data());
        list_.push_back(nullptr);
        aliases_[0] = nullptr;
        entry_.h_name = name_.data();
        entry_.h_aliases = aliases_;
        entry_.h_addrtype = AF_INET;
        entry_.h_length = 4;
        entry_.h_addr_list = list_.data();
        return &entry_;
    }

private:
    std::string name_;
    std::vector<std::array<char, 4>> addresses_;
    std::vector<char*> list_;
    char* aliases_[1] = {nullptr};
    hostent entry_ = {};
};

static struct {
    GetHostByName* Entry = nullptr;     // the copy's import entry, while it points here
    GetHostByName Old = nullptr;        // what it held
    ToolAnswers How = ToolAnswers::kSystem;
    const AskedAhead* Answers = nullptr;    // set: a name asked ahead is answered from it
    std::vector<LookupRecord> Recorded;
    HostEntry Host;
} ToolResolver;

// The record of what a gethostbyname call handed back; error is WSAGetLastError's, read at
// once after a call that gave no entry.
static LookupRecord RecordOf(const std::string& name, const hostent* host, int error,
                             double seconds)
{
    if (!host)
        return RecordOfError(name, error, seconds);
    LookupRecord lookup;
    lookup.QueryName = name;
    lookup.Seconds = seconds;
    if (host->h_addrtype == AF_INET && host->h_length == 4) {
        for (char** entry = host->h_addr_list; *entry; ++entry) {
            const unsigned char* b = reinterpret_cast<const unsigned char*>(*entry);
            lookup.Result.Addresses.push_back(static_cast<Address>(b[0]) << 24 | b[1] << 16 |
                                              b[2] << 8 | b[3]);
        }
    }
    // A host entry without an IPv4 address is still an entry: the plug-in counts it a hit.
    lookup.Result.Kind = lookup.Result.Addresses.empty() ? Outcome::kNoAddress : Outcome::kAddresses;
    return lookup;
}

static LookupRecord Ask(GetHostByName lookup, const std::string& name, const hostent** host)
{
    const double start = SecondsNow();
    const hostent* got = lookup(name.c_str());
    const int error = got ? 0 : WSAGetLastError();
    const double seconds = SecondsNow() - start;
    if (host)
        *host = got;
    return RecordOf(name, got, error, seconds);
}

LookupRecord AskSystem(const std::string& name)
{
    return Ask(gethostbyname, name, nullptr);
}

// The record's answer handed to the plug-in as gethostbyname hands it: an entry, or null with
// the recorded error for WSAGetLastError.
static hostent* Answer(const LookupRecord& lookup)
{
    if (lookup.Error != 0) {
        WSASetLastError(lookup.Error);
        return nullptr;
    }
    return ToolResolver.Host.Of(lookup);
}

static hostent* WSAAPI ToolGetHostByName(const char* name)
{
    const GetHostByName old = ToolResolver.Old;
    if (!name)                          // the local host's entry: no lookup of a list's
        return old(name);
    const std::string query = name;
    if (ToolResolver.How == ToolAnswers::kNamesOnly) {
        ToolResolver.Recorded.push_back(RecordOfError(query, WSAHOST_NOT_FOUND, 0));
        return Answer(ToolResolver.Recorded.back());
    }
    if (ToolResolver.Answers) {
        const auto asked = ToolResolver.Answers->find(query);
        if (asked != ToolResolver.Answers->end()) {
            ToolResolver.Recorded.push_back(asked->second);
            return Answer(asked->second);
        }
    }
    // The system's own entry goes back as it came, its error as Windows set it.
    const hostent* host = nullptr;
    ToolResolver.Recorded.push_back(Ask(old, query, &host));
    const int error = ToolResolver.Recorded.back().Error;
    if (!host)
        WSASetLastError(error);
    return const_cast<hostent*>(host);
}

// ImportEntry: the module's import address table entry of gethostbyname from WS2_32, or null.
static GetHostByName* ImportEntry(HMODULE module)
{
    BYTE* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    const DWORD system = reinterpret_cast<DWORD>(gethostbyname);
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         import->Name != 0; ++import) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + import->Name), kWinsockModule) != 0)
            continue;
        auto* table = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + import->FirstThunk);
        // The names, when the module keeps them beside the table; else the entry is known by
        // the address it was bound to.
        const auto* names = import->OriginalFirstThunk == 0
                                ? nullptr
                                : reinterpret_cast<const IMAGE_THUNK_DATA32*>(
                                      base + import->OriginalFirstThunk);
        for (int i = 0; table[i].u1.Function != 0; ++i) {
            bool lookup = table[i].u1.Function == system;
            if (names) {
                const DWORD named = names[i].u1.AddressOfData;
                lookup = IMAGE_SNAP_BY_ORDINAL32(named)
                             ? IMAGE_ORDINAL32(named) == kLookupOrdinal
                             : std::strcmp(reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(
                                               base + named)->Name,
                                           kLookupFunction) == 0;
            }
            if (lookup)
                return reinterpret_cast<GetHostByName*>(&table[i].u1.Function);
        }
    }
    return nullptr;
}

// Write: value into the import entry, which the loader may have left read-only.
static bool Write(GetHostByName* entry, GetHostByName value)
{
    DWORD protection = 0;
    if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection))
        return false;
    *entry = value;
    // The old protection back; should that fail, the entry merely stays writable.
    VirtualProtect(entry, sizeof *entry, protection, &protection);
    return true;
}

bool FollowLookups(HMODULE module)
{
    GetHostByName* entry = ImportEntry(module);
    if (!entry)
        return false;
    const GetHostByName old = *entry;
    if (!Write(entry, ToolGetHostByName))
        return false;
    ToolResolver.Entry = entry;
    ToolResolver.Old = old;
    return true;
}

void RestoreLookups()
{
    if (ToolResolver.Entry)
        Write(ToolResolver.Entry, ToolResolver.Old);   // the module goes next: nothing else to do
    ToolResolver.Entry = nullptr;
}

void AnswerLookups(ToolAnswers how)
{
    ToolResolver.How = how;
    ToolResolver.Answers = nullptr;
}

void AnswerLookups(const AskedAhead& answers)
{
    ToolResolver.How = ToolAnswers::kSystem;
    ToolResolver.Answers = &answers;
}

std::vector<LookupRecord> TakeLookups()
{
    std::vector<LookupRecord> taken;
    taken.swap(ToolResolver.Recorded);
    return taken;
}

}  // namespace varnok_engine
