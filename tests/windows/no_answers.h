#pragma once
// The window's seams for the probes that only look at it: no question is
// answered Yes, no file dialog chosen, no browser opened.
#include <optional>
#include <string>
#include <vector>

#include "app/gui/seams.h"

namespace plenvix::probe {

struct NoDialogs : Dialogs {
    bool ask_yes_no(const std::string&, Answer) override { return false; }
    void end_question() override {}
    bool ask_to_stop(const std::string&) override { return true; }
    std::optional<std::vector<std::string>> open_files(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::size_t> pick(wxWindow&, const std::vector<std::string>&) override { return std::nullopt; }
};

struct NoBrowser : Browser {
    void open(const std::string&) override {}
};

}  // namespace plenvix::probe
