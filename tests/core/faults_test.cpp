// plenvix-cli meeting real faults of the file system: a disk that fills while
// a document or an archive is written, an input that is gone or unreadable, a
// folder closed for writing, an output name taken by a directory. Each fault
// ends the command with one clear report; every input and every finished
// output stays as it was, and no partial archive is left. An interrupt
// (Ctrl-C, a hang-up, a kill) stops the command too, and leaves not even an
// unfinished document.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <chrono>
#include <thread>

#ifndef _WIN32
#include <signal.h>
#endif

#include "support/child_process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;
using test::read_file;
using test::write_file;
namespace child = test::child;

namespace {

// Everything below `dir`: a file's bytes, "/" for a folder.
using Tree = std::map<std::string, std::string>;
Tree tree(const fs::path& dir) {
    Tree t;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        t[fs::relative(e.path(), dir).generic_string()] = e.is_directory() ? "/" : read_file(e.path());
    }
    return t;
}

// The one member of a complete archive; empty for anything else.
std::string member(const fs::path& archive) {
    auto m = test::members(archive);
    return m.size() == 1 ? m[0].content : "";
}

std::string replaced(std::string s, const std::string& what, const std::string& by) {
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + by.size())) s.replace(p, what.size(), by);
    return s;
}

// What is left of b.log's output after the fault.
enum class Left { nothing, unfinished, whole_kml };

// Write permission gone for everyone.
void close_for_writing(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// A fault: a read-only file of the user's at the output's name `name`.
std::function<void(const fs::path&)> read_only_at(const std::string& name) {
    return [name](const fs::path& d) {
        write_file(d / name, "the user's " + name);
        close_for_writing(d / name);
    };
}

class Faults : public test::ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        if (!child::available) GTEST_SKIP() << "these faults need POSIX child processes";
        fs::permissions(dir_, fs::perms::all);
        run_ = path("run");
        ref_ = path("ref");
        fresh();
    }
    void TearDown() override {
        disk_.reset();
        open_all();
        ScratchDir::TearDown();
    }
    // Empty folders run/, ref/ and run/`b_folder` (returned, where b's input
    // goes); those in run/ open to all, for an unprivileged child.
    fs::path fresh(const std::string& b_folder = "") {
        open_all();
        for (const fs::path& d : {run_, ref_}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        fs::create_directories(run_ / b_folder);
        for (const fs::path& d : {run_, run_ / b_folder}) fs::permissions(d, fs::perms::all);
        return run_ / b_folder;
    }
    void open_all() {
        if (!fs::exists(dir_)) return;
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            if (e.is_directory()) fs::permissions(e.path(), fs::perms::all);
        }
    }

    // a.log and c.log in the run's folder, b.log (the one that meets the
    // fault) in `b_dir`; the same logs converted undisturbed in ref/.
    void write_logs(const fs::path& b_dir, int b_fixes, const std::vector<std::string>& flags) {
        for (const fs::path& d : {run_, ref_}) {
            write_file(d / "a.log", test::nmea_log(30));
            write_file(d / "c.log", test::nmea_log(30));
        }
        write_file(b_dir / "b.log", test::nmea_log(b_fixes));
        write_file(ref_ / "b.log", test::nmea_log(b_fixes));
        std::vector<std::string> args = flags;
        args.insert(args.end(), {"a.log", "b.log", "c.log"});
        auto r = test::run_cli(args, ref_);
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // The finished document of a reference output, packed or not.
    std::string reference(const std::string& name) const {
        if (fs::exists(ref_ / name)) return read_file(ref_ / name);
        return member(fs::path(ref_ / name).replace_extension(".kmz"));
    }

    // Runs a, b and c with `flags` under `c` and checks what a fault in b.log
    // must give: the report, a finished, b as `left`, c untouched, nothing else.
    void expect_fault(const std::vector<std::string>& flags, const std::string& suffix, const fs::path& b_dir,
                      const child::Conditions& c, const std::string& report, Left left, bool b_started = true) {
        std::vector<std::string> args = flags;
        args.insert(args.end(), {"a.log", fs::relative(b_dir / "b.log", run_).string(), "c.log"});
        const Tree before = tree(run_);
        auto r = child::run_cli(args, run_, c);

        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(r.err, "Error: " + report + "\n");
        std::string out = "choosen Files:\n\n  a.log\n  b.log\n  c.log\n\n\n"
                          "\n     File: a.log \n  working:  ... please wait ...  - beendet\n"
                          "   Output: a" + suffix + "\n";
        if (b_started) out += "\n     File: b.log \n  working:  ... please wait ...\n";
        EXPECT_EQ(r.out, out);  // no " - beendet" for b.log, and the run ends there

        Tree after = tree(run_);
        Tree expected = before;
        expected["a" + suffix] = reference("a" + suffix);
        const std::string b_out = fs::relative(b_dir / ("b" + suffix), run_).generic_string();
        if (left != Left::nothing) {
            const std::string whole = reference("b" + suffix);
            const std::string got = after[b_out];
            after.erase(b_out);
            if (left == Left::whole_kml) {
                EXPECT_EQ(got, whole) << "the KML must stay whole while it has no archive";
            } else {
                EXPECT_GT(got.size(), 0u);
                EXPECT_LT(got.size(), whole.size());
                EXPECT_EQ(got, whole.substr(0, got.size())) << "the unfinished document is what was written";
            }
        }
        EXPECT_EQ(after, expected) << "inputs changed, a finished output damaged, or something left behind";
    }

    fs::path run_, ref_;
    std::unique_ptr<child::SmallDisk> disk_;
};

