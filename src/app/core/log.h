#pragma once
// The log's spacing rule: items of a statement are separated by one blank,
// and a statement after an open line begins with one, unless the text
// before ended in a line feed or a tab.
#include <initializer_list>
#include <string_view>

#include "common/host.h"

namespace plenvix {

class Log {
public:
    explicit Log(Host& host) : host_(host) {}

    enum class End { line, open };
    void statement(std::initializer_list<std::string_view> items, End end);
    void line(std::initializer_list<std::string_view> items) { statement(items, End::line); }
    void open(std::initializer_list<std::string_view> items) { statement(items, End::open); }
    // Ends an open line, then writes the report on a line of its own.
    void error(std::string_view report);
    // Ends an open line, then writes `text` on a line of its own.
    void apart(std::string_view text);
    // Text that leaves the pending blank alone (the banner).
    void raw(std::string_view text) { host_.write(text); }

    Host& host() { return host_; }

private:
    Host& host_;
    bool pending_blank_ = false;
};

}  // namespace plenvix
