#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/archive/archive.h"
#include "app/archive/deflate_alongside.h"
#include "common/failure.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;
using plenvix::test::read_file;
using plenvix::test::write_file;

namespace {

// Placemark text with varying numbers: as compressible as a detail track.
std::string placemarks(std::size_t bytes) {
    std::mt19937 random(7);
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml>\n";
    while (s.size() < bytes) {
        s += "<Placemark><name>" + std::to_string(random() % 2000) + "</name><Point><coordinates>16." +
             std::to_string(random() % 10000000) + ",48." + std::to_string(random() % 10000000) + "," +
             std::to_string(random() % 3000) + "</coordinates></Point></Placemark>\n";
    }
    s.resize(bytes);
    return s;
}

std::string noise(std::size_t bytes) {
    std::mt19937 random(11);
    std::string s(bytes, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
}

// A raw deflate stream that ends exactly where `raw` ends; its inflated bytes.
testing::AssertionResult inflates_to(const std::string& raw, const std::string& want) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return testing::AssertionFailure() << "inflateInit2";
    std::string out(want.size() + 1, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int r = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    uInt left = z.avail_in;
    inflateEnd(&z);
    if (r != Z_STREAM_END) return testing::AssertionFailure() << "inflate ended with " << r;
    if (left != 0) return testing::AssertionFailure() << left << " bytes after the stream's end";
    if (out != want) return testing::AssertionFailure() << "inflated to other bytes (" << out.size() << " of them)";
    return testing::AssertionSuccess();
}

class Archive : public test::ScratchDir {};

// The document written in pieces of varying size, as a writer hands them over.
std::optional<Deflated> deflate_alongside(const std::string& content, const fs::path& scratch_folder) {
    DeflateAlongside alongside(scratch_folder);
    std::mt19937 random(3);
    for (std::size_t at = 0; at < content.size();) {
        std::size_t n = std::min<std::size_t>(content.size() - at, random() % 5000);
        alongside.add(std::string_view(content).substr(at, n));
        at += n;
    }
    return alongside.finish();
}

TEST_F(Archive, TheMemberIsTheKmlDeflatedOnceWithItsCrc) {
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"an empty document", ""},
        {"one byte", "x"},
        {"a small document", "<kml>\n</kml>\n"},
        {"exactly one MiB", placemarks(1 << 20)},
        {"a multi-megabyte document", placemarks(5 * 1000 * 1000 + 17)},
        {"bytes deflate cannot shrink", noise(1 << 20)},
        {"megabytes that deflate to next to nothing", std::string(3 << 20, 'a')},
        {"more deflated bytes than are kept in memory", noise(9 << 20)},
    };
    const bool have_unzip = test::shell_tools && std::system("command -v unzip >/dev/null 2>&1") == 0;
    for (const Case& c : cases) {
        for (bool alongside : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (alongside ? ", deflated while written" : ", deflated from the file"));
            write_file(path("t.kml"), c.content);
            if (alongside) {
                std::optional<Deflated> deflated = deflate_alongside(c.content, dir_);
                ASSERT_TRUE(deflated);
                kml2kmz(path("t.kml"), std::move(*deflated), path("t.kmz"));
            } else {
                kml2kmz(path("t.kml"), path("t.kmz"));
            }
            // No scratch or temporary file is left, nor seen while it lives.
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"t.kml", "t.kmz"}));

            int err = 0;
            zip_t* za = zip_open(path("t.kmz").u8string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
            ASSERT_NE(za, nullptr) << "libzip error " << err;
            ASSERT_EQ(zip_get_num_entries(za, 0), 1);
            zip_stat_t st;
            ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
            EXPECT_STREQ(st.name, "t.kml");
            EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
            EXPECT_EQ(st.size, c.content.size());
            const uLong crc =
                crc32(0, reinterpret_cast<const Bytef*>(c.content.data()), static_cast<uInt>(c.content.size()));
            EXPECT_EQ(st.crc, crc);

            std::string raw(st.comp_size, '\0');
            zip_file_t* f = zip_fopen_index(za, 0, ZIP_FL_COMPRESSED);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(zip_fread(f, raw.data(), raw.size()), static_cast<zip_int64_t>(raw.size()));
            zip_fclose(f);
            EXPECT_TRUE(inflates_to(raw, c.content));

            std::string content(c.content.size() + 1, '\0');  // room for one byte too many
            f = zip_fopen_index(za, 0, 0);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(zip_fread(f, content.data(), content.size()), static_cast<zip_int64_t>(c.content.size()));
            zip_fclose(f);
            content.resize(c.content.size());
            EXPECT_TRUE(content == c.content);
            zip_close(za);

            if (have_unzip) {
                EXPECT_EQ(std::system(("unzip -tqq '" + path("t.kmz").string() + "'").c_str()), 0);
            }
        }
    }
}