TEST_F(Faults, EachFaultInARunEndsItAndKeepsWhatIsDone) {
    const std::vector<std::string> speed = {"--speed"}, gpx = {"--gpx"}, details = {"--details", "Speed_Speed"};
    struct Case {
        const char* what;
        std::vector<std::string> flags;
        std::string suffix;
        int b_fixes;
        const char* b_folder;
        std::function<void(const fs::path& b_dir)> fault;
        child::Conditions conditions;
        const char* report;  // {run}: the run's folder
        Left left;
        bool b_started = true;
    };
    child::Conditions full_at_32k;
    full_at_32k.file_size_limit = 32 * 1024;
    child::Conditions unprivileged;
    unprivileged.unprivileged = true;
    auto none = [](const fs::path&) {};
    const Case cases[] = {
        {"the disk fills while the KML is written", speed, "_Speed.kml", 2000, "", none, full_at_32k,
         "cannot write 'b_Speed.kml': File too large", Left::unfinished},
        {"the disk fills while the GPX is written", gpx, ".gpx", 2000, "", none, full_at_32k,
         "cannot write 'b.gpx': File too large", Left::unfinished},
        {"b.log is unreadable", speed, "_Speed.kml", 30, "",
         [](const fs::path& d) { fs::permissions(d / "b.log", fs::perms::none); }, unprivileged,
         "cannot read 'b.log': Permission denied", Left::nothing},
        {"b.log's folder is closed for writing", speed, "_Speed.kml", 30, "b",
         close_for_writing, unprivileged, "cannot write 'b_Speed.kml': Permission denied", Left::nothing},
        {"b.log is gone when the run starts", speed, "_Speed.kml", 30, "",
         [](const fs::path& d) { fs::remove(d / "b.log"); }, {}, "cannot read 'b.log': No such file or directory",
         Left::nothing},
        {"b.log's folder is gone when the run starts", speed, "_Speed.kml", 30, "b-gone",
         [](const fs::path& d) { fs::remove_all(d); }, {},
         "cannot read '{run}/b-gone/b.log': No such file or directory", Left::nothing, false},
        {"the KML's name is taken by a directory", speed, "_Speed.kml", 30, "",
         [](const fs::path& d) { fs::create_directory(d / "b_Speed.kml"); }, {},
         "cannot write 'b_Speed.kml': it is a directory", Left::nothing},
        {"the KMZ's name is taken by a directory", details, "_Details_Sp_Sp.kml", 1000, "",
         [](const fs::path& d) { fs::create_directory(d / "b_Details_Sp_Sp.kmz"); }, {},
         "cannot write 'b_Details_Sp_Sp.kmz': it is a directory", Left::whole_kml},
        {"the KML's name is taken by a read-only file", speed, "_Speed.kml", 30, "", read_only_at("b_Speed.kml"),
         unprivileged, "cannot write 'b_Speed.kml': Permission denied", Left::nothing},
        {"the GPX's name is taken by a read-only file", gpx, ".gpx", 30, "", read_only_at("b.gpx"), unprivileged,
         "cannot write 'b.gpx': Permission denied", Left::nothing},
        {"the KMZ's name is taken by a read-only file", details, "_Details_Sp_Sp.kml", 1000, "",
         read_only_at("b_Details_Sp_Sp.kmz"), unprivileged, "cannot write 'b_Details_Sp_Sp.kmz': Permission denied",
         Left::whole_kml},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path b_dir = fresh(c.b_folder);
        write_logs(b_dir, c.b_fixes, c.flags);
        c.fault(b_dir);
        expect_fault(c.flags, c.suffix, b_dir, c.conditions, replaced(c.report, "{run}", run_.string()), c.left,
                     c.b_started);
    }
}

