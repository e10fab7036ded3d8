// Encoded words read and their bytes turned into UTF-8.
#include "engine/findings/encoded_words.h"

#include <cstddef>
#include <vector>

#include "engine/findings/utf8.h"

namespace varnok_engine {

namespace {

// The charsets known here, each by the names mail is seen to use.
enum class Charset { kUtf8, kAscii, kLatin1, kShiftJis, kEucJp, kIso2022Jp, kUnknown };

// An encoded word read: its charset, the bytes its text stands for and where it ends.
struct Word {
    Charset Set = Charset::kUnknown;
    std::string Bytes;
    std::size_t End = 0;
};

char Lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// CharsetNamed: the charset of a name, lowered; a language after '*' (RFC 2231) left off.
Charset CharsetNamed(std::string name)
{
    const std::size_t language = name.find('*');
    if (language != std::string::npos)
        name.resize(language);
    for (char& c : name)
        c = Lowered(c);
    static const struct {
        const char* Name;
        Charset Set;
    } kNames[] = {
        {"utf-8", Charset::kUtf8},          {"us-ascii", Charset::kAscii},
        {"iso-8859-1", Charset::kLatin1},   {"latin1", Charset::kLatin1},
        {"shift_jis", Charset::kShiftJis},  {"shift-jis", Charset::kShiftJis},
        {"sjis", Charset::kShiftJis},       {"x-sjis", Charset::kShiftJis},
        {"windows-31j", Charset::kShiftJis}, {"cp932", Charset::kShiftJis},
        {"euc-jp", Charset::kEucJp},        {"x-euc-jp", Charset::kEucJp},
        {"iso-2022-jp", Charset::kIso2022Jp},
    };
    for (const auto& known : kNames)
        if (name == known.Name)
            return known.Set;
    return Charset::kUnknown;
}

int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// FromBase64: the bytes of B text; false when it is no Base64 (its padding may be missing).
bool FromBase64(const std::string& text, std::string* bytes)
{
    std::size_t length = text.size();
    while (length > 0 && text.size() - length < 2 && text[length - 1] == '=')
        --length;
    if (length < text.size() && text.size() % 4 != 0)
        return false;
    if (length % 4 == 1)
        return false;
    unsigned bits = 0;
    int held = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const int sextet = Sextet(text[i]);
        if (sextet < 0)
            return false;
        bits = bits << 6 | static_cast<unsigned>(sextet);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes->push_back(static_cast<char>(bits >> held & 0xFF));
        }
    }
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lowered(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// FromQ: the bytes of Q text ('_' a blank, "=XX" a byte); false when it is no Q.
bool FromQ(const std::string& text, std::string* bytes)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            bytes->push_back(' ');
        } else if (c == '=') {
            if (i + 2 >= text.size())
                return false;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            bytes->push_back(static_cast<char>(high << 4 | low));
            i += 2;
        } else if (c > ' ' && c < 0x7F) {
            bytes->push_back(c);
        } else {
            return false;
        }
    }
    return true;
}

// ReadWord: the encoded word that starts at at, when one whole and known does.
bool ReadWord(const std::string& field, std::size_t at, Word* word)
{
    if (field.compare(at, 2, "=?") != 0)
        return false;
    const std::size_t charset_end = field.find('?', at + 2);
    if (charset_end == std::string::npos || charset_end == at + 2 ||
        charset_end + 2 >= field.size() || field[charset_end + 2] != '?')
        return false;
    const std::size_t text_start = charset_end + 3;
    const std::size_t text_end = field.find('?', text_start);
    if (text_end == std::string::npos || text_end + 1 >= field.size() ||
        field[text_end + 1] != '=')
        return false;
    const std::string charset = field.substr(at + 2, charset_end - at - 2);
    const std::string text = field.substr(text_start, text_end - text_start);
    for (char c : charset + text)
        if (c <= ' ' || c >= 0x7F)
            return false;
    word->Set = CharsetNamed(charset);
    if (word->Set == Charset::kUnknown)
        return false;
    word->Bytes.clear();
    const char encoding = Lowered(field[charset_end + 1]);
    const bool read = encoding == 'b'   ? FromBase64(text, &word->Bytes)
                      : encoding == 'q' ? FromQ(text, &word->Bytes)
                                        : false;
    word->End = text_end + 2;
    return read;
}

