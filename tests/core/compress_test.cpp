/*
 * Exercises Files_for_kml2kmz against real files in a scratch directory: each test writes inputs,
 * packs them through the fixture's helper, then inspects the archives and inputs left on disk. The
 * recording host holds the other half of the evidence, namely the log text, the errors, the pump
 * count and the progress steps. Together the tests pin down which inputs survive, which archive
 * name each one gets and where a run stops.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/core/compress.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;
using namespace plenvix::test;

namespace {

struct ProgressHost : RecordingHost {
    // Pairs of done and total in the order reported, so a test can check the sequence as well as
    // the final value.
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    void progress(std::size_t done, std::size_t total) override { steps.emplace_back(done, total); }
};

class Compress : public ScratchDir {
protected:
    // Turns names relative to the scratch directory into full UTF-8 paths and keeps their order,
    // which the order-sensitive tests depend on. The result is that of the packing call, false
    // when a file fails.
    bool pack(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const auto& n : names) paths.push_back(path(n).u8string());
        Log log(host);
        return Files_for_kml2kmz(paths, log);
    }
    ProgressHost host;
};

TEST_F(Compress, PacksKmlInPlaceAndEverythingElseBesideItsInput) {
    // Beside track.kml where names are case-sensitive; Windows' names are not.
#ifdef _WIN32
    const std::string upper = "OTHER.KML", upper_zip = "OTHER.zip", upper_kmz = "OTHER.kmz";
#else
    const std::string upper = "TRACK.KML", upper_zip = "TRACK.zip", upper_kmz = "TRACK.kmz";
#endif
    write_file(path("track.kml"), "<kml>track</kml>\n");
    write_file(path(upper), "upper\n");
    write_file(path("log.bin"), "$GPGGA,1\n");
    write_file(path("notes"), "no extension\n");

    ASSERT_TRUE(pack({"track.kml", upper, "log.bin", "notes"}));

    // The whole text is compared, so spacing, file order and the closing line are all part of the
    // contract.
    EXPECT_EQ(host.text,
              "\n\n Komprimiere Files:\n\n"
              "File:  track.kml  - fertig\n"
              "File:  " + upper + "  - fertig\n"
              "File:  log.bin  - fertig\n"
              "File:  notes  - fertig\n"
              "\n\n  --- All Files are processed ---\n\n");
    EXPECT_TRUE(host.errors.empty());

    EXPECT_FALSE(fs::exists(path("track.kml")));
    auto kmz = members(path("track.kmz"));
    // Asserted rather than expected, because the lines below index the first member.
    ASSERT_EQ(kmz.size(), 1u);
    EXPECT_EQ(kmz[0].name, "track.kml");
    EXPECT_EQ(kmz[0].content, "<kml>track</kml>\n");
    EXPECT_TRUE(kmz[0].deflated);

    // Only the lower-case extension is a KML document.
    struct Kept {
        std::string input;
        std::string archive;
        const char* content;
    } kept[] = {{upper, upper_zip, "upper\n"}, {"log.bin", "log.zip", "$GPGGA,1\n"}, {"notes", "notes.zip", "no extension\n"}};
    // Unlike track.kml, these inputs must still exist with their content unchanged after packing.
    for (const auto& k : kept) {
        SCOPED_TRACE(k.input);
        EXPECT_EQ(read_file(path(k.input)), k.content);
        auto zip = members(path(k.archive));
        ASSERT_EQ(zip.size(), 1u);
        EXPECT_EQ(zip[0].name, k.input);
        EXPECT_EQ(zip[0].content, k.content);
    }
    EXPECT_FALSE(fs::exists(path(upper_kmz)));
    // At least one pump for each of the four inputs.
    EXPECT_GE(host.pumps, 4);
    EXPECT_EQ(fs::current_path(), dir_);
}

// Both inputs map to a.zip. The second must replace the archive, not add to it, so exactly one
// member remains; the reversed run shows that order decides, not the extension.
TEST_F(Compress, KeepsTheGivenOrderSoTheLastOfTwoSameNamesWins) {
    write_file(path("a.log"), "log\n");
    write_file(path("a.bin"), "bin\n");

    ASSERT_TRUE(pack({"a.log", "a.bin"}));
    EXPECT_NE(host.text.find("File:  a.log  - fertig\nFile:  a.bin  - fertig\n"), std::string::npos);
    auto zip = members(path("a.zip"));
    ASSERT_EQ(zip.size(), 1u);
    EXPECT_EQ(zip[0].name, "a.bin");
    EXPECT_EQ(zip[0].content, "bin\n");

    ASSERT_TRUE(pack({"a.bin", "a.log"}));
    zip = members(path("a.zip"));
    ASSERT_EQ(zip.size(), 1u);
    EXPECT_EQ(zip[0].name, "a.log");
    EXPECT_EQ(read_file(path("a.bin")), "bin\n");
    EXPECT_EQ(read_file(path("a.log")), "log\n");
}

TEST_F(Compress, NeverPacksAZipFileOverItself) {
    write_file(path("old.zip"), "not touched");
    write_file(path("next.bin"), "next\n");

    ASSERT_TRUE(pack({"old.zip", "next.bin"}));
    EXPECT_EQ(read_file(path("old.zip")), "not touched");
    EXPECT_NE(host.text.find("File:  old.zip  - skipped: the archive would replace the file itself\n"
                             "File:  next.bin  - fertig\n"),
              std::string::npos);
    // A skipped file does not end the run: the next input is still packed.
    EXPECT_EQ(members(path("next.zip")).size(), 1u);
}

TEST_F(Compress, SkipsAnArchiveThatIsTheInputUnderAnotherName) {
    // On a case-blind file system (Windows') x.ZIP and x.zip are one file;
    // elsewhere a link shows the same.
    write_file(path("x.ZIP"), "original");
#ifndef _WIN32
    // The archive name derived from x.ZIP is x.zip, which here resolves to the input itself
    // although the two names differ.
    fs::create_symlink(path("x.ZIP"), path("x.zip"));
#endif

    // Skipping counts as success, unlike a file that cannot be read.
    ASSERT_TRUE(pack({"x.ZIP"}));
    EXPECT_EQ(read_file(path("x.ZIP")), "original");
    EXPECT_NE(host.text.find("x.ZIP  - skipped"), std::string::npos);
}

TEST_F(Compress, AFailureEndsTheCommandAndKeepsWhatIsDone) {
    write_file(path("first.kml"), "<kml/>\n");
    write_file(path("later.bin"), "later\n");

    // The missing file sits in the middle, so one run shows both the finished work before it and
    // the untouched input after it.
    EXPECT_FALSE(pack({"first.kml", "missing.bin", "later.bin"}));
    EXPECT_TRUE(fs::exists(path("first.kmz")));
    EXPECT_FALSE(fs::exists(path("first.kml")));
    EXPECT_FALSE(fs::exists(path("later.zip")));
    EXPECT_NE(host.text.find("File:  first.kml  - fertig\nFile:  missing.bin\nError: "), std::string::npos);
    EXPECT_NE(host.errors.find("missing.bin"), std::string::npos);
    EXPECT_EQ(host.text.find("All Files are processed"), std::string::npos);
}

TEST_F(Compress, KeepsTheKmlWhenItsArchiveCannotBeWritten) {
    write_file(path("track.kml"), "<kml/>\n");
    fs::create_directory(path("track.kmz"));  // the archive's name is taken by a directory

    EXPECT_FALSE(pack({"track.kml"}));
    // The KML may be removed only once its archive is in place; otherwise this failure would lose
    // the only copy.
    EXPECT_EQ(read_file(path("track.kml")), "<kml/>\n");
    EXPECT_TRUE(fs::is_directory(path("track.kmz")));
    EXPECT_FALSE(host.errors.empty());
}

// Files named like the temporary of an archive are the user's and stay.
TEST_F(Compress, LeavesFilesNamedLikeATemporary) {
    write_file(path("track.kml"), "<kml/>\n");
    write_file(path("log.bin"), "log\n");
    write_file(path("track.kmz.part"), "precious kmz");
    write_file(path("log.zip.part"), "precious zip");

    ASSERT_TRUE(pack({"track.kml", "log.bin"}));
    EXPECT_EQ(read_file(path("track.kmz.part")), "precious kmz");
    EXPECT_EQ(read_file(path("log.zip.part")), "precious zip");
    EXPECT_EQ(members(path("track.kmz")).size(), 1u);
    EXPECT_EQ(members(path("log.zip")).size(), 1u);
    // Five entries: track.kmz, log.bin, log.zip and the two .part files. track.kml is gone, and a
    // leftover temporary would make six.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 5);
}

TEST_F(Compress, ReportsFilesDoneOfFilesPicked) {
    write_file(path("a.bin"), "a");
    write_file(path("b.bin"), "bc");
    ASSERT_TRUE(pack({"a.bin", "b.bin"}));
    // Counted in bytes and one more per file: b.bin begins at 2 of 5.
    std::vector<std::size_t> shown;
    for (const auto& [done, total] : host.steps) {
        EXPECT_EQ(total, 5u);
        // Repeated reports of the same value are folded, so the test does not depend on how often
        // progress is called.
        if (shown.empty() || shown.back() != done) shown.push_back(done);
    }
    // a.bin counts 1 + 1 = 2 and b.bin 2 + 1 = 3, which gives the total of 5.
    EXPECT_EQ(shown, (std::vector<std::size_t>{0, 2, 5}));
}

}  // namespace
