// Starts the toolkit once for the window's tests: a wx assertion fails the
// test instead of opening a dialog, and an event loop is active so that the
// pump and wxUIActionSimulator have something to dispatch with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <filesystem>
#include <memory>

#include "app/gui/toolkit_diagnostics.h"
#include "support/original_streams.h"

namespace {

void fail_on_assert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

// Passes every event on to GoogleTest's own printer with standard output and
// error pointed at the originals, so a failure shows in the test output even
// while a window captures them into its log.
class PrintAside : public ::testing::TestEventListener {
public:
    explicit PrintAside(::testing::TestEventListener* inner) : inner_(inner) {}
    void OnTestProgramStart(const ::testing::UnitTest& u) override { aside([&] { inner_->OnTestProgramStart(u); }); }
    void OnTestIterationStart(const ::testing::UnitTest& u, int i) override {
        aside([&] { inner_->OnTestIterationStart(u, i); });
    }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override {
        aside([&] { inner_->OnEnvironmentsSetUpStart(u); });
    }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override {
        aside([&] { inner_->OnEnvironmentsSetUpEnd(u); });
    }
    void OnTestSuiteStart(const ::testing::TestSuite& s) override { aside([&] { inner_->OnTestSuiteStart(s); }); }
    void OnTestStart(const ::testing::TestInfo& t) override { aside([&] { inner_->OnTestStart(t); }); }
    void OnTestPartResult(const ::testing::TestPartResult& r) override { aside([&] { inner_->OnTestPartResult(r); }); }
    void OnTestEnd(const ::testing::TestInfo& t) override { aside([&] { inner_->OnTestEnd(t); }); }
    void OnTestSuiteEnd(const ::testing::TestSuite& s) override { aside([&] { inner_->OnTestSuiteEnd(s); }); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override {
        aside([&] { inner_->OnEnvironmentsTearDownStart(u); });
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override {
        aside([&] { inner_->OnEnvironmentsTearDownEnd(u); });
    }
    void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override {
        aside([&] { inner_->OnTestIterationEnd(u, i); });
    }
    void OnTestProgramEnd(const ::testing::UnitTest& u) override { aside([&] { inner_->OnTestProgramEnd(u); }); }

private:
    template <typename F>
    void aside(F f) {
        plenvix::test::OriginalStreams originals;
        f();
    }
    std::unique_ptr<::testing::TestEventListener> inner_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    plenvix::send_toolkit_diagnostics_aside();
    plenvix::test::keep_original_streams();
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new PrintAside(listeners.Release(listeners.default_result_printer())));

    // No settings daemon and no accessibility bus on a virtual display.
    setenv("GSETTINGS_BACKEND", "memory", 0);
    setenv("NO_AT_BRIDGE", "1", 0);
    setenv("TZ", "Europe/Vienna", 0);
    tzset();
    // A trash of the tests' own, where the window's deleted logs land (GIO
    // reads the variable once, so it is set before the toolkit starts).
    char data_home[] = "/tmp/plenvix-gui-data-XXXXXX";
    if (!mkdtemp(data_home)) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_DATA_HOME", data_home, 1);

    wxSetAssertHandler(fail_on_assert);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    int status;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        status = RUN_ALL_TESTS();
    }
    wxEntryCleanup();
    std::error_code ec;
    std::filesystem::remove_all(data_home, ec);
    return status;
}
