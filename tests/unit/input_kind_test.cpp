// What a file given as a message is taken for: the kinds a user drops on varnok-try, and the
// files that sit between two kinds (a labelled zone list, a header cut short, a message whose
// body holds a NUL, a mailbox's first line on a message).
#include "engine/findings/input_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "show.h"

namespace {

using varnok_test::Show;
using varnok_engine::ClassifyInput;
using varnok_engine::InputKind;

const char* Named(InputKind kind)
{
    switch (kind) {
    case InputKind::kMessage: return "message";
    case InputKind::kMailbox: return "mailbox";
    case InputKind::kFromLineMessage: return "from-line message";
    case InputKind::kZoneList: return "zone list";
    case InputKind::kEmpty: return "empty";
    case InputKind::kProgram: return "program";
    case InputKind::kUtf16Text: return "UTF-16 text";
    case InputKind::kBinary: return "binary";
    }
    return "?";
}

std::string Utf16Le(const std::string& ascii, bool bom)
{
    std::string out = bom ? "\xFF\xFE" : "";
    for (char c : ascii)
        out += std::string(1, c) + '\0';
    return out;
}

// The first bytes of a picture: its signature and its first chunk's length and name.
const char kPicture[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10";

TEST(ClassifyInput, EachKind)
{
    const std::string message = "Received: from a (a [192.0.2.1])\r\nSubject: hi\r\n\r\nbody\r\n";
    const struct {
        const char* Label;
        std::string Head;
        InputKind Want;
    } cases[] = {
        {"a saved message", message, InputKind::kMessage},
        {"a message with LF line ends", "Received: from a\nFrom: b@c\n\nbody\n",
         InputKind::kMessage},
        {"a message whose body holds a NUL", message + std::string("\0\0\0", 3) + "x",
         InputKind::kMessage},
        {"header lines cut short, no empty line", "Received: from mail.example.com\r\n",
         InputKind::kMessage},
        {"plain text", "Dear all,\r\nsee you at example.com tomorrow.\r\n", InputKind::kMessage},
        {"a mailbox", "From a@b Thu Dec 24 10:00:00 2026\nReturn-Path: <a@b>\nTo: c\n\nbody\n",
         InputKind::kMailbox},
        {"a mailbox with CR LF",
         "From a@b Thu Dec 24 10:00:00 2026\r\nReceived: x\r\nSubject: y\r\n\r\n",
         InputKind::kMailbox},
        {"a From line, then no header", "From me to you: a note\r\nhello\r\n",
         InputKind::kFromLineMessage},
        {"a zone list", "# lists\r\nzen.example.org\r\nbl.test\r\n", InputKind::kZoneList},
        {"the shipped list: comments alone", "# zen.example.org\r\n#bl.test\r\n\r\n",
         InputKind::kZoneList},
        {"a zone list with a BOM", "\xEF\xBB\xBF" "bl.test\r\n", InputKind::kZoneList},
        {"labelled zones", "Spamhaus: zen.spamhaus.org\r\nSpamCop: bl.spamcop.net\r\n",
         InputKind::kZoneList},
        {"zones with remarks and answer codes",
         "zen.example.org: 127.0.0.2\nbl.test\xE3\x80\x80リスト\n; old one\n// bl2.test\n",
         InputKind::kZoneList},
        {"a zone with a trailing dot, no last line end", "bl.test.", InputKind::kZoneList},
        {"a zone list with a message field is no zone list", "bl.test\r\nFrom: a@b.example\r\n",
         InputKind::kMessage},
        {"addresses are no zones", "192.0.2.1\r\n", InputKind::kMessage},
        {"nothing", "", InputKind::kEmpty},
        {"blanks and line ends alone", " \r\n\t\r\n", InputKind::kEmpty},
        {"a program", "MZ\x90" + std::string(61, '\0'), InputKind::kProgram},
        {"UTF-16 text with a BOM", Utf16Le("Received: x\r\nSubject: y\r\n\r\n", true),
         InputKind::kUtf16Text},
        {"UTF-16 text without one", Utf16Le("hello, world\r\n", false), InputKind::kUtf16Text},
        {"a zone list in UTF-16", Utf16Le("# lists\r\nbl.test\r\n", true), InputKind::kZoneList},
        {"binary data", std::string(kPicture, sizeof kPicture - 1), InputKind::kBinary},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(Named(ClassifyInput(c.Head, true)), Named(c.Want))
            << c.Label << ": " << Show(c.Head);
    }
}

// A head cut inside a line: that line tells nothing, whether it would have been a zone or not.
TEST(ClassifyInput, HeadCutInsideALine)
{
    EXPECT_EQ(ClassifyInput("bl.test\r\nze", false), InputKind::kZoneList);
    EXPECT_EQ(ClassifyInput("bl.test\r\nze", true), InputKind::kMessage);
    EXPECT_EQ(ClassifyInput("", false), InputKind::kMessage) << "a head of a longer file";
}

}  // namespace
