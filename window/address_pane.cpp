// One address asked in every zone the window shows switched on: each query name, its answer,
// what the answer means and, under a listing, the list's own reason.
#include <windows.h>
#include <commctrl.h>

#include "engine/findings/address_query.h"
#include "engine/findings/ipv4_address.h"
#include "engine/windows/error_text.h"
#include "engine/windows/text_codes.h"
#include "window/app.h"

namespace varnok_window {

using namespace varnok_engine;

void AddResultRow(const std::vector<std::string>& cells, const std::string& detail)
{
    TheApp.ResultDetails.push_back(detail);
    AddRow(Item(kResults), cells);
}

void OnLookUp()
{
    if (TheApp.Busy)
        return;
    // The address read as varnok-try reads its argument: [192.0.2.25] and 192.0.2.25. are
    // taken as the address they hold. A refused one leaves no earlier result standing beside
    // what is said of it.
    const std::string typed = Trimmed(TextOf(kAddressEdit));
    const ArgumentReading reading = ReadArgument(typed);
    if (!IsTaken(reading.Form)) {
        SetResultColumns({Text::kWindowColumnQuery, Text::kWindowColumnAnswer,
                          Text::kWindowColumnMeaning});
        SetNotice({Words(Text::kWindowAddressBad, {typed})});
        SetFocus(Item(kAddressEdit));
        return;
    }
    const AddressArgument address = {reading.Written, reading.Numbers};
    const std::vector<std::string> zones = ZonesShown(TheApp.Edit);
    if (zones.empty()) {
        SetNotice({Words(Text::kWindowNoZonesUsed, {})});
        return;
    }
    SetResultColumns({Text::kWindowColumnQuery, Text::kWindowColumnAnswer,
                      Text::kWindowColumnMeaning});
    SetNotice({Words(Text::kWindowAddressAsking, {address.Written})});
    SetBusy(true, static_cast<int>(zones.size()));
    StartAddressCheck(++TheApp.Job, {{zones, "", TheApp.Dll}, {address}});
}

// ZoneOf: the zone of a query name: what follows the address's four labels.
static std::string ZoneOf(const std::string& query_name)
{
    std::size_t at = 0;
    for (int label = 0; label < 4 && at != std::string::npos; ++label) {
        at = query_name.find('.', at);
        if (at != std::string::npos)
            ++at;
    }
    return at == std::string::npos ? query_name : query_name.substr(at);
}

// Answered: the address's answer in a sentence, which the user reads first: the lists that
// list it, then the lists whose answer says nothing (no answer, an error code).
static std::string Answered(const AddressChecked& checked)
{
    std::string listed, unsure;
    int listings = 0, unsures = 0;
    for (const ExplainedLookup& asked : checked.Lookups) {
        const bool listing =
            asked.Meaning == Meaning::kListed || asked.Meaning == Meaning::kListedOddly;
        if (!listing && asked.Meaning == Meaning::kNotListed)
            continue;
        std::string& names = listing ? listed : unsure;
        names += (names.empty() ? "" : Words(Text::kListSeparator, {})) +
                 ZoneOf(asked.Lookup.QueryName);
        ++(listing ? listings : unsures);
    }
    const std::string lists = std::to_string(checked.Lookups.size());
    std::string said = listings > 0
        ? Words(Text::kWindowLookUpListed,
                {checked.Address.Written, std::to_string(listings), lists, listed})
        : Words(Text::kWindowLookUpNotListed, {checked.Address.Written, lists});
    if (unsures > 0)
        said += " " + Words(Text::kWindowLookUpUnsure, {std::to_string(unsures), unsure});
    return said;
}

void OnAddressChecked(std::unique_ptr<AddressCheckReport> report)
{
    SetBusy(false, 0);
    if (report->WinsockError) {
        SetNotice({Words(Text::kWinsockFailed,
                         {ErrorText(TheApp.Lang, static_cast<DWORD>(report->WinsockError))})});
        return;
    }
    for (const AddressChecked& checked : report->Addresses) {
        // The answer first, in the notice and as the table's first row; the query names after.
        const std::string answer = Answered(checked);
        AddResultRow({checked.Address.Written, "", answer}, answer);
        for (const ExplainedLookup& asked : checked.Lookups) {
            const Answer& result = asked.Lookup.Result;
            const std::string answered = result.Kind == Outcome::kAddresses
                ? FormatAddresses(result.Addresses)
                : Words(Text::kWindowNoAnswer, {});
            AddResultRow({asked.Lookup.QueryName, answered, AnswerMeaning(asked)});
        }
        SetNotice({answer});
    }
}

}  // namespace varnok_window
