#pragma once
// How far a run is, for a window's gauge, counted in bytes of the logs: each
// step of a file (its fix test, each calculation, its ride report) weighs
// the log's size and one byte more, so that an empty log counts too. Within
// a step, the reading of the log moves it on (Host::reading). As the host
// that the builders are given, it hands everything else on to the run's.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"

namespace plenvix {

class RunProgress final : public Host {
public:
    // `sizes`: each file's size as the run starts (0 where none was found).
    // Shows the empty gauge.
    RunProgress(Host& host, const std::vector<std::uintmax_t>& sizes, std::size_t steps_per_file);

    void step_done();                        // the current file's next step begins
    void file_done(std::size_t files_done);  // the next file begins; steps left out count as done
    // At the end of a command the gauge is full when it ran to its end, and
    // empty when a failure or the user stopped it.
    void finished() { show(total()); }
    void ended_early() { show(0); }

    void write(std::string_view text) override { host_.write(text); }
    void write_error(std::string_view text) override { host_.write_error(text); }
    void pump() override { host_.pump(); }
    bool ask_yes_no(std::string_view message, Answer preset) override { return host_.ask_yes_no(message, preset); }
    void sleep_ms(int ms) override { host_.sleep_ms(ms); }
    void progress(std::size_t done, std::size_t total) override { host_.progress(done, total); }
    void reading(std::uintmax_t read, std::uintmax_t size) override;
    SettingNames setting_names() const override { return host_.setting_names(); }
    bool move_to_trash(const std::filesystem::path& file) override { return host_.move_to_trash(file); }

private:
    std::uintmax_t total() const { return starts_.back(); }
    void show(std::uintmax_t at);

    Host& host_;
    std::vector<std::uintmax_t> starts_;  // where each file begins, and the total
    std::vector<std::uintmax_t> steps_;   // each file's step: its size and one
    std::uintmax_t step_start_ = 0, step_size_ = 1, shown_ = 0;
};

}  // namespace plenvix
