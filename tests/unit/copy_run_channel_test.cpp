// Tests of what the dry run's two runs say to each other: the copy's run's command line, and
// the channel back, whose records come out of the reader as they went into the writer, field
// for field, however the bytes are cut up on the way, and a channel that is not ours stops
// the reader at once.
#include "engine/findings/copy_run_channel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace varnok_engine;

namespace {

// ---- the test's own account of every field, written apart from the channel's ----

std::string Describe(const Said& said)
{
    std::string text = std::to_string(static_cast<int>(Text::Id(said.Id))) + "(";
    for (const std::string& argument : said.Arguments)
        text += "[" + argument + "]";
    return text + ")";
}

std::string Describe(const Note& note)
{
    return Describe(note.What) + (note.HasError ? " error " + std::to_string(note.Error) : "");
}

std::string Describe(const Answer& answer)
{
    std::string text = "answer " + std::to_string(static_cast<int>(answer.Kind));
    for (Address address : answer.Addresses)
        text += " " + std::to_string(address);
    return text;
}

std::string Describe(const MessageFindings& m)
{
    std::ostringstream out;
    out.precision(17);
    out << m.Path << "|" << m.Number << "|" << m.Subject << "|" << m.Raw << "|" << m.BareLf << "|";
    for (const AddressFound& a : m.Addresses)
        out << "address " << a.Token << " " << static_cast<int>(a.Range) << " " << a.Count << "|";
    for (const SkippedAddress& s : m.Skipped)
        out << "skipped " << s.Written << " " << static_cast<int>(s.Why) << " " << s.Count << "|";
    out << "end " << static_cast<int>(m.End.Kind) << " " << m.End.Line << "|" << m.Seconds << "|"
        << m.Lookups << "|" << m.Followed << "|";
    for (const LookupRecord& l : m.Asked)
        out << "asked " << l.QueryName << " " << Describe(l.Result) << " " << l.Error << " "
            << l.Seconds << "|";
    for (const Said& broken : m.ContractBreaks)
        out << "broke " << Describe(broken) << "|";
    out << m.HasBlock << "|" << m.WinsockError << "|";
    for (const BlockLine& b : m.Block)
        out << "line " << b.Text << " " << b.QueryName << " " << b.Answered << " "
            << b.Answer.Lookup.QueryName << " " << Describe(b.Answer.Lookup.Result) << " "
            << b.Answer.Lookup.Error << " " << b.Answer.Lookup.Seconds << " "
            << static_cast<int>(b.Answer.Meaning) << " " << b.Answer.Code << " "
            << b.Answer.Reason << "|";
    for (const MessageZone& z : m.Zones)
        out << "zone " << z.Zone << " " << z.Asked << " " << z.Hits << " " << z.Listings << " "
            << z.ErrorAnswers << " " << z.NoAnswer << " " << z.WaitSeconds << "|";
    out << "input " << m.Input << "|";
    for (const std::string& stored : m.StoredHits)
        out << "stored " << stored << "|";
    return out.str();
}

std::string Describe(const RunTotals& t)
{
    std::ostringstream out;
    out.precision(17);
    out << t.Messages << " " << t.Flagged << " " << t.Lookups << " " << t.Seconds;
    for (const ZoneTotals& z : t.Zones)
        out << " | " << z.Zone << " " << z.Flagged << " " << z.ByListing << " " << z.Lookups
            << " " << z.NoAnswer << " " << z.Seconds << " " << z.Slowest;
    return out.str();
}

// ---- a run's worth of records, every field set to something other than its default ----

MessageFindings AMessage()
{
    MessageFindings m;
    m.Path = "C:\\メール\\box.mbox";
    m.Number = 3;
    m.Subject = "a subject; with: 12:digits; and a \n line end";
    m.Raw = true;
    m.BareLf = 2;
    m.Addresses = {{"127.0.0.2", AddressRange::kLoopback, 2}, {"192.0.2.25", AddressRange::kPublic, 1}};
    m.Skipped = {{"1.2.3.4", SkipReason::kShort, 1}, {"2001:db8::1", SkipReason::kIpv6, 3}};
    m.End = {HeaderEndKind::kNul, 7};
    m.Seconds = 0.1234567890123;
    m.Lookups = 4;
    m.Followed = true;
    m.Asked = {{"2.0.0.127.bl.test", {Outcome::kAddresses, {0x7F000002, 0x7FFFFFFE}}, 0, 1e-300},
               {"25.2.0.192.bl.test", {Outcome::kNoAnswer, {}}, 11002, 1.5}};
    m.ContractBreaks = {{Text::kContractActionCode, {"7", "8"}}};
    m.HasBlock = true;
    m.WinsockError = 10091;
    BlockLine hit;
    hit.Text = "X-Varnok-Hit: 2.0.0.127.bl.test";
    hit.QueryName = "2.0.0.127.bl.test";
    hit.Answered = true;
    hit.Answer = {{"2.0.0.127.bl.test", {Outcome::kAddresses, {0x7F000002}}, 10060, 0.02},
                  Meaning::kListed, 0x7F000002,
                  "listed: see https://bl.test/?ip=127.0.0.2"};
    m.Block = {hit, {"X-Varnok-HitFlag: 1", "", false, {}}};
    m.Zones = {{"bl.test", 2, 1, 1, 0, 1, 0.5}};
    m.Input = 2;
    m.StoredHits = {"2.0.0.127.bl.test", "2.0.0.127.bl2.test"};
    return m;
}

CopyRunStart AStart()
{
    return {{NoteOf(Text::kInputEmpty, {"C:\\empty.eml"}),
             ErrorNote(Text::kCannotReadMessage, {"C:\\gone.eml"}, 2)},
            true, 3};
}

RunProgress AProgress() { return {5, 600, 1200, 2.25, -1}; }

CopyRunEnd AnEnd()
{
    CopyRunEnd end;
    end.Totals = {600, 41, 1200, 12.24, {{"bl.test", 41, 40, 600, 2, 6.5, 1.25}}};
    end.Status = 1;
    return end;
}

// What a reader handed on, each record described in one line.
struct Heard {
    std::vector<std::string> Records;

