// Lines fitted to the console's width: whole words in English; in Japanese, breaks at 、 and 。
// or between phrases, never inside a word, no line beginning with a closing mark and no one
// or two characters alone on the last line; the indent kept.
#include "console/console_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/findings/catalog.h"

namespace {

using varnok_console::Columns;
using varnok_console::FitToWidth;
using varnok_engine::Language;
using varnok_engine::Message;
using varnok_engine::SecondsText;
using varnok_engine::Text;

// The expected widths are for a console that draws full-width characters over two columns: "IP
// アドレス（既定）" is 2 for IP, 1 for the blank, 8 for the katakana, 2 for each bracket and 4 for the
// kanji, 19 in all. The fitting cases below and the help-screen test depend on this same measure,
// so a changed width here moves their line breaks too.
TEST(ConsoleLines, Columns)
{
    struct Case {
        const char* Label;
        // UTF-8 bytes, with escapes where the character is hard to tell apart in an editor. A hex
        // escape takes in every hex digit behind it, so text placed after one must not begin with
        // 0-9 or a-f; the "!" after the emoji ends its escape.
        const char* Text;
        // Counted in columns, neither bytes nor characters: "ゾーン" is 9 bytes and 3 characters but
        // 6 columns.
        std::size_t Want;
    };
    // The plane of a character does not settle its width: U+2705 lies in the first plane and takes
    // two columns, while U+1F321 lies beyond it and takes one. The ideograph 𠮷 needs two UTF-16
    // units yet counts once, so "𠮷野家" is 6 and not 8. Bytes that are not valid UTF-8 must still be
    // counted: 0x83 cannot begin a character, so it takes one column and the "[" after it another.
    const Case cases[] = {
        {"ASCII", "zone bl.test: ok", 16},
        {"katakana", "ゾーン", 6},
        {"full-width brackets and kanji beside ASCII", "（0.3 ミリ秒）", 14},
        {"a blank between ASCII and katakana", "IP アドレス（既定）", 19},
        {"Hangul", "한글", 4},
        {"an ideograph past the first plane (CJK Extension B)", "𠮷野家", 6},
        {"an emoji", "\xF0\x9F\x98\x80!", 3},                  // U+1F600
        {"an emoji of the first plane", "\xE2\x9C\x85", 2},     // U+2705
        {"a pictograph drawn as text", "\xF0\x9F\x8C\xA1", 1}, // U+1F321
        {"a half-width katakana", "\xEF\xBD\xB1", 1},           // U+FF71
        {"a byte of another code page", "\x83\x5B", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Columns(c.Text), c.Want) << c.Label << ": " << c.Text;
}

// The usable room is one column less than Width, and the indent of a continuation line comes out
// of it. With Width 30, "x" stands alone, the next line holds 2 blanks and 27 digits, which makes
// 29, and the remaining 13 digits follow. A blank at a break is dropped, so joining the pieces
// does not give the input back.
TEST(ConsoleLines, FitToWidth)
{
    struct Case {
        const char* Label;
        const char* Line;
        // The console's full width, not the longest line allowed: at 31, a line of 30 columns
        // stays whole and one of 31 is broken.
        std::size_t Width;
        // The pieces in order, without line ends, continuation lines with their indent written
        // out. A line that needs no break gives a single element.
        std::vector<std::string> Want;
    };
    // A break is chosen by where a phrase ends, not by how much still fits. At Width 24, "  お使いの"
    // stops at 10 columns because " DNS サーバーを" needs 15 more and may not be split, which would
    // pass 23. Wide characters can leave a column unused: at Width 30, fourteen kanji fill 28 and
    // a fifteenth would reach 30. At Width 34, "  サーバーのエラー、" ends at 20 columns although "または"
    // would still fit. The last row returns 15 columns for a Width of 8, so a caller cannot count
    // on every piece fitting.
    const Case cases[] = {
        {"a line that fits stays whole", "zone bl.test: ok", 30, {"zone bl.test: ok"}},
        {"one column short of the width fits", "abcd efgh ijkl mnop qrst uvwxy", 31,
         {"abcd efgh ijkl mnop qrst uvwxy"}},
        {"the width itself does not fit: the console would add a line",
         "abcd efgh ijkl mnop qrst uvwxyz", 31, {"abcd efgh ijkl mnop qrst", "  uvwxyz"}},
        {"breaks at the last blank, never inside a word, and indents what follows",
         "the list answered 127.255.255.254: it refuses queries", 30,
         {"the list answered", "  127.255.255.254: it", "  refuses queries"}},
        {"continuation lines keep the line's indent and two more",
         "  no-answer (nosuch.test): the DNS server gave no answer for the test entries", 40,
         {"  no-answer (nosuch.test): the DNS", "    server gave no answer for the test",
          "    entries"}},
        {"a word wider than the line after an indent keeps the indent on the first line",
         "  xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 40,
         {"  xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "    xxx"}},
        {"full-width beyond the first plane and emoji take two columns when fitted",
         "𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷😀😀😀😀😀😀😀😀😀😀", 30,
         {"𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷😀😀😀😀", "  😀😀😀😀😀😀"}},
        {"a word wider than the line is cut where it must be",
         "x 0123456789012345678901234567890123456789", 30,
         {"x", "  012345678901234567890123456", "  7890123456789"}},
        {"Japanese breaks between phrases and at 。, never inside a word nor between DNS and サーバー",
         "このままではすべてのメールがヒットします。プロバイダーの DNS サーバーを使ってください。", 40,
         {"このままではすべてのメールが", "  ヒットします。", "  プロバイダーの DNS サーバーを",
          "  使ってください。"}},
        {"Japanese breaks after 、 when that fills half the line, not inside 拒否",
         "答えがありません（タイムアウト、サーバーのエラー、または拒否）。", 34,
         {"答えがありません（タイムアウト、", "  サーバーのエラー、", "  または拒否）。"}},
        {"no line begins with the particle after a closing bracket",
         "10 行目: ゾーン bl2.test の後ろに半角の「#」があるため、行全体がコメントになり、"
         "bl2.test は使われません。コメントを半角の「#」で始まる別の行に移すと、bl2.test が使われるよう"
         "になります。",
         80,
         {"10 行目: ゾーン bl2.test の後ろに半角の「#」があるため、",
          "  行全体がコメントになり、bl2.test は使われません。コメントを半角の",
          "  「#」で始まる別の行に移すと、bl2.test が使われるようになります。"}},
        {"in a Japanese line, English terms and commands stay whole",
         "  CR LF にして渡しました: 15 行の改行が LF だけです（保存したファイルにはよくあります）。"
         "メールソフトはプラグインに CR LF で渡します。varnok-try --zones で確かめられます。",
         80,
         {"  CR LF にして渡しました: 15 行の改行が LF だけです", "    （保存したファイルにはよくあります）。",
          "    メールソフトはプラグインに CR LF で渡します。", "    varnok-try --zones で確かめられます。"}},
        // At 80 columns, each of these was cut inside a word where the last 、 or 。 fell early.
        {"not 「使わないた／め」: 。 a third of the way in, then a phrase",
         "5 行目: 最後の行に改行がありません。プラグインは改行で終わる行しか使わないため、"
         "bl2.test は使われません。bl2.test の行末で Enter キーを押してから保存してください。",
         80,
         {"5 行目: 最後の行に改行がありません。",
          "  プラグインは改行で終わる行しか使わないため、bl2.test は使われません。",
          "  bl2.test の行末で Enter キーを押してから保存してください。"}},
        {"not 「リストもわ／ずかに」: before the opening bracket",
         "  no-test-entry (notest.test): テスト用の項目の名前は存在しない、と DNS サーバーが答えました。"
         "このままでは、このゾーンは何もヒットしません。"
         "リストの Web サイトでゾーン名のつづりを確かめ、リストが廃止されていれば「varnok.rbl」から削除してください"
         "（テスト用の項目を置いていないリストもわずかにあり、その場合はこの確認では判断できません）。",
         80,
         {"  no-test-entry (notest.test): テスト用の項目の名前は存在しない、",
          "    と DNS サーバーが答えました。このままでは、このゾーンは何もヒットしません。",
          "    リストの Web サイトでゾーン名のつづりを確かめ、リストが廃止されていれば",
          "    「varnok.rbl」から削除してください",
          "    （テスト用の項目を置いていないリストもわずかにあり、",
          "    その場合はこの確認では判断できません）。"}},
        {"not 「待たされ／ます」, and no 「い。」 alone on the last line",
         "  no-answer (silent.test): このゾーンのテスト用の項目に、DNS サーバーから答えがありませんでした"
         "（タイムアウト、サーバーのエラー、または拒否）。"
         "プラグインはこれを「載っていない」として扱うので、その間このゾーンは何もヒットせず、"
         "メールソフトは問い合わせのたびに待たされます。"
         "時間をおいてもう一度確かめ、変わらなければこのゾーンを削除してください。",
         80,
         {"  no-answer (silent.test): このゾーンのテスト用の項目に、",
          "    DNS サーバーから答えがありませんでした（タイムアウト、サーバーのエラー、",
          "    または拒否）。プラグインはこれを「載っていない」として扱うので、",
          "    その間このゾーンは何もヒットせず、",
          "    メールソフトは問い合わせのたびに待たされます。時間をおいてもう一度確かめ、",
          "    変わらなければこのゾーンを削除してください。"}},
        {"not 「確／かめられます」: a command stays whole with the verb after it",
         "読み込んだゾーン: 5 個（どのゾーンか、正しく答えるかは varnok-try --zones で確かめられます）", 80,
         {"読み込んだゾーン: 5 個（どのゾーンか、",
          "  正しく答えるかは varnok-try --zones で確かめられます）"}},
        {"not 「問／い合わせ」: a compound with okurigana stays whole",
         "  refuses-resolver (refuses.test): リストが 127.255.255.254 と答えました。"
         "公開の DNS サーバー（パブリック DNS）や誰でも使える DNS サーバーを通した問い合わせを拒否しているので、"
         "このままではすべてのメールがヒットします。",
         80,
         {"  refuses-resolver (refuses.test): リストが 127.255.255.254 と答えました。",
          "    公開の DNS サーバー（パブリック DNS）や誰でも使える DNS サーバーを通した",
          "    問い合わせを拒否しているので、このままではすべてのメールがヒットします。"}},
        {"after the colon that ends Japanese text, a path goes whole to the next line",
         "ゾーンリストを点検しました（プラグインと同じ読み方）: "
         "Z:\\tmp\\varnok-sandbox-tmp-JkKy7j\\varnok-e2e-rhvstlgk\\varnok.rbl（使われるゾーン 5 個、指摘 1 件）",
         80,
         {"ゾーンリストを点検しました（プラグインと同じ読み方）:",
          "  Z:\\tmp\\varnok-sandbox-tmp-JkKy7j\\varnok-e2e-rhvstlgk\\varnok.rbl",
          "  （使われるゾーン 5 個、指摘 1 件）"}},
        // Narrow lines, to show each rule of a phrase's end on its own.
        {"after a particle that follows a word, not inside 「わずかに」",
         "テスト用の項目を置いていないリストもわずかにあります。", 38,
         {"テスト用の項目を置いていないリストも", "  わずかにあります。"}},
        {"after a particle, never after the prefix お, nor between DNS and サーバー",
         "ゾーンの問い合わせにお使いの DNS サーバーを使います。", 24,
         {"ゾーンの問い合わせに", "  お使いの", "  DNS サーバーを", "  使います。"}},
        {"not inside 「できません」",
         "この確認では判断できません。この確認では判断できません。", 24,
         {"この確認では", "  判断できません。", "  この確認では", "  判断できません。"}},
        {"a word wider than the line is cut where it must be, kanji or not",
         "全角英数字半角英数字全角英数字半角英数字全角英数字", 30,
         {"全角英数字半角英数字全角英数", "  字半角英数字全角英数字"}},
        {"too narrow to fit anything: left as it is", "abc def ghi jkl", 8, {"abc def ghi jkl"}},
    };
    // Whole vectors are compared, so a missing indent, a blank left at a line's end or one piece
    // too many fails the case, and the remaining cases still run.
    for (const Case& c : cases)
        EXPECT_EQ(FitToWidth(c.Line, c.Width), c.Want) << c.Label;
}

// --summary promises a line a message: each fits an 80-column console (79 columns, since a
// console moves on once the last is written) in both languages, for a message named as a
// saved one is, and counts of a large run. The totals' lines are fitted as any other.
TEST(ConsoleLines, SummaryAndTotalsFitALine)
{
    const std::string name = "2026-12-22 invoice.eml";
    for (Language language : {Language::kEnglish, Language::kJapanese}) {
        const std::string slow = Message(language, Text::kSummaryWaitSlow,
                                         {SecondsText(language, 12.75)});
        const std::string wait = Message(language, Text::kSummaryWait,
                                         {SecondsText(language, 0.0123)});
        const struct {
            const char* Label;
            std::string Line;
        } cases[] = {
            {"no hit", Message(language, Text::kSummaryNoHit, {name, "0", wait})},
            {"flagged, slow", Message(language, Text::kSummaryFlagged, {name, "12", slow})},
            {"needs a look, slow", Message(language, Text::kSummaryNeedsLook, {name, "12", slow})},
            {"how to see why", Message(language, Text::kSummaryWhy, {})},
        };
        for (const auto& c : cases)
            EXPECT_LE(Columns(c.Line), 79u) << c.Label << ": " << c.Line;
    }
}

}  // namespace
