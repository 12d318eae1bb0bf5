#include "app/gui/window_host.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>

#include "app/core/run.h"
#include "app/gui/wx_dialogs.h"
#include "common/interrupted.h"
#include "platform/trash/trash.h"

namespace plenvix {

void WindowHost::append(std::string_view text) {
    if (!text.empty()) view_.append(to_wx(std::string(text)));
}

void WindowHost::drain_output() {
    if (capture_) append(capture_->take());
}

void WindowHost::write(std::string_view text) {
    drain_output();  // what was printed before comes first
    append(text);
}

void WindowHost::pump() {
    if (stop_) throw Interrupted{};
    if (!throttle_.due(PumpThrottle::Clock::now())) return;
    drain_output();
    if (wxTheApp) wxTheApp->Yield(true);
    if (stop_) throw Interrupted{};  // the window was closed meanwhile
}

bool WindowHost::ask_yes_no(std::string_view message, Answer preset) {
    asking_ = true;
    struct Asked {
        bool& asking;
        ~Asked() { asking = false; }
    } asked{asking_};
    return dialogs_.ask_yes_no(std::string(message), preset);
}

bool WindowHost::move_to_trash(const std::filesystem::path& file) {
    return plenvix::move_to_trash(file) == Trashed::yes;
}

void WindowHost::sleep_ms(int ms) {
    // Sleep in short slices so that the window stays live during the pause.
    using namespace std::chrono;
    auto end = steady_clock::now() + milliseconds(ms);
    for (auto now = steady_clock::now(); now < end; now = steady_clock::now()) {
        if (wxTheApp) wxTheApp->Yield(true);
        auto left = duration_cast<milliseconds>(end - now).count();
        wxMilliSleep(static_cast<unsigned long>(std::clamp<long long>(left, 1, 10)));
    }
}

void WindowHost::progress(std::size_t done, std::size_t total) {
    if (!gauge_) return;
    // A fixed range: a command counts in bytes, more than an int holds, and
    // finer steps than this would not show.
    const int value = total == 0 ? 0 : static_cast<int>(static_cast<double>(std::min(done, total)) / total * gauge_range);
    if (gauge_->GetRange() != gauge_range) gauge_->SetRange(gauge_range);
    if (gauge_->GetValue() != value) gauge_->SetValue(value);
}

SettingNames WindowHost::setting_names() const {
    // Without the talkers in brackets: the box's name, as the user finds it.
    const auto quoted = [](const std::string& label) { return "\"" + label.substr(0, label.find(" (")) + "\""; };
    SettingNames names;
    names.all_talkers = quoted(all_talkers_label);
    names.precise_lean = quoted(precise_lean_label);
    return names;
}

}  // namespace plenvix