    ChannelHandlers Handlers()
    {
        ChannelHandlers handlers;
        handlers.Progress.Started = [this](const CopyRunStart& start) {
            std::string text = "started " + std::to_string(start.Loaded) + " " +
                               std::to_string(start.ZoneEntries);
            for (const Note& note : start.Notes)
                text += " " + Describe(note);
            Records.push_back(text);
        };
        handlers.Progress.MessageDone = [this](const MessageFindings& message) {
            Records.push_back("message " + Describe(message));
        };
        handlers.Progress.Working = [this](const RunProgress& p) {
            std::ostringstream out;
            out << "progress " << p.MessagesDone << " " << p.Messages << " " << p.NamesAsked << " "
                << p.Seconds << " " << p.SecondsLeft;
            Records.push_back(out.str());
        };
        handlers.Progress.Told = [this](const Note& note) {
            Records.push_back("told " + Describe(note));
        };
        handlers.FirstPass = [this](const LogEntries& entries) {
            Records.push_back("first pass " + std::to_string(entries.First) + " " +
                              std::to_string(entries.End));
        };
        handlers.Ended = [this](const CopyRunEnd& end) {
            Records.push_back("ended " + Describe(end.Totals) + " " + std::to_string(end.Status));
        };
        return handlers;
    }
};

std::string ARun()
{
    return ChannelOpening() + Record(AStart()) + Record(LogEntries{3, 9}) + Record(AProgress()) +
           Record(AMessage()) + Record(ErrorNote(Text::kCannotReadMessage, {"x"}, 5)) + Record(AnEnd());
}

std::vector<std::string> Expected()
{
    Heard heard;
    ChannelHandlers handlers = heard.Handlers();
    handlers.Progress.Started(AStart());
    handlers.FirstPass({3, 9});
    handlers.Progress.Working(AProgress());
    handlers.Progress.MessageDone(AMessage());
    handlers.Progress.Told(ErrorNote(Text::kCannotReadMessage, {"x"}, 5));
    handlers.Ended(AnEnd());
    return heard.Records;
}

TEST(CopyRunChannel, EveryFieldComesBackAsWritten)
{
    Heard heard;
    ChannelReader reader(heard.Handlers());
    const std::string bytes = ARun();
    EXPECT_TRUE(reader.Take(bytes.data(), bytes.size()));
    EXPECT_TRUE(reader.Between());
    EXPECT_EQ(heard.Records, Expected());
}

TEST(CopyRunChannel, BytesCutAnywhereGiveTheSameRecords)
{
    const std::string bytes = ARun();
    const std::vector<std::string> expected = Expected();
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        Heard heard;
        ChannelReader reader(heard.Handlers());
        ASSERT_TRUE(reader.Take(bytes.data(), cut)) << "cut at " << cut;
        // Only whole records are handed on before the rest comes.
        EXPECT_EQ(heard.Records,
                  std::vector<std::string>(expected.begin(),
                                           expected.begin() + static_cast<std::ptrdiff_t>(
                                                                  heard.Records.size())))
            << "cut at " << cut;
        ASSERT_TRUE(reader.Take(bytes.data() + cut, bytes.size() - cut)) << "cut at " << cut;
        EXPECT_EQ(heard.Records, expected) << "cut at " << cut;
    }
    Heard heard;
    ChannelReader reader(heard.Handlers());
    for (char byte : bytes)
        ASSERT_TRUE(reader.Take(&byte, 1));
    EXPECT_EQ(heard.Records, expected) << "a byte at a time";
}

