#pragma once
// One window per user session. A second start (a second log opened by
// double-click) hands its files to the window that runs, which lists them
// as a drop would and comes to the front; the second start then ends.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/defs.h>
#include <wx/snglinst.h>
#include <wx/timer.h>

namespace plenvix {

class MainFrame;

// The lock's name: per user, and on X11 or Wayland per display, so that a
// second session (a virtual display of its own) has its own window. On
// Windows it is the name of the mutex that the setup looks for.
std::string instance_name();

class SingleInstance {
public:
    explicit SingleInstance(const std::string& name = instance_name());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Another window of this session runs and took `paths` (full paths).
    // False when none runs, or it did not answer within a few seconds: then
    // this start opens its own window.
    bool handed_over(const std::vector<std::string>& paths);

    // From now on the files of later starts go to `frame`, listed once no
    // command runs. Starts within a moment of a listing (the shell opens
    // several chosen logs as one start each) add to that list.
    void serve(MainFrame* frame);

private:
    void take(std::vector<std::string> paths);
    void list_when_idle(wxTimerEvent&);

    std::string name_;
    wxSingleInstanceChecker checker_;
    std::unique_ptr<class FilesServer> server_;
    MainFrame* frame_ = nullptr;
    std::vector<std::string> waiting_;
    std::chrono::steady_clock::time_point listed_at_;
    wxTimer timer_;
};

}  // namespace plenvix
