#include <gtest/gtest.h>

#include "app/core/log.h"
#include "support/test_support.h"

using namespace plenvix;

TEST(Log, PendingBlankSeparatesItemsAndStatements) {
    test::RecordingHost host;
    Log log(host);
    log.open({"\n     File:", "a.log", "\n  working:  ... please wait ..."});
    log.line({" - beendet"});
    log.line({"   Output:", "a_2D.kml"});
    log.line({" ", "b.log"});  // an item ending in a blank keeps the blank pending
    log.open({"x\t"});         // a tab clears it
    log.open({"y"});
    log.open({""});            // an empty item sets it
    log.line({"z"});
    EXPECT_EQ(host.text,
              "\n     File: a.log \n  working:  ... please wait ...  - beendet\n"
              "   Output: a_2D.kml\n"
              "  b.log\n"
              "x\ty  z\n");
}

TEST(Log, ErrorReportEndsAnOpenLineOnly) {
    test::RecordingHost host;
    Log log(host);
    log.open({"working"});
    log.error("Error: boom");
    log.line({"next"});
    log.error("Error: again\n");
    EXPECT_EQ(host.text, "working\nError: boom\nnext\nError: again\n");
    EXPECT_EQ(host.errors, "Error: boom\nError: again\n");
}
