#include "app/core/run_progress.h"

#include <algorithm>

namespace plenvix {

RunProgress::RunProgress(Host& host, const std::vector<std::uintmax_t>& sizes, std::size_t steps_per_file)
    : host_(host), starts_(1, 0) {
    for (std::uintmax_t size : sizes) {
        steps_.push_back(size + 1);
        starts_.push_back(starts_.back() + steps_per_file * steps_.back());
    }
    file_done(0);
}

void RunProgress::step_done() {
    step_start_ += step_size_;
    show(step_start_);
}

void RunProgress::file_done(std::size_t files_done) {
    const std::size_t k = std::min(files_done, steps_.size());
    step_start_ = starts_[k];
    step_size_ = k < steps_.size() ? steps_[k] : 1;
    show(step_start_);
}

void RunProgress::reading(std::uintmax_t read, std::uintmax_t size) {
    // Within the step, and never back: a builder that reads the log twice
    // holds the gauge at the step's end the second time.
    const std::uintmax_t at = step_start_ + std::min(read, step_size_ - 1);
    if (at > shown_) show(at);
    host_.reading(read, size);
}

void RunProgress::show(std::uintmax_t at) {
    shown_ = at;
    host_.progress(static_cast<std::size_t>(at), static_cast<std::size_t>(total()));
}

}  // namespace plenvix