// Deflating alongside is a shortcut only: where its scratch file can't be
// made it gives up, and a stream left unfinished ends with its writer.
TEST_F(Archive, DeflatingAlongsideGivesUpQuietly) {
    EXPECT_FALSE(deflate_alongside(noise(9 << 20), path("no such folder")));
    EXPECT_TRUE(deflate_alongside(placemarks(1 << 20), path("no such folder")));  // small: memory alone
    {
        DeflateAlongside unfinished(dir_);
        unfinished.add(noise(3 << 20));
    }
    EXPECT_TRUE(fs::is_empty(dir_));
}

// The member is named after the file, in code page 437 where the name fits
// it (as ZIP assumes unless told otherwise) and flagged as UTF-8 where it
// doesn't, and dated as the file is.
TEST_F(Archive, TheMemberHasTheFilesNameAndTime) {
    struct Case {
        const char* name;
        const char* stored;  // the name's bytes in the archive
        bool utf8_flag;
    } cases[] = {
        {"t.kml", "t.kml", false},
        {"Höhe.kml", "H\x94he.kml", false},
        {"Straße €.kml", "Straße €.kml", true},
        {"日本.kml", "日本.kml", true},
    };
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    const auto want_mtime = std::chrono::duration_cast<std::chrono::seconds>(
                                (when - fs::file_time_type::clock::now()) +
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    for (const Case& c : cases) {
        for (bool alongside : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (alongside ? ", deflated while written" : ", deflated from the file"));
            const std::string content = "<kml/>";
            write_file(path(c.name), content);
            fs::last_write_time(path(c.name), when);
            if (alongside) {
                std::optional<Deflated> deflated = deflate_alongside(content, dir_);
                ASSERT_TRUE(deflated);
                kml2kmz(path(c.name), std::move(*deflated), path("t.kmz"));
            } else {
                kml2kmz(path(c.name), path("t.kmz"));
            }

            // The first local header: general purpose flags at 6, the name's
            // length at 26 and the name at 30.
            const std::string bytes = read_file(path("t.kmz"));
            ASSERT_GT(bytes.size(), 30u);
            ASSERT_EQ(bytes.substr(0, 4), "PK\x03\x04");
            const unsigned flags = static_cast<unsigned char>(bytes[6]) | static_cast<unsigned char>(bytes[7]) << 8;
            EXPECT_EQ((flags & (1u << 11)) != 0, c.utf8_flag);
            const std::size_t name_size =
                static_cast<unsigned char>(bytes[26]) | static_cast<unsigned char>(bytes[27]) << 8;
            EXPECT_EQ(bytes.substr(30, name_size), c.stored);

            int err = 0;
            zip_t* za = zip_open(path("t.kmz").u8string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
            ASSERT_NE(za, nullptr) << "libzip error " << err;
            EXPECT_STREQ(zip_get_name(za, 0, ZIP_FL_ENC_RAW), c.stored);
            EXPECT_STREQ(zip_get_name(za, 0, 0), c.name);  // read back as UTF-8
            zip_stat_t st;
            ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
            EXPECT_NEAR(static_cast<double>(st.mtime), static_cast<double>(want_mtime), 2.0);  // DOS time: 2 s steps
            zip_close(za);
            fs::remove(path(c.name));
        }
    }
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

// A failure leaves neither half an archive nor a temporary file, and an
// older archive of that name as it was.
TEST_F(Archive, AFailureLeavesNoArchiveBehind) {
    struct Case {
        const char* what;
        const char* input;
        const char* output;
        bool cannot_read;  // the input, else cannot write the output
    } cases[] = {
        {"the input is missing", "missing.kml", "old.kmz", true},
        {"the input is a folder", "folder", "old.kmz", true},
        {"the output is a folder", "t.kml", "folder", false},
        {"the output's folder is missing", "t.kml", "no such folder/t.kmz", false},
    };
    write_file(path("t.kml"), "<kml/>");
    fs::create_directory(path("folder"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path("old.kmz"), "an older archive");
        const std::string reason = c.cannot_read ? "cannot read '" + path(c.input).u8string() + "'"
                                                 : "cannot write '" + path(c.output).u8string() + "'";
        try {
            kml2kmz(path(c.input), path(c.output));
            ADD_FAILURE() << "no failure";
        } catch (const Failure& e) {
            EXPECT_EQ(std::string(e.what()).rfind(reason, 0), 0u) << e.what();
        }
        EXPECT_EQ(read_file(path("old.kmz")), "an older archive");
        EXPECT_TRUE(fs::is_directory(path("folder")));
        EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"folder", "old.kmz", "t.kml"}));
    }
}

