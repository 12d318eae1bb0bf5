#pragma once
// A real main window per test, with the user's answers scripted through the
// window's seams.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/gui/main_frame.h"
#include "support/test_support.h"

namespace plenvix::test {

struct FakeDialogs : Dialogs {
    struct Opened {
        std::string title, wildcard;
    };
    std::vector<Opened> opened;
    // Answers of the file dialogs in turn; none left means Cancel.
    std::deque<std::optional<std::vector<std::string>>> choices;
    std::function<void()> while_open;  // runs while a file dialog is "open"
    std::vector<std::string> questions;
    std::vector<Answer> presets;  // each question's default button
    std::function<bool(const std::string&)> answer = [](const std::string&) { return false; };
    // The window ended the open question: as a real dialog, it then says No.
    int questions_ended = 0;
    bool asking = false;
    // The question whether to stop, and its answer (Yes, the default).
    std::vector<std::string> stop_questions;
    std::function<bool()> stop_answer = [] { return true; };

    bool ask_yes_no(const std::string& message, Answer preset) override {
        questions.push_back(message);
        presets.push_back(preset);
        asking = true;
        const int ended = questions_ended;
        const bool yes = answer(message);
        asking = false;
        return yes && questions_ended == ended;
    }
    void end_question() override {
        if (asking) ++questions_ended;
    }
    bool ask_to_stop(const std::string& message) override {
        stop_questions.push_back(message);
        return stop_answer();
    }
    // The menus shown, by their items, and the answers in turn (none left:
    // dismissed).
    std::vector<std::vector<std::string>> menus;
    std::deque<std::optional<std::size_t>> picks;
    std::optional<std::size_t> pick(wxWindow&, const std::vector<std::string>& items) override {
        menus.push_back(items);
        if (picks.empty()) return std::nullopt;
        auto p = picks.front();
        picks.pop_front();
        return p;
    }
    std::optional<std::vector<std::string>> open_files(const std::string& title, const std::string& wildcard) override {
        opened.push_back({title, wildcard});
        if (while_open) while_open();
        if (choices.empty()) return std::nullopt;
        auto c = choices.front();
        choices.pop_front();
        return c;
    }
};

struct FakeBrowser : Browser {
    std::vector<std::string> urls;
    void open(const std::string& url) override { urls.push_back(url); }
};

// Lets the toolkit work for `ms` milliseconds.
void settle(int ms = 50);
// Yields until `done` holds or `ms` milliseconds have passed.
bool wait_until(const std::function<bool()>& done, int ms = 3000);

class WindowTest : public ScratchDir {
protected:
    void TearDown() override;
    // Starts the window as the program would with `argv`.
    void start(std::vector<std::string> argv = {"/opt/plenvix/plenvix-converter"}, bool capture = false);

    std::string log_text() const;
    // The log after the banner and its line feed.
    std::string log_after_banner() const;
    // A user's click: the box changes, then its event runs.
    void click(wxCheckBox* box);
    void press(wxButton* button);

    FakeDialogs dialogs;
    FakeBrowser browser;
    std::vector<int> ended;  // statuses the window ended the process with
    MainFrame* frame = nullptr;
    Converter_GUI* panel = nullptr;
    std::size_t banner_size = 0;
};

}  // namespace plenvix::test
