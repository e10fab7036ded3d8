// A mailbox split into messages as a mail client hands them over, fed whole and in every
// split into two pieces (a piece may end anywhere, inside a CR LF or a "From "), and the
// subject a message is named by.
#include "engine/findings/mailbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"

namespace {

using varnok_test::Show;
using varnok_engine::MailboxSplitter;
using varnok_engine::MessageSubject;
using varnok_engine::StoredHits;

// Feeds the file as two pieces cut at byte `piece` and returns the messages in the order they were
// handed over. `piece` must not exceed the file's size, or the second length wraps around to a
// huge one.
std::vector<std::string> Split(const std::string& file, std::size_t piece)
{
    std::vector<std::string> messages;
    MailboxSplitter mailbox([&](int number, const std::string& message) {
        // Messages are numbered from 1, so the number is checked before the message is added.
        EXPECT_EQ(number, static_cast<int>(messages.size()) + 1);
        messages.push_back(message);
    });
    mailbox.Feed(file.data(), piece);
    mailbox.Feed(file.data() + piece, file.size() - piece);
    // No later From line ends the last message, so the list is complete only after this call,
    // which also returns how many messages there were.
    const int counted = mailbox.Finish();
    EXPECT_EQ(counted, static_cast<int>(messages.size()));
    return messages;
}

// A From line starts a message only at the file's start or after an empty line, and that empty
// line is dropped, as is one at the file's end: "Subject: two\r\n\r\n" comes out as "Subject:
// two\r\n". Unquoting takes one '>' only where '>' signs run straight into "From " with its blank,
// so ">Fromage" stays.
TEST(MailboxSplitter, Messages)
{
    const struct {
        const char* Label;
        std::string File;
        std::vector<std::string> Want;
    } cases[] = {
        {"two messages, the From lines and the empty line between taken off",
         "From a@b Thu Dec 24 10:00:00 2026\nSubject: one\n\nbody\n\n"
         "From c@d Thu Dec 24 11:00:00 2026\nSubject: two\n\nbody 2\n",
         {"Subject: one\n\nbody\n", "Subject: two\n\nbody 2\n"}},
        {"CR LF line ends kept",
         "From a@b Thu\r\nSubject: one\r\n\r\nbody\r\n\r\nFrom c@d Fri\r\nSubject: two\r\n\r\n",
         {"Subject: one\r\n\r\nbody\r\n", "Subject: two\r\n"}},
        {">From unquoted, one '>' a line",
         "From a@b Thu\nSubject: q\n\n>From here\n>>From there\n> From not quoted\n>Fromage\n",
         {"Subject: q\n\nFrom here\n>From there\n> From not quoted\n>Fromage\n"}},
        {"a last message without a line end", "From a@b Thu\nSubject: x\n\nno end",
         {"Subject: x\n\nno end"}},
        {"a From line inside a paragraph parts nothing",
         "From a@b Thu\nSubject: x\n\nline\nFrom the start\n",
         {"Subject: x\n\nline\nFrom the start\n"}},
        {"an empty message between two", "From a Thu\n\nFrom b Thu\nSubject: y\n",
         {"", "Subject: y\n"}},
        {"a From line alone", "From a@b Thu", {""}},
    };
    for (const auto& c : cases) {
        // Both ends are included, so a file of n bytes is tried in n + 1 ways, two of them with an
        // empty piece.
        for (std::size_t piece = 0; piece <= c.File.size(); ++piece) {
            const std::vector<std::string> got = Split(c.File, piece);
            // An ASSERT, since the loop below indexes both lists by the same number.
            ASSERT_EQ(got.size(), c.Want.size()) << c.Label << ", first piece " << piece;
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(Show(got[i]), Show(c.Want[i]))
                    << c.Label << ", message " << i + 1 << ", first piece " << piece;
        }
    }
}

TEST(MessageSubject, AsANameToSay)
{
    const struct {
        const char* Label;
        std::string Message;
        std::string Want;
    } cases[] = {
        {"a subject", "Received: x\r\nSubject:  hello \r\n\r\nbody", "hello"},
        {"in other letters, folded", "subject: a long\r\n\tone\r\nTo: b\r\n\r\n", "a long one"},
        {"none in the header", "To: b\r\n\r\nSubject: in the body\r\n", ""},
        {"UTF-8 kept", "Subject: 日本語\n\n", "日本語"},
        {"Shift-JIS bytes become '?' each", "Subject: \x93\xfa\x96\x7b\n\n", "???{"},
        {"a control character made a blank", std::string("Subject: a\x07" "b\n\n"), "a b"},
        {"encoded words decoded across a folded line",
         "Subject: =?UTF-8?B?5pel?=\r\n =?UTF-8?B?5pys?= =?X-UNKNOWN?Q?x?=\r\n\r\n",
         "日本 =?X-UNKNOWN?Q?x?="},
        {"a control character a word decodes to made a blank", "Subject: =?UTF-8?Q?a=09b?=\n\n",
         "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(MessageSubject(c.Message)), Show(c.Want)) << c.Label;
}

TEST(StoredHits, TheHitLinesAMessageCameWith)
{
    const struct {
        const char* Label;
        std::string Message;
        std::vector<std::string> Want;
    } cases[] = {
        {"two hits, in the order written",
         "Received: x\r\nX-Varnok-Hit: 2.0.0.127.a.test\r\nX-Varnok-Hit: 2.0.0.127.b.test\r\n"
         "X-Varnok-HitCount: 2\r\nX-Varnok-HitFlag: 1\r\n\r\nbody",
         {"2.0.0.127.a.test", "2.0.0.127.b.test"}},
        {"none: the count and flag alone", "X-Varnok-HitCount: 0\nX-Varnok-HitFlag: 0\n\n", {}},
        {"a hit line in the body is none", "To: b\r\n\r\nX-Varnok-Hit: 2.0.0.127.a.test\r\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(StoredHits(c.Message)), Show(c.Want)) << c.Label;
}

}  // namespace