TEST_F(Faults, TheDiskFillsWhileTheKmzIsPacked) {
    const std::vector<std::string> details = {"--details", "Speed_Speed"};
    ASSERT_NO_FATAL_FAILURE(write_logs(ref_, 1000, details));
    const std::string log = read_file(ref_ / "b.log");
    const std::string kml = reference("b_Details_Sp_Sp.kml");
    ASSERT_GT(kml.size(), 501u * 1024);
    // Room for b.log, its whole KML and one page more: not for the archive.
    const auto page = child::page_size();
    ASSERT_GT(fs::file_size(ref_ / "b_Details_Sp_Sp.kmz"), 2 * page);
    const fs::path b_dir = run_ / "b-disk";
    fs::create_directories(b_dir);
    disk_ = std::make_unique<child::SmallDisk>(b_dir, (log.size() / page + kml.size() / page + 3) * page);
    if (!disk_->mounted()) {
        GTEST_SKIP() << "no small file system can be mounted here (" << disk_->why_not()
                     << "); a full disk under an archive is still met by the compression tool under a file-size "
                        "limit, and a run's failed archive by the KMZ name taken by a directory";
    }
    write_file(b_dir / "b.log", log);
    expect_fault(details, "_Details_Sp_Sp.kml", b_dir, {}, "cannot write 'b_Details_Sp_Sp.kmz': No space left on device",
                 Left::whole_kml);
}

TEST_F(Faults, EachFaultInACompressionEndsItAndKeepsWhatIsDone) {
    // A large document that deflate cannot shrink: its archive outgrows the limit.
    std::string noise(300 * 1024, '\0');
    std::mt19937 random(7);
    for (char& ch : noise) ch = static_cast<char>(random());
    child::Conditions full_at_64k;
    full_at_64k.file_size_limit = 64 * 1024;
    child::Conditions unprivileged;
    unprivileged.unprivileged = true;
    struct Case {
        const char* what;
        const char* b_folder;
        std::function<void(const fs::path& b_dir)> fault;
        child::Conditions conditions;
        const char* report;
    } cases[] = {
        {"the disk fills while the KMZ is packed", "", [](const fs::path&) {}, full_at_64k,
         "cannot write 'b.kmz': File too large"},
        {"b.kml is unreadable", "", [](const fs::path& d) { fs::permissions(d / "b.kml", fs::perms::none); },
         unprivileged, "cannot read 'b.kml': Permission denied"},
        {"b.kml's folder is closed for writing", "b", close_for_writing, unprivileged, "cannot write 'b.kmz': Permission denied"},
        {"the KMZ's name is taken by a directory", "",
         [](const fs::path& d) { fs::create_directory(d / "b.kmz"); }, {}, "cannot write 'b.kmz': it is a directory"},
        {"the KMZ's name is taken by a read-only file", "", read_only_at("b.kmz"), unprivileged,
         "cannot write 'b.kmz': Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path b_dir = fresh(c.b_folder);
        write_file(run_ / "a.kml", "<kml/>\n");
        write_file(b_dir / "b.kml", noise);
        write_file(run_ / "c.bin", "c\n");
        c.fault(b_dir);
        const Tree before = tree(run_);
        auto r = child::run_cli({"--zip", "a.kml", fs::relative(b_dir / "b.kml", run_).string(), "c.bin"}, run_,
                                c.conditions);

        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("Error: ") + c.report + "\n");
        EXPECT_EQ(r.out, "\n\n Komprimiere Files:\n\nFile:  a.kml  - fertig\nFile:  b.kml\n");
        Tree after = tree(run_);
        EXPECT_EQ(member(run_ / "a.kmz"), "<kml/>\n");  // packed whole, so its KML could go
        Tree expected = before;
        expected.erase("a.kml");
        expected["a.kmz"] = after["a.kmz"];
        EXPECT_EQ(after, expected) << "b.kml changed, an archive left half-written, or c.bin handled";
    }
}