// EucFromIso2022Jp: ISO-2022-JP's bytes as EUC-JP, which holds the same characters (JIS X 0208
// pairs with their high bits set, half-width katakana after 0x8E); false on an escape or a byte
// that ISO-2022-JP does not have.
bool EucFromIso2022Jp(const std::string& bytes, std::string* euc)
{
    enum { kAscii, kJis0208, kKana } mode = kAscii;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1B) {
            const std::string escape = bytes.substr(i + 1, 2);
            if (escape == "(B" || escape == "(J")
                mode = kAscii;
            else if (escape == "$B" || escape == "$@")
                mode = kJis0208;
            else if (escape == "(I")
                mode = kKana;
            else
                return false;
            i += 2;
        } else if (c >= 0x80) {
            return false;
        } else if (mode == kAscii) {
            euc->push_back(static_cast<char>(c));
        } else if (mode == kKana) {
            if (c < 0x21 || c > 0x5F)
                return false;
            euc->push_back('\x8E');
            euc->push_back(static_cast<char>(c | 0x80));
        } else {
            const unsigned char second =
                i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
            if (c < 0x21 || c > 0x7E || second < 0x21 || second > 0x7E)
                return false;
            euc->push_back(static_cast<char>(c | 0x80));
            euc->push_back(static_cast<char>(second | 0x80));
            ++i;
        }
    }
    return true;
}

// AsUtf8: the bytes of a charset as UTF-8; false when they are no text in it.
bool AsUtf8(Charset set, const std::string& bytes, const CodePageConversion& convert,
            std::string* utf8)
{
    switch (set) {
    case Charset::kUtf8:
        *utf8 = bytes;
        return IsUtf8(bytes.data(), bytes.size());
    case Charset::kAscii:
        *utf8 = bytes;
        for (char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        return true;
    case Charset::kLatin1:
        for (char c : bytes) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                utf8->push_back(c);
            } else {
                utf8->push_back(static_cast<char>(0xC0 | byte >> 6));
                utf8->push_back(static_cast<char>(0x80 | (byte & 0x3F)));
            }
        }
        return true;
    case Charset::kShiftJis:
        return convert && convert(kShiftJisCodePage, bytes, utf8);
    case Charset::kEucJp:
        return convert && convert(kEucJpCodePage, bytes, utf8);
    case Charset::kIso2022Jp: {
        std::string euc;
        return EucFromIso2022Jp(bytes, &euc) && convert && convert(kEucJpCodePage, euc, utf8);
    }
    case Charset::kUnknown:
        break;
    }
    return false;
}

// A word of a run of adjacent ones: what it stands for, as written and the blanks before it.
struct RunWord {
    Word Read;
    std::string Written;
    std::string Blanks;
};

// SayRun: a run of adjacent encoded words, those of one charset converted together; the
// blanks between two words are dropped only when both decode.
void SayRun(const std::vector<RunWord>& run, const CodePageConversion& convert, std::string* out)
{
    bool last_decoded = true;
    for (std::size_t first = 0; first < run.size();) {
        std::size_t end = first;
        std::string bytes;
        while (end < run.size() && run[end].Read.Set == run[first].Read.Set)
            bytes += run[end++].Read.Bytes;
        std::string utf8;
        const bool decoded = AsUtf8(run[first].Read.Set, bytes, convert, &utf8);
        if (!decoded || !last_decoded)
            *out += run[first].Blanks;
        if (decoded) {
            *out += utf8;
        } else {
            *out += run[first].Written;
            for (std::size_t i = first + 1; i < end; ++i)
                *out += run[i].Blanks + run[i].Written;
        }
        last_decoded = decoded;
        first = end;
    }
}

}  // namespace

std::string DecodeEncodedWords(const std::string& field, const CodePageConversion& convert)
{
    std::string out;
    for (std::size_t at = 0; at < field.size();) {
        std::vector<RunWord> run;
        std::size_t next = at;
        Word word;
        while (ReadWord(field, next, &word)) {
            RunWord taken;
            taken.Blanks = field.substr(at, next - at);
            taken.Written = field.substr(next, word.End - next);
            taken.Read = word;
            run.push_back(taken);
            at = word.End;
            next = field.find_first_not_of(" \t", at);
            if (next == std::string::npos)
                break;
        }
        if (run.empty())
            out += field[at++];
        else
            SayRun(run, convert, &out);
    }
    return out;
}

}  // namespace varnok_engine
