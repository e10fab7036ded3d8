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

void OnAddressChecked(std::unique_ptr<AddressCheckReport> report)
{
    SetBusy(false, 0);
    if (report->WinsockError) {
        SetNotice({Words(Text::kWinsockFailed,
                         {ErrorText(TheApp.Lang, static_cast<DWORD>(report->WinsockError))})});
        return;
    }
    for (const AddressChecked& checked : report->Addresses) {
        for (const ExplainedLookup& asked : checked.Lookups) {
            const Answer& answer = asked.Lookup.Result;
            const std::string answered = answer.Kind == Outcome::kAddresses
                ? FormatAddresses(answer.Addresses)
                : Words(Text::kWindowNoAnswer, {});
            AddResultRow({asked.Lookup.QueryName, answered, AnswerMeaning(asked)});
        }
        SetNotice({Words(Text::kWindowAddressDone,
                         {checked.Address.Written, std::to_string(checked.Lookups.size())})});
    }
}

}  // namespace varnok_window
