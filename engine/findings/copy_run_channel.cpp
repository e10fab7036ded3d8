// The copy's run's command line, and the channel back: its records written and read.
#include "engine/findings/copy_run_channel.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace varnok_engine {

// ---- the command line ----

std::vector<std::string> CopyRunArguments(const CopyRunAsked& asked)
{
    std::vector<std::string> arguments = {kRunCopyOption, asked.Copy, "--parallel",
                                          std::to_string(asked.Parallel)};
    if (asked.Raw)
        arguments.push_back("--raw");
    arguments.push_back("--");
    arguments.insert(arguments.end(), asked.Inputs.begin(), asked.Inputs.end());
    return arguments;
}

bool ReadCopyRunArguments(const std::vector<std::string>& arguments, CopyRunAsked& asked)
{
    if (arguments.size() < 5 || arguments[0] != kRunCopyOption || arguments[2] != "--parallel")
        return false;
    asked.Copy = arguments[1];
    asked.Parallel = 0;
    for (const char c : arguments[3]) {
        if (c < '0' || c > '9' || asked.Parallel > 1000)
            return false;
        asked.Parallel = asked.Parallel * 10 + (c - '0');
    }
    std::size_t next = 4;
    asked.Raw = arguments[next] == "--raw";
    if (asked.Raw)
        ++next;
    if (next >= arguments.size() || arguments[next] != "--" || asked.Copy.empty() ||
        asked.Parallel < 1)
        return false;
    asked.Inputs.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next) + 1,
                        arguments.end());
    return true;
}

// ---- each record's fields, listed once for the writer and the reader ----

// A text goes as its number; a number the catalog holds no text under reads as no text.
template <class Io> void Fields(Io& io, Text& text)
{
    Text::Id id = text;
    io(id);
    text = id < Text::Id::kCount ? Text(id) : Text();
}

template <class Io> void Fields(Io& io, Said& said) { io(said.Id); io(said.Arguments); }
template <class Io> void Fields(Io& io, Note& note) { io(note.What); io(note.HasError); io(note.Error); }
template <class Io> void Fields(Io& io, Answer& answer) { io(answer.Kind); io(answer.Addresses); }
template <class Io> void Fields(Io& io, HeaderEnd& end) { io(end.Kind); io(end.Line); }
template <class Io> void Fields(Io& io, LogEntries& entries) { io(entries.First); io(entries.End); }

template <class Io> void Fields(Io& io, CopyRunStart& start)
{
    io(start.Notes); io(start.Loaded); io(start.ZoneEntries);
}

template <class Io> void Fields(Io& io, AddressFound& address)
{
    io(address.Token); io(address.Range); io(address.Count);
}

template <class Io> void Fields(Io& io, SkippedAddress& address)
{
    io(address.Written); io(address.Why); io(address.Count);
}

template <class Io> void Fields(Io& io, LookupRecord& lookup)
{
    io(lookup.QueryName); io(lookup.Result); io(lookup.Error); io(lookup.Seconds);
}

template <class Io> void Fields(Io& io, ExplainedLookup& answer)
{
    io(answer.Lookup); io(answer.Meaning); io(answer.Code); io(answer.Reason);
}

template <class Io> void Fields(Io& io, BlockLine& line)
{
    io(line.Text); io(line.QueryName); io(line.Answered); io(line.Answer);
}

template <class Io> void Fields(Io& io, MessageZone& zone)
{
    io(zone.Zone); io(zone.Asked); io(zone.Hits); io(zone.Listings); io(zone.ErrorAnswers);
    io(zone.NoAnswer); io(zone.WaitSeconds);
}

template <class Io> void Fields(Io& io, MessageFindings& message)
{
    io(message.Path); io(message.Number); io(message.Subject); io(message.Raw);
    io(message.BareLf); io(message.Addresses); io(message.Skipped); io(message.End);
    io(message.Seconds); io(message.Lookups); io(message.Followed); io(message.Asked);
    io(message.ContractBreaks); io(message.HasBlock); io(message.WinsockError);
    io(message.Block); io(message.Zones); io(message.Input); io(message.StoredHits);
}

template <class Io> void Fields(Io& io, RunProgress& progress)
{
    io(progress.MessagesDone); io(progress.Messages); io(progress.NamesAsked);
    io(progress.Seconds); io(progress.SecondsLeft);
}

