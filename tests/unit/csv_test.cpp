// The what-if table as a spreadsheet reads it: fields quoted where RFC 4180 wants it, rows
// ended by CR LF, a message's rows a zone, and the header row that marks a table as ours.
#include "engine/findings/csv.h"

#include <gtest/gtest.h>

#include <string>

#include "show.h"
#include "engine/findings/dry_run_table.h"

namespace {

using namespace varnok_engine;
using varnok_test::Show;

TEST(Csv, Fields)
{
    // A comma, a double quote or a line break puts the field in quotes; blanks at the ends and
    // Japanese characters do not. Inside the quotes a double quote is written twice, or a reader
    // would take it for the end of the field.
    const struct {
        const char* Label;
        std::string Text;
        std::string Want;
    } cases[] = {
        {"plain", "bl.test", "bl.test"},
        {"empty", "", ""},
        {"a comma", "a,b.eml", "\"a,b.eml\""},
        {"quotes doubled", "say \"hi\".eml", "\"say \"\"hi\"\".eml\""},
        {"a line end kept inside quotes", "a\r\nb", "\"a\r\nb\""},
        {"a lone LF", "a\nb", "\"a\nb\""},
        {"a Japanese file name, as it is", "C:\\メール\\受信.eml", "C:\\メール\\受信.eml"},
        {"blanks kept, unquoted", " a ", " a "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(CsvField(c.Text)), Show(c.Want)) << c.Label;
    // The empty last field still gets the comma before it, so the row keeps its three columns and
    // ends in a comma and CR LF.
    EXPECT_EQ(Show(CsvRow({"a", "b,c", ""})), Show("a,\"b,c\",\r\n"));
}

TEST(DryRunTable, RowsAndOurs)
{
    const std::string header =
        "file,message,zone,names asked,hits,listings,error answers,no answer,wait ms\r\n";
    EXPECT_EQ(Show(TableStart()), Show("\xEF\xBB\xBF" + header));

    MessageFindings message;
    message.Path = "C:\\mail\\a,b.mbox";
    message.Number = 3;
    // The numbers stand in the order of the header's columns, with the wait in seconds. The table
    // writes whole milliseconds, rounded: 1.2346 s is 1234.6 ms and comes out as 1235, where
    // cutting off would give 1234.
    message.Zones = {{"bl.test", 4, 2, 1, 1, 0, 0}, {"bl2.test", 4, 0, 0, 0, 1, 1.2346}};
    EXPECT_EQ(Show(TableRows(message)),
              Show("\"C:\\mail\\a,b.mbox\",3,bl.test,4,2,1,1,0,0\r\n"
                   "\"C:\\mail\\a,b.mbox\",3,bl2.test,4,0,0,0,1,1235\r\n"));
    message.Number = 0;
    message.Zones.resize(1);
    EXPECT_EQ(Show(TableRows(message)), Show("\"C:\\mail\\a,b.mbox\",1,bl.test,4,2,1,1,0,0\r\n"))
        << "a file of its own is its message 1";

    // The head cut short is the three BOM bytes and "file,message,zone", so the first columns
    // alone do not make a table ours. The BOM may be absent.
    const struct {
        const char* Label;
        std::string Head;
        bool Want;
    } heads[] = {
        {"one we wrote", TableStart() + "a.eml,1,bl.test,1,0,0,0,0,0\r\n", true},
        {"its header row alone, no BOM", header, true},
        {"a header row cut short", TableStart().substr(0, 20), false},
        {"another table", "\xEF\xBB\xBF" "name,amount\r\n", false},
        {"a file of text", "my notes\r\n", false},
        {"nothing", "", false},
    };
    for (const auto& c : heads)
        EXPECT_EQ(IsOurTable(c.Head), c.Want) << c.Label;
}

}  // namespace