TEST(CopyRunChannel, AChannelCutOffInARecordIsNotBetweenRecords)
{
    const std::string whole = ChannelOpening() + Record(AStart()) + Record(AMessage());
    Heard heard;
    ChannelReader reader(heard.Handlers());
    EXPECT_TRUE(reader.Take(whole.data(), whole.size() - 1));
    EXPECT_FALSE(reader.Between());
    EXPECT_FALSE(reader.Broken());
    EXPECT_EQ(heard.Records.size(), 1u) << "the message, cut off, is not handed on";
}

TEST(CopyRunChannel, AChannelNotOursStopsTheReader)
{
    const std::string start = Record(AStart());
    // The opening record of another version: "1;" its kind, then its payload.
    const std::string other_version = "1;21:15:varnok copy run99;";
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"no opening record", start},
        {"another version", other_version + start},
        {"another format's name", "1;20:15:varnok copy ran1;" + start},
        {"a kind of record unknown", ChannelOpening() + "99;2:1;"},
        {"a kind that is no number", ChannelOpening() + "x;2:1;"},
        {"a negative length", ChannelOpening() + "2;-2:1;"},
        {"a payload a field short", ChannelOpening() + "4;4:5;6;"},
        {"a payload with a byte more", ChannelOpening() + "6;5:3;9;x"},
        {"a yes-or-no that is 2", ChannelOpening() + "2;6:0;2;3;"},
        {"a count beyond its bytes", ChannelOpening() + "2;6:9;0;3;"},
        {"a number too large for its field", ChannelOpening() + "6;23:99999999999999999999;9;"},
        {"text standing where a console would show it", "plug-in: C:\\varnok.dll\r\n"},
    };
    for (const auto& c : cases) {
        Heard heard;
        ChannelReader reader(heard.Handlers());
        EXPECT_FALSE(reader.Take(c.bytes.data(), c.bytes.size())) << c.label;
        EXPECT_TRUE(reader.Broken()) << c.label;
        const std::string more = Record(AnEnd());
        EXPECT_FALSE(reader.Take(more.data(), more.size())) << c.label;
        EXPECT_EQ(heard.Records, std::vector<std::string>()) << c.label;
    }
}

TEST(CopyRunChannel, TheCopysRunsCommandLine)
{
    const CopyRunAsked asked = {"C:\\Temp\\varnok-1\\varnok.dll", true, 16,
                                {"--raw", "-- a.eml", "C:\\メール\\*.eml"}};
    CopyRunAsked read;
    ASSERT_TRUE(ReadCopyRunArguments(CopyRunArguments(asked), read));
    EXPECT_EQ(read.Copy, asked.Copy);
    EXPECT_EQ(read.Raw, asked.Raw);
    EXPECT_EQ(read.Parallel, asked.Parallel);
    EXPECT_EQ(read.Inputs, asked.Inputs) << "inputs that look like options stay inputs";
    CopyRunAsked plain = asked;
    plain.Raw = false;
    ASSERT_TRUE(ReadCopyRunArguments(CopyRunArguments(plain), read));
    EXPECT_FALSE(read.Raw);

    const struct {
        const char* label;
        std::vector<std::string> arguments;
    } refused[] = {
        {"nothing", {}},
        {"no copy's run", {"--zones", "x", "--parallel", "1", "--"}},
        {"no count", {kRunCopyOption, "x", "--parallel", "", "--"}},
        {"a count of none", {kRunCopyOption, "x", "--parallel", "0", "--"}},
        {"a count that is no number", {kRunCopyOption, "x", "--parallel", "1x", "--"}},
        {"no end of the options", {kRunCopyOption, "x", "--parallel", "1", "a.eml"}},
        {"no copy", {kRunCopyOption, "", "--parallel", "1", "--"}},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(ReadCopyRunArguments(c.arguments, read)) << c.label;
}

}  // namespace
