#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/run.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;

// Every real receiver log converts with every calculation, and the KML
// documents are well-formed.
class CorpusTest : public test::ScratchDir {};

TEST_F(CorpusTest, EveryLogConvertsWithEveryCalculation) {
    std::vector<fs::path> logs;
    for (const auto& e : fs::recursive_directory_iterator(test::corpus_dir())) {
        if (e.is_regular_file() && e.path().filename() != "README.md") logs.push_back(e.path());
    }
    ASSERT_GE(logs.size(), 20u);
    const char* const choices[] = {
        "Hoehe_Boden:Hoehe_relativ:Hoehe_absolut:Speed_relativ:Beschleunigung:Details_Speed_Speed",
        "Details_Speed_G-Force:Details_Hoehe_Speed:Details_Hoehe_G-Force",
        "GPX",
    };
    for (const auto& log : logs) {
        fs::path copy = path(log.parent_path().filename().string() + "-" + log.filename().string());
        fs::copy_file(log, copy);
        // The corpus is read-only, and Windows refuses to delete a read-only copy.
        fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
        for (const char* choice : choices) {
            test::RecordingHost host;
            Log l(host);
            FileList files{copy.string()};
            EXPECT_TRUE(KML_Erstellen(choice, files, l)) << log << " " << choice << "\n" << host.errors;
            size_t at = host.text.find("   Output: ");
            ASSERT_NE(at, std::string::npos) << host.text;
            std::string out = host.text.substr(at + 11, host.text.find('\n', at) - at - 11);
            std::string check = "xmllint --noout --huge '" + path(out).string() + "'";
            if (out.size() > 4 && out.substr(out.size() - 4) == ".kmz") {
                check = "unzip -p '" + path(out).string() + "' | xmllint --noout --huge -";
            }
            if (std::string(choice) == "GPX") {
                check = "xmllint --noout --nonet --schema '" + (test::corpus_dir().parent_path() / "schemas/gpx.xsd").string() +
                        "' '" + path(out).string() + "' 2>/dev/null";
            }
            if (test::shell_tools) {
                EXPECT_EQ(std::system(check.c_str()), 0) << out;
            }
            fs::remove(path(out));
        }
        fs::remove(copy);
    }
}
