// A mailbox read a message at a time, and a message's subject.
#include "engine/findings/mailbox.h"

#include <utility>

#include "contract/contract.h"
#include "engine/findings/text_lines.h"
#include "engine/findings/utf8.h"

namespace varnok_engine {

MailboxSplitter::MailboxSplitter(MessageHandler handler) : handler_(std::move(handler)) {}

void MailboxSplitter::Feed(const char* data, std::size_t size)
{
    const char* end = data + size;
    while (data < end) {
        const char* lf = static_cast<const char*>(std::char_traits<char>::find(
            data, static_cast<std::size_t>(end - data), '\n'));
        if (!lf) {
            line_.append(data, end);
            return;
        }
        line_.append(data, lf + 1);
        TakeLine(line_.data(), line_.size());
        line_.clear();
        data = lf + 1;
    }
}

int MailboxSplitter::Finish()
{
    if (!line_.empty())
        TakeLine(line_.data(), line_.size());       // a last line without its line end
    line_.clear();
    HandOver();
    return messages_;
}

// The length of line without its line end (LF or CR LF).
static std::size_t TextLength(const char* line, std::size_t length)
{
    if (length > 0 && line[length - 1] == '\n')
        --length;
    if (length > 0 && line[length - 1] == '\r')
        --length;
    return length;
}

static bool StartsWith(const char* line, std::size_t length, const char* prefix)
{
    const std::size_t size = std::char_traits<char>::length(prefix);
    return length >= size && std::char_traits<char>::compare(line, prefix, size) == 0;
}

void MailboxSplitter::TakeLine(const char* line, std::size_t length)
{
    const std::size_t text = TextLength(line, length);
    if (after_empty_line_ && StartsWith(line, text, "From ")) {
        HandOver();
        in_message_ = true;
        after_empty_line_ = false;
        return;
    }
    after_empty_line_ = text == 0;
    std::size_t quotes = 0;
    while (quotes < text && line[quotes] == '>')
        ++quotes;
    if (quotes > 0 && StartsWith(line + quotes, text - quotes, "From "))
        message_.append(line + 1, length - 1);      // quoted by the mailbox: one '>' less
    else
        message_.append(line, length);
}

// HandOver: the message read so far, without the empty line that parts it from the next.
void MailboxSplitter::HandOver()
{
    if (!in_message_)
        return;
    // The last line is an empty one when its line end starts the message or follows another.
    const std::size_t size = message_.size();
    const std::size_t end = size >= 2 && message_.compare(size - 2, 2, "\r\n") == 0 ? 2
                            : size >= 1 && message_[size - 1] == '\n'               ? 1
                                                                                    : 0;
    if (end > 0 && (size == end || message_[size - end - 1] == '\n'))
        message_.resize(size - end);
    handler_(++messages_, message_);
    message_.clear();
    in_message_ = false;
}

static char Lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Sayable: text with control characters made blanks and bytes that are no UTF-8 made '?'.
static std::string Sayable(const std::string& text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text.data() + at, text.size() - at);
        if (length == 0) {
            out += '?';
            ++at;
        } else {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            out += length == 1 && (c < 0x20 || c == 0x7F) ? std::string(" ")
                                                          : text.substr(at, length);
            at += length;
        }
    }
    return out;
}

static std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string MessageSubject(const std::string& message, const CodePageConversion& convert)
{
    std::string subject;
    bool in_subject = false;
    for (std::size_t start = 0; start < message.size();) {
        const std::string line = NextLine(message, start);
        if (line.empty())
            break;                      // the header ends here
        if (line[0] == ' ' || line[0] == '\t') {
            if (in_subject)
                subject += line;        // a folded line goes on the field
            continue;
        }
        if (in_subject)
            break;
        static const char kField[] = "subject:";
        in_subject = line.size() >= sizeof kField - 1;
        for (std::size_t i = 0; in_subject && i < sizeof kField - 1; ++i)
            in_subject = Lowered(line[i]) == kField[i];
        if (in_subject)
            subject = line.substr(sizeof kField - 1);
    }
    return Trimmed(Sayable(DecodeEncodedWords(subject, convert)));
}

std::vector<std::string> StoredHits(const std::string& message)
{
    std::vector<std::string> names;
    constexpr auto& kHit = varnok::kHitLine;
    for (std::size_t start = 0; start < message.size();) {
        const std::string line = NextLine(message, start);
        if (line.empty())
            break;                      // the header ends here
        if (line.compare(0, sizeof kHit - 1, kHit) == 0)
            names.push_back(Trimmed(line.substr(sizeof kHit - 1)));
    }
    return names;
}

}  // namespace varnok_engine
