#include "app/gui/single_instance.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cctype>
#include <cstdlib>
#include <thread>

#include "app/gui/main_frame.h"
#include "app/gui/wx_dialogs.h"
#include "platform/window_handoff.h"

#ifndef __WXMSW__
#include <wx/ipc.h>
#endif

namespace plenvix {

namespace {

// Starts this close together are one choice of several logs.
constexpr auto kTogether = std::chrono::milliseconds(1500);
// How long the files of a start wait for more, and between looks at a
// command that runs (they are listed after it).
constexpr int kWaitMs = 300;

// Paths as one message, each after a NUL, which can be in no path (and so
// a start without files sends one NUL, not an empty message).
std::string joined(const std::vector<std::string>& paths) {
    std::string out(1, '\0');
    for (const std::string& p : paths) out += p + '\0';
    return out;
}

std::vector<std::string> split(const std::string& message) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < message.size();) {
        std::size_t end = message.find('\0', at);
        if (end == std::string::npos) end = message.size();
        if (end > at) out.push_back(message.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

#ifndef __WXMSW__
std::string file_name_part(std::string s) {
    for (char& c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    }
    return s;
}

// The lock and the socket: a folder of the user's own where the system
// gives one.
wxString runtime_folder() {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    return run && *run ? wxString::FromUTF8(run) : wxFileName::GetTempDir();
}

wxString socket_path(const std::string& name) {
    return runtime_folder() + wxFILE_SEP_PATH + wxString::FromUTF8(name) + ".socket";
}

const char kTopic[] = "files";

class FilesConnection : public wxConnection {
public:
    explicit FilesConnection(std::function<void(std::string)> take) : take_(std::move(take)) {}
    bool OnExecute(const wxString&, const void* data, size_t size, wxIPCFormat) override {
        take_(std::string(static_cast<const char*>(data), size));
        return true;
    }
    bool OnDisconnect() override {
        delete this;
        return true;
    }

private:
    std::function<void(std::string)> take_;
};
#endif

}  // namespace

#ifdef __WXMSW__
class FilesServer {};
#else
class FilesServer : public wxServer {
public:
    explicit FilesServer(std::function<void(std::string)> take) : take_(std::move(take)) {}
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override {
        return topic == kTopic ? new FilesConnection(take_) : nullptr;
    }

private:
    std::function<void(std::string)> take_;
};
#endif

std::string instance_name() {
#ifdef __WXMSW__
    // A mutex's plain name is one of the user's session already.
    return "PlenvixConverter";
#else
    std::string name = "PlenvixConverter-" + file_name_part(wxGetUserId().utf8_string());
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) display = std::getenv("WAYLAND_DISPLAY");
    if (display) name += "-" + file_name_part(display);
    return name;
#endif
}

SingleInstance::SingleInstance(const std::string& name) : name_(name) {
#ifdef __WXMSW__
    checker_.Create(wxString::FromUTF8(name_));
#else
    checker_.Create(wxString::FromUTF8(name_) + ".lock", runtime_folder());
#endif
    timer_.Bind(wxEVT_TIMER, &SingleInstance::list_when_idle, this);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handed_over(const std::vector<std::string>& paths) {
    if (!checker_.IsAnotherRunning()) return false;
    const std::string message = joined(paths);
    // The running window may be starting still, its receiver not yet there.
    for (int attempt = 0; attempt < 25; ++attempt) {
#ifdef __WXMSW__
        if (hand_to_running_window(message)) return true;
#else
        wxClient client;
        if (wxConnectionBase* c = client.MakeConnection("localhost", socket_path(name_), kTopic)) {
            bool taken = c->Execute(message.data(), message.size(), wxIPC_PRIVATE);
            c->Disconnect();
            delete c;
            if (taken) return true;
        }
#endif
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

void SingleInstance::serve(MainFrame* frame) {
    frame_ = frame;
    listed_at_ = std::chrono::steady_clock::now();
    auto take = [this](std::string message) {
        // Out of the channel's handler first: listing writes to the log.
        frame_->CallAfter([this, paths = split(message)] { this->take(paths); });
    };
#ifdef __WXMSW__
    receive_handed_messages(take);
#else
    server_ = std::make_unique<FilesServer>(take);
    if (!server_->Create(socket_path(name_))) server_.reset();
#endif
}

void SingleInstance::take(std::vector<std::string> paths) {
    if (frame_->IsIconized()) frame_->Iconize(false);
    frame_->Raise();
    if (paths.empty()) return;  // a start without files only looks for the window
    if (waiting_.empty() && std::chrono::steady_clock::now() - listed_at_ < kTogether) waiting_ = frame_->panel->files();
    waiting_.insert(waiting_.end(), paths.begin(), paths.end());
    timer_.StartOnce(kWaitMs);
}

void SingleInstance::list_when_idle(wxTimerEvent&) {
    // A command that runs keeps its list; the new one follows it.
    if (!frame_->panel->adopt_files(waiting_)) {
        timer_.StartOnce(kWaitMs);
        return;
    }
    waiting_.clear();
    listed_at_ = std::chrono::steady_clock::now();
}

}  // namespace plenvix