TEST_F(Faults, ALogThatCannotBeWrittenFailsTheCommand) {
    write_file(run_ / "a.log", test::nmea_log(30));
    write_file(ref_ / "a.log", test::nmea_log(30));
    ASSERT_EQ(test::run_cli({"--speed", "a.log"}, ref_).status, 0);
    child::Conditions c;
    c.log_to_full_device = true;
    auto r = child::run_cli({"--speed", "a.log"}, run_, c);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: cannot write the log to standard output: No space left on device\n");
    EXPECT_EQ(read_file(run_ / "a_Speed.kml"), read_file(ref_ / "a_Speed.kml"));
}


#ifndef _WIN32  // signals of POSIX; Windows' console events come the same way, through the same flag

// How `got` differs from `want`, by name and size: documents of megabytes
// are too large to show.
std::string differences(const Tree& got, const Tree& want) {
    std::string d;
    for (const auto& [name, bytes] : got) {
        auto w = want.find(name);
        if (w == want.end()) {
            d += "left behind: " + name + " (" + std::to_string(bytes.size()) + " bytes)\n";
        } else if (w->second != bytes) {
            d += "changed: " + name + " (" + std::to_string(bytes.size()) + " bytes, not " +
                 std::to_string(w->second.size()) + ")\n";
        }
    }
    for (const auto& [name, bytes] : want) {
        if (!got.count(name)) d += "missing: " + name + "\n";
    }
    return d;
}

// Lets `cli` run in short steps until `reached` holds while it stands
// still (and stays held then); false when it ended first.
bool step_until(child::Running& cli, const std::function<bool()>& reached) {
    for (;;) {
        cli.let_go();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        cli.hold();
        if (!cli.alive()) return false;
        if (reached()) return true;
    }
}

// The size of what stands at `file` (0 when nothing does).
std::uintmax_t size_of(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t n = fs::file_size(file, ec);
    return ec ? 0 : n;
}

// The size of the archive libzip is writing for `archive` (its temporary
// beside our own, NAME.XXXXXX.part.YYYYYY), 0 when there is none.
std::uintmax_t archive_being_written(const fs::path& archive) {
    const std::string stem = archive.filename().string() + ".";
    for (const auto& e : fs::directory_iterator(archive.parent_path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind(stem, 0) == 0 && name.find(".part.") != std::string::npos) return size_of(e.path());
    }
    return 0;
}

// What an interrupt meets: a document being written, or an archive being
// packed from a KML that is complete.
enum class During { document, packing };

