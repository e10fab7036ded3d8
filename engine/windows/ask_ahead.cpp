// The names asked ahead on the thread pool.
#include <windows.h>

#include "engine/windows/ask_ahead.h"

#include <algorithm>

namespace varnok_engine {

// How often the caller hears of the count while it waits.
constexpr DWORD kProgressEveryMs = 200;

namespace {

// What the askers share: the names, the next one to take, the records (each asker writes
// only the slots of the names it took), and the askers still at work.
struct Asking {
    const std::vector<std::string>* Names;
    std::vector<LookupRecord> Records;
    volatile LONG Next = 0;
    volatile LONG Answered = 0;
    volatile LONG Working = 0;
    HANDLE Done = nullptr;              // set when the last asker ends
};

// One asker: names taken one after another until none is left, so that the askers in
// flight are never more than were started.
void AskNames(Asking& asking)
{
    const LONG count = static_cast<LONG>(asking.Names->size());
    for (LONG i; (i = InterlockedIncrement(&asking.Next) - 1) < count;) {
        asking.Records[i] = AskSystem((*asking.Names)[i]);
        InterlockedIncrement(&asking.Answered);
    }
    if (InterlockedDecrement(&asking.Working) == 0)
        SetEvent(asking.Done);
}

void CALLBACK Asker(PTP_CALLBACK_INSTANCE, void* context)
{
    AskNames(*static_cast<Asking*>(context));
}

}  // namespace

AskedAhead AskAhead(const std::vector<std::string>& names, int in_flight,
                    const std::function<void(std::size_t asked)>& asked)
{
    Asking asking;
    asking.Names = &names;
    asking.Records.resize(names.size());
    asking.Done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const int askers = std::max(1, std::min<int>(in_flight, static_cast<int>(names.size())));
    // Counted before any starts, so that the first to end cannot take itself for the last.
    asking.Working = askers;
    int started = 0;
    if (asking.Done) {
        for (; started < askers; ++started) {
            if (!TrySubmitThreadpoolCallback(Asker, &asking, nullptr))
                break;
        }
    }
    // Askers the pool would not take are given up; with none at all, this thread asks
    // every name itself, one after another.
    const LONG unstarted = askers - started;
    if (unstarted > 0 && InterlockedExchangeAdd(&asking.Working, -unstarted) == unstarted) {
        asking.Working = 1;
        AskNames(asking);
    }
    if (asking.Done) {
        while (WaitForSingleObject(asking.Done, kProgressEveryMs) == WAIT_TIMEOUT)
            asked(static_cast<std::size_t>(asking.Answered));
        CloseHandle(asking.Done);
    }
    asked(names.size());
    AskedAhead answers;
    answers.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        answers.emplace(names[i], std::move(asking.Records[i]));
    return answers;
}

}  // namespace varnok_engine
