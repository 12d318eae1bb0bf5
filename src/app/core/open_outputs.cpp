/*
 * Opens the outputs one after another and logs what didn't open, going on to the next; an
 * interrupt is logged and ends the loop.
 */
#include "app/core/open_outputs.h"

#include <filesystem>

#include "app/core/interrupted_line.h"
#include "common/interrupted.h"
#include "common/paths.h"
#include "platform/open_file.h"

namespace fs = std::filesystem;

namespace plenvix {

void open_outputs(const Outputs& outputs, Log& log) {
    Host& host = log.host();
    for (const std::string& output : outputs) {
        OpenResult r{Opened::yes, {}};
        try {
            r = open_with_default_program(fs::u8path(output), [&host] { host.pump(); });
        } catch (const Interrupted& stop) {
            log_interrupted(log, "opening", stop);
            throw;
        }
        if (r.how == Opened::no_program) {
            // The literal is split because \x96 would otherwise take the two f's after it as
            // further hex digits.
            log.line({"Kein Programm zum \xC3\x96" "ffnen von", base_name(output)});
        } else if (r.how == Opened::failed) {
            log.line({"\xC3\x96" "ffnen von", base_name(output), "fehlgeschlagen:", r.why});
        }
    }
}

}  // namespace plenvix
