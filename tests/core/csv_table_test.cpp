#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.h"
#include "platform/csv_table.h"
#include "support/test_support.h"

using namespace plenvix;

namespace {

class CsvTableTest : public test::ScratchDir {};

// The header is checked as it is written, quoted: a table whose header
// needs quotes takes its own rows and no table with the bare names.
TEST_F(CsvTableTest, TheHeaderIsCheckedAsItIsWrittenQuoted) {
    const std::vector<std::string> header{"Log", "Strecke, km", "Hinweis"};
    const CsvTable table(path("season.csv"), header);
    table.check({});
    table.append({{"a.log", "1.5", ""}, {"b.log", "2.0", "say \"hi\""}});
    table.append({{"c.log", "", "x"}});
    EXPECT_EQ(test::read_document(path("season.csv")),
              "\xEF\xBB\xBFLog,\"Strecke, km\",Hinweis\n"
              "a.log,1.5,\n"
              "b.log,2.0,\"say \"\"hi\"\"\"\n"
              "c.log,,x\n");
    EXPECT_NO_THROW(CsvTable(path("season.csv"), header).check({}));

    test::write_file(path("bare.csv"), "\xEF\xBB\xBFLog,Strecke, km,Hinweis\n");
    EXPECT_THROW(CsvTable(path("bare.csv"), header).check({}), Failure);
    // Another table's header that begins with this one's is no match either.
    test::write_file(path("longer.csv"), "\xEF\xBB\xBFLog,\"Strecke, km\",Hinweis,Mehr\n");
    EXPECT_THROW(CsvTable(path("longer.csv"), header).check({}), Failure);
}

// A file that is there but empty (as the check leaves a new one) gets the
// header with its first rows; a log without laps still gives one row.
TEST_F(CsvTableTest, AnEmptyFileGetsTheHeaderWithTheFirstRows) {
    const CsvTable table(path("laps.csv"), {"Log", "Runde"});
    table.check({path("t.log").u8string()});
    EXPECT_EQ(test::read_file(path("laps.csv")), "");
    table.append({{"t.log", ""}});
    EXPECT_EQ(test::read_document(path("laps.csv")), "\xEF\xBB\xBFLog,Runde\nt.log,\n");
}

}  // namespace