TEST_F(Faults, AnInterruptStopsTheRunAndLeavesNoUnfinishedOutput) {
    const std::vector<std::string> details = {"--details", "Speed_Speed"};
    struct Case {
        const char* what;
        int sig;
        std::vector<std::string> flags;
        std::string suffix;
        During during;
        const char* left;  // the last log line's end
    } cases[] = {
        {"Ctrl-C while the detail track is written", SIGINT, details, "_Details_Sp_Sp.kml", During::document,
         "unfinished b_Details_Sp_Sp.kml removed"},
        {"a kill while the speed curtain is written", SIGTERM, {"--speed"}, "_Speed.kml", During::document,
         "unfinished b_Speed.kml removed"},
        {"a hang-up while the GPX is written", SIGHUP, {"--gpx"}, ".gpx", During::document, "unfinished b.gpx removed"},
        {"Ctrl-C while the size rule packs the KML", SIGINT, details, "_Details_Sp_Sp.kml", During::packing,
         "b_Details_Sp_Sp.kml kept, b_Details_Sp_Sp.kmz not written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool reached = false;
        // A step may overshoot the moment looked for: then the run is
        // started afresh (a later check would show a wrong outcome).
        for (int attempt = 0; attempt < 5 && !reached; ++attempt) {
            fresh();
            ASSERT_NO_FATAL_FAILURE(write_logs(run_, 60000, c.flags));
            const fs::path b_doc = run_ / ("b" + c.suffix);
            const fs::path b_kmz = fs::path(b_doc).replace_extension(".kmz");
            // An earlier run's archive of b.log: complete, so it stays.
            if (b_doc.extension() == ".kml") write_file(b_kmz, "an earlier archive");
            const std::string whole = reference("b" + c.suffix);
            const std::uintmax_t whole_kmz = size_of(fs::path(ref_ / ("b" + c.suffix)).replace_extension(".kmz"));
            ASSERT_GT(whole.size(), 1u << 20) << "too small a document to meet it unfinished";
            const Tree before = tree(run_);

            std::vector<std::string> args = c.flags;
            args.insert(args.end(), {"a.log", "b.log", "c.log"});
            child::Running cli(args, run_);
            ASSERT_TRUE(cli.started());
            // Far from its end, so that the next safe point is still in it.
            reached = step_until(cli, [&] {
                if (c.during == During::document) return size_of(b_doc) > 0 && size_of(b_doc) < whole.size() / 2;
                const std::uintmax_t packed = archive_being_written(b_kmz);
                return packed > 0 && packed < whole_kmz / 2;
            });
            if (!reached) continue;
            cli.signal(c.sig);
            cli.let_go();
            cli.signal(SIGINT);  // a second one, while the first is being handled, changes nothing
            const test::CliResult r = cli.finish();

            EXPECT_EQ(r.status, 130) << r.out << r.err;
            EXPECT_EQ(r.err, "");
            const std::string a_out = "a" + c.suffix;
            EXPECT_EQ(r.out, "choosen Files:\n\n  a.log\n  b.log\n  c.log\n\n\n"
                             "\n     File: a.log \n  working:  ... please wait ...  - beendet\n"
                             "   Output: " + a_out + "\n"
                             "\n     File: b.log \n  working:  ... please wait ...\n"
                             "----- interrupted: run stopped, " + std::string(c.left) + "\n");
            Tree expected = before;
            expected[a_out] = reference(a_out);
            if (c.during == During::packing) expected[b_doc.filename().string()] = whole;
            EXPECT_EQ(differences(tree(run_), expected), "");
        }
        EXPECT_TRUE(reached) << "the run never stood where the interrupt must meet it";
    }
}

TEST_F(Faults, AnInterruptStopsTheCompressionAndLeavesNoTemporary) {
    write_logs(ref_, 60000, {"--details", "Speed_Speed"});
    const std::string kml = reference("b_Details_Sp_Sp.kml");
    ASSERT_NO_FATAL_FAILURE(test::run_cli({"--zip", "b_Details_Sp_Sp.kml"}, ref_));  // packed from the file
    const std::uintmax_t whole_kmz = size_of(ref_ / "b_Details_Sp_Sp.kmz");
    ASSERT_GT(whole_kmz, 1u << 20);
    bool reached = false;
    for (int attempt = 0; attempt < 5 && !reached; ++attempt) {
        fresh();
        write_file(run_ / "a.kml", "<kml/>\n");
        write_file(run_ / "b.kml", kml);
        write_file(run_ / "c.bin", "c\n");
        const Tree before = tree(run_);
        child::Running cli({"--zip", "a.kml", "b.kml", "c.bin"}, run_);
        ASSERT_TRUE(cli.started());
        reached = step_until(cli, [&] {
            const std::uintmax_t packed = archive_being_written(run_ / "b.kmz");
            return packed > 0 && packed < whole_kmz / 2;
        });
        if (!reached) continue;
        cli.signal(SIGTERM);
        cli.let_go();
        const test::CliResult r = cli.finish();

        EXPECT_EQ(r.status, 130) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "\n\n Komprimiere Files:\n\nFile:  a.kml  - fertig\nFile:  b.kml\n"
                         "----- interrupted: compression stopped, b.kmz not written\n");
        Tree after = tree(run_);
        EXPECT_EQ(member(run_ / "a.kmz"), "<kml/>\n");  // complete before: it stays, its KML gone
        Tree expected = before;
        expected.erase("a.kml");
        expected["a.kmz"] = after["a.kmz"];
        EXPECT_EQ(differences(after, expected), "");
    }
    EXPECT_TRUE(reached) << "the compression never stood while packing b.kml";
}

TEST_F(Faults, TheLogReachesAPipeWhileTheRunGoesOn) {
    write_logs(run_, 60000, {"--speed"});
    const std::string whole = reference("b_Speed.kml");
    child::Running cli({"--speed", "a.log", "b.log", "c.log"}, run_);
    ASSERT_TRUE(cli.started());
    ASSERT_TRUE(step_until(cli, [&] {
        const std::uintmax_t n = size_of(run_ / "b_Speed.kml");
        return n > 0 && n < whole.size() / 2;
    }));
    EXPECT_EQ(cli.out(), "choosen Files:\n\n  a.log\n  b.log\n  c.log\n\n\n"
                         "\n     File: a.log \n  working:  ... please wait ...  - beendet\n"
                         "   Output: a_Speed.kml\n"
                         "\n     File: b.log \n  working:  ... please wait ...")
        << "the log must be through as far as the run is";
    const test::CliResult r = cli.finish();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, test::run_cli({"--speed", "a.log", "b.log", "c.log"}, ref_).out);
}

#endif

}  // namespace