// Files named as a temporary archive might be are the user's: both ways of
// packing leave them as they were, and leave nothing else behind.
TEST_F(Archive, FilesNamedLikeATemporaryStay) {
    const std::string content = placemarks(300 * 1000);
    write_file(path("t.kml"), content);
    const std::vector<std::string> users = {"t.kmz.part", "t.kmz.tmp", "t.kmz.part.XXXXXX"};
    for (const std::string& u : users) write_file(path(u), "precious " + u);
    for (bool alongside : {false, true}) {
        SCOPED_TRACE(alongside ? "deflated alongside" : "deflated when packed");
        fs::remove(path("t.kmz"));
        if (alongside) {
            std::optional<Deflated> deflated = deflate_alongside(content, dir_);
            ASSERT_TRUE(deflated);
            kml2kmz(path("t.kml"), std::move(*deflated), path("t.kmz"));
        } else {
            kml2kmz(path("t.kml"), path("t.kmz"));
        }
        for (const std::string& u : users) EXPECT_EQ(read_file(path(u)), "precious " + u);
        EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"t.kml", "t.kmz", "t.kmz.part", "t.kmz.part.XXXXXX",
                                                             "t.kmz.tmp"}));
        auto m = test::members(path("t.kmz"));
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].content, content);
    }
}

// A read-only file at the archive's name stays as it is, refused as a
// read-only KML is, and no temporary is left.
TEST_F(Archive, AReadOnlyArchiveStays) {
    write_file(path("t.kml"), "<kml/>");
    write_file(path("t.kmz"), "an older archive");
    fs::permissions(path("t.kmz"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (std::FILE* f = std::fopen(path("t.kmz").string().c_str(), "r+b")) {
        std::fclose(f);
        fs::permissions(path("t.kmz"), fs::perms::owner_write, fs::perm_options::add);
        GTEST_SKIP() << "this user may write read-only files (root); the faults test runs it unprivileged";
    }
    try {
        kml2kmz(path("t.kml"), path("t.kmz"));
        ADD_FAILURE() << "no failure";
    } catch (const Failure& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write '" + path("t.kmz").u8string() + "': Permission denied");
    }
    EXPECT_EQ(read_file(path("t.kmz")), "an older archive");
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"t.kml", "t.kmz"}));
    fs::permissions(path("t.kmz"), fs::perms::owner_write, fs::perm_options::add);  // for the clean-up on Windows
}

// A large document takes a while to pack: the window must get its events
// all along, not only before and after.
TEST_F(Archive, PackingPumpsAlongTheWay) {
    const std::string content = placemarks(5 * 1000 * 1000);
    write_file(path("t.kml"), content);
    int pumps = 0;
    kml2kmz(path("t.kml"), path("t.kmz"), [&] { ++pumps; });
    EXPECT_GE(pumps, static_cast<int>(content.size() / (256 * 1024)));
}

}  // namespace
