// Tests of the splitter of a plug-in's block into the lines the mail client adds, which
// varnok-try and the tests' rig both print.
#include "client_side/block_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"

using namespace varnok_client_side;
using varnok_test::Show;

namespace {

TEST(BlockLines, Cases)
{
    const struct {
        const char* label;
        const char* block;
        std::vector<std::string> want;
    } cases[] = {
        {"a hit, the last line without CR LF",
         "X-Varnok-Hit: 2.0.0.127.bl.test\r\nX-Varnok-HitCount: 1\r\nX-Varnok-HitFlag: 1",
         {"X-Varnok-Hit: 2.0.0.127.bl.test", "X-Varnok-HitCount: 1", "X-Varnok-HitFlag: 1"}},
        {"a CR LF at the end starts no line", "a\r\nb\r\n", {"a", "b"}},
        {"an empty line inside is kept", "a\r\n\r\nb", {"a", "", "b"}},
        {"a block that is one CR LF", "\r\n", {""}},
        {"empty", "", {}},
        {"a lone LF or CR stays in its line", "a\nb\r\nc\rd", {"a\nb", "c\rd"}},
        {"CR CR LF: the first CR is the line's", "a\r\r\nb", {"a\r", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(BlockLines(c.block)), Show(c.want)) << c.label;
}

}  // namespace
