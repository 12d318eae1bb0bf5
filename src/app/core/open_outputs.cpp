#include "app/core/open_outputs.h"

#include <filesystem>

#include "common/paths.h"
#include "platform/open_file.h"

namespace fs = std::filesystem;

namespace plenvix {

void open_outputs(const Outputs& outputs, Log& log) {
    Host& host = log.host();
    for (const std::string& output : outputs) {
        const OpenResult r = open_with_default_program(fs::u8path(output), [&host] { host.pump(); });
        if (r.how == Opened::no_program) {
            log.line({"Kein Programm zum \xC3\x96" "ffnen von", base_name(output)});
        } else if (r.how == Opened::failed) {
            log.line({"\xC3\x96" "ffnen von", base_name(output), "fehlgeschlagen:", r.why});
        }
    }
}

}  // namespace plenvix