template <class Io> void Fields(Io& io, ZoneTotals& zone)
{
    io(zone.Zone); io(zone.Flagged); io(zone.ByListing); io(zone.Lookups); io(zone.NoAnswer);
    io(zone.Seconds); io(zone.Slowest);
}

template <class Io> void Fields(Io& io, RunTotals& totals)
{
    io(totals.Messages); io(totals.Flagged); io(totals.Lookups); io(totals.Seconds);
    io(totals.Zones);
}

template <class Io> void Fields(Io& io, CopyRunEnd& end) { io(end.Totals); io(end.Status); }

// The records' kinds, as they stand on the channel.
enum RecordKind : int {
    kOpening = 1, kStarted, kMessage, kProgress, kTold, kFirstPass, kEnded
};

constexpr char kFormatName[] = "varnok copy run";

// IsList: whether T is a list of fields.
template <class T> struct IsList : std::false_type {};
template <class T> struct IsList<std::vector<T>> : std::true_type {};

// ---- the writer ----

// Writer: fields appended to Bytes.
struct Writer {
    std::string Bytes;

    template <class T> void operator()(const T& value)
    {
        if constexpr (std::is_same_v<T, std::string>) {
            Bytes += std::to_string(value.size()) + ':' + value;
        } else if constexpr (std::is_same_v<T, bool>) {
            Bytes += value ? "1;" : "0;";
        } else if constexpr (std::is_enum_v<T>) {
            (*this)(static_cast<long long>(value));
        } else if constexpr (std::is_same_v<T, double>) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            (*this)(bits);
        } else if constexpr (std::is_integral_v<T>) {
            Bytes += std::to_string(value) + ';';
        } else if constexpr (IsList<T>::value) {
            (*this)(value.size());
            for (const auto& item : value)
                (*this)(item);
        } else {
            // Fields walks the reader's values and the writer's alike; the writer only reads.
            Fields(*this, const_cast<T&>(value));
        }
    }
};

// RecordOf: the record of kind whose payload is what was written of the payload's fields.
template <class T> static std::string RecordOf(RecordKind kind, const T& payload_fields)
{
    Writer payload;
    payload(payload_fields);
    Writer record;
    record(static_cast<int>(kind));
    record(payload.Bytes);
    return record.Bytes;
}

// The opening record's payload.
struct Opening {
    std::string Name;
    int Version = 0;
};
template <class Io> void Fields(Io& io, Opening& opening) { io(opening.Name); io(opening.Version); }

std::string ChannelOpening() { return RecordOf(kOpening, Opening{kFormatName, kChannelVersion}); }
std::string Record(const CopyRunStart& start) { return RecordOf(kStarted, start); }
std::string Record(const MessageFindings& message) { return RecordOf(kMessage, message); }
std::string Record(const RunProgress& progress) { return RecordOf(kProgress, progress); }
std::string Record(const Note& told) { return RecordOf(kTold, told); }
std::string Record(const LogEntries& first_pass) { return RecordOf(kFirstPass, first_pass); }
std::string Record(const CopyRunEnd& end) { return RecordOf(kEnded, end); }

// ---- the reader ----

// Number: the decimal number at at, up to its end mark, into number. Returns the byte after
// the mark, or nullptr when the bytes up to end are no such number; cut then says whether
// they may yet become one, cut off at end.
static const char* Number(const char* at, const char* end, char mark, bool& negative,
                          std::uint64_t& number, bool& cut)
{
    cut = false;
    constexpr int kMostDigits = 20;
    negative = at < end && *at == '-';
    at += negative ? 1 : 0;
    number = 0;
    int digits = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at, ++digits) {
        const auto digit = static_cast<std::uint64_t>(*at - '0');
        if (number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return nullptr;
        number = number * 10 + digit;
    }
    if (at == end) {
        cut = digits < kMostDigits;
        return nullptr;
    }
    return digits > 0 && *at == mark ? at + 1 : nullptr;
}

// Reader: fields taken from the front of At; Failed once a field is not what it must be, and
// nothing more is read then.
struct Reader {
    const char* At;
    const char* End;
    bool Failed = false;

