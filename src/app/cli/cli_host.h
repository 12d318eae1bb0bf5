#pragma once
#include "common/host.h"

namespace plenvix {

// The command-line tool's host: log text to standard output as it is
// written, error reports to standard error, no pauses, a fixed answer to the
// question; the pump stops the command once an interrupt was requested.
class CliHost : public Host {
public:
    explicit CliHost(bool delete_without_fix) : delete_without_fix_(delete_without_fix) {}
    void write(std::string_view text) override;
    void write_error(std::string_view text) override;
    void pump() override;
    bool ask_yes_no(std::string_view, Answer) override { return delete_without_fix_; }
    void sleep_ms(int) override {}

    // Makes all log text reach standard output; false (with errno set) when
    // some of it could not be written there.
    bool log_written();

private:
    bool delete_without_fix_;
    int write_errno_ = 0;  // the reason of the first failed write
};

}  // namespace plenvix
