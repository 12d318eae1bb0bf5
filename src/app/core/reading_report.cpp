/*
 * Puts the counts of the reading and of the course lean into one line of text each. append_used
 * serves GGA and RMC alike, told by a member pointer which of a talker's counts to add. The parts
 * on kinds read unchecked and on fixes turned by their positions are left out at a count of zero.
 */
#include "app/core/reading_report.h"

#include "nmea/time_texts.h"

namespace plenvix {
namespace {

// "GGA 600 GN + 55 GP", "GGA 0" when none was used.
void append_used(std::string& out, const char* kind, const ReadingReport& r, long long ReadingReport::Talker::*count) {
    out += kind;
    bool any = false;
    for (const auto& t : r.talkers) {
        if (t.*count == 0) continue;
        out += any ? " + " : " ";
        out += std::to_string(t.*count);
        out += ' ';
        // Appended by its length, so the name needs no terminating null.
        out.append(t.name.data(), t.name.size());
        any = true;
    }
    if (!any) out += " 0";
}

}  // namespace

std::string reading_report_text(const ReadingReport& r) {
    std::string out = std::to_string(r.lines) + " lines, ";
    append_used(out, "GGA", r, &ReadingReport::Talker::gga);
    out += ", ";
    append_used(out, "RMC", r, &ReadingReport::Talker::rmc);
    out += ", " + std::to_string(r.bad_checksum) + " bad checksum, ";
    const char* const kinds[] = {"GGA", "RMC"};
    for (int k = 0; k < 2; ++k) {
        // Index 0 of `unchecked` is GGA and 1 is RMC, the order of `kinds`.
        if (r.unchecked[k] == 0) continue;
        out += std::string("every ") + kinds[k] + " checksum wrong: " + std::to_string(r.unchecked[k]) +
               " read unchecked, ";
    }
    out += std::to_string(r.duplicates) + " duplicate, ";
    // An empty first time stands for a log without times, and last_time isn't looked at then.
    if (r.first_time.empty()) {
        out += "no UTC time";
    } else {
        out += "UTC " + time_text(r.first_time, 2) + " - " + time_text(r.last_time, 2);
    }
    return out;
}

std::string lean_report_text(const LeanCount& c) {
    std::string out = "from speed and course at " + std::to_string(c.fixes) + (c.fixes == 1 ? " fix" : " fixes");
    if (c.from_positions > 0) {
        out += ", " + std::to_string(c.from_positions) + " of them without a course: turned by their positions";
    }
    return out;
}

}  // namespace plenvix