    // Integer: a number that T holds, else Failed.
    template <class T> void Integer(T& value)
    {
        bool negative = false, cut = false;
        std::uint64_t number = 0;
        const char* next = Number(At, End, ';', negative, number, cut);
        Failed |= !next;
        if (Failed)
            return;
        At = next;
        if constexpr (std::is_signed_v<T>) {
            const auto most = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
            Failed |= number > most + (negative ? 1 : 0);
            if (!Failed)
                value = negative ? static_cast<T>(-static_cast<std::int64_t>(number - 1) - 1)
                                 : static_cast<T>(number);
        } else {
            Failed |= negative || number > std::numeric_limits<T>::max();
            if (!Failed)
                value = static_cast<T>(number);
        }
    }

    template <class T> void operator()(T& value)
    {
        if (Failed)
            return;
        if constexpr (std::is_same_v<T, std::string>) {
            bool negative = false, cut = false;
            std::uint64_t length = 0;
            const char* next = Number(At, End, ':', negative, length, cut);
            Failed |= !next || negative || length > static_cast<std::uint64_t>(End - next);
            if (Failed)
                return;
            value.assign(next, static_cast<std::size_t>(length));
            At = next + length;
        } else if constexpr (std::is_same_v<T, bool>) {
            int number = 0;
            Integer(number);
            Failed |= number != 0 && number != 1;
            value = number == 1;
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> number{};
            Integer(number);
            value = static_cast<T>(number);
        } else if constexpr (std::is_same_v<T, double>) {
            std::uint64_t bits = 0;
            Integer(bits);
            std::memcpy(&value, &bits, sizeof bits);
        } else if constexpr (std::is_integral_v<T>) {
            Integer(value);
        } else if constexpr (IsList<T>::value) {
            // Each item takes two bytes at the least: a count beyond that is no list's.
            std::size_t count = 0;
            Integer(count);
            Failed |= count > static_cast<std::size_t>(End - At) / 2;
            if (Failed)
                return;
            value.assign(count, typename T::value_type());
            for (auto& item : value)
                (*this)(item);
        } else {
            Fields(*this, value);
        }
    }
};

// Payload: a record's payload read into value; false unless it held exactly value's fields.
template <class T> static bool Payload(const std::string& payload, T& value)
{
    Reader reader = {payload.data(), payload.data() + payload.size()};
    reader(value);
    return !reader.Failed && reader.At == reader.End;
}

// Hand: the payload read as a T and handed to handler, when there is one; false when the
// payload is no T's.
template <class T, class Handler>
static bool Hand(const std::string& payload, const Handler& handler)
{
    T value;
    if (!Payload(payload, value))
        return false;
    if (handler)
        handler(value);
    return true;
}

bool ChannelReader::HandOn(int kind, const std::string& payload)
{
    if (!opened_) {
        Opening opening;
        opened_ = kind == kOpening && Payload(payload, opening) &&
                  opening.Name == kFormatName && opening.Version == kChannelVersion;
        return opened_;
    }
    switch (kind) {
    case kStarted: return Hand<CopyRunStart>(payload, handlers_.Progress.Started);
    case kMessage: return Hand<MessageFindings>(payload, handlers_.Progress.MessageDone);
    case kProgress: return Hand<RunProgress>(payload, handlers_.Progress.Working);
    case kTold: return Hand<Note>(payload, handlers_.Progress.Told);
    case kFirstPass: return Hand<LogEntries>(payload, handlers_.FirstPass);
    case kEnded: return Hand<CopyRunEnd>(payload, handlers_.Ended);
    default:
        return false;
    }
}

bool ChannelReader::Take(const char* bytes, std::size_t size)
{
    if (broken_)
        return false;
    pending_.append(bytes, size);
    const char* at = pending_.data();
    const char* const end = pending_.data() + pending_.size();
    while (!broken_ && at < end) {
        // A record's head is its kind and its payload's length; a record waits until its
        // head and payload are all in.
        bool negative = false, cut = false;
        std::uint64_t kind = 0, length = 0;
        const char* payload = Number(at, end, ';', negative, kind, cut);
        if (payload && !negative)
            payload = Number(payload, end, ':', negative, length, cut);
        broken_ = (!payload && !cut) || negative || kind > kEnded;
        if (broken_ || !payload || length > static_cast<std::uint64_t>(end - payload))
            break;
        broken_ = !HandOn(static_cast<int>(kind),
                          std::string(payload, static_cast<std::size_t>(length)));
        at = payload + length;
    }
    pending_.erase(0, static_cast<std::size_t>(at - pending_.data()));
    return !broken_;
}

}  // namespace varnok_engine
