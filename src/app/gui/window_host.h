#pragma once
// The window as the host of a run or a compression: log text into the log
// control, the event pump, the question, the pauses and the gauge.
#include <memory>

#include <wx/gauge.h>
#include <wx/textctrl.h>

#include "common/host.h"
#include "app/gui/log_view.h"
#include "app/gui/pump_throttle.h"
#include "app/gui/seams.h"
#include "platform/output_capture.h"

namespace plenvix {

// The window's check box for the reading of every talker, which the run's
// messages name too.
inline constexpr const char* all_talkers_label = "Alle Empf\xC3\xA4nger (GN, GL, GA, BD)";
// The window's check box for the detail track's lean from speed and course
// (the views always take theirs from there).
inline constexpr const char* precise_lean_label = "Detailspur: Schr\xC3\xA4glage aus Kurs";

class WindowHost : public Host {
public:
    static constexpr int gauge_range = 1000;

    WindowHost(wxTextCtrl& logger, Dialogs& dialogs) : view_(logger), dialogs_(dialogs) {}

    void set_gauge(wxGauge* gauge) { gauge_ = gauge; }
    // The command that runs stops at its next pump (which throws
    // Interrupted); `go_on` clears that for the next command.
    void stop() { stop_ = true; }
    void go_on() { stop_ = false; }
    // From now on the program's standard output and error show in the log.
    void capture_output() { capture_ = std::make_unique<OutputCapture>(); }

    void write(std::string_view text) override;
    void write_error(std::string_view text) override { write(text); }
    void pump() override;
    bool ask_yes_no(std::string_view message, Answer preset) override;
    // The question of ask_yes_no is open.
    bool asking() const { return asking_; }
    void sleep_ms(int ms) override;
    void progress(std::size_t done, std::size_t total) override;
    SettingNames setting_names() const override;
    bool move_to_trash(const std::filesystem::path& file) override;

    // Moves what the program printed into the log.
    void drain_output();

private:
    void append(std::string_view text);

    LogView view_;
    Dialogs& dialogs_;
    wxGauge* gauge_ = nullptr;
    std::unique_ptr<OutputCapture> capture_;
    PumpThrottle throttle_;
    bool stop_ = false;
    bool asking_ = false;
};

}  // namespace plenvix
