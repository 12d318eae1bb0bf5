/*
 * Builds a private desktop configuration in a scratch folder and points the environment at it, so
 * that xdg-open ends in a script that appends its argument to opened.txt. The constructor writes
 * the script, the desktop entry and the type list before it changes a variable, and the destructor
 * puts the variables back from saved_. The record is read afresh on each call, since other
 * processes write it.
 */
#ifndef _WIN32
#include "support/stand_in_opener.h"

#include <cstdlib>
#include <sstream>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace plenvix::test {

const std::vector<std::string> output_mime_types = {
    "text/xml",        "application/xml",          "application/vnd.google-earth.kml+xml",
    "application/zip", "application/gpx+xml",      "application/vnd.google-earth.kmz",
};

StandInOpener::StandInOpener(const fs::path& dir, const std::vector<std::string>& mime_types, const std::string& says)
    : record_(dir / "opened.txt") {
    const fs::path config = dir / "config", data = dir / "data", none = dir / "none";
    for (const fs::path& d : {config, data / "applications", none}) fs::create_directories(d);
    const fs::path script = dir / "record-open";
    std::string body = "#!/bin/sh\n";
    // The text goes between single quotes in the script, so it must not contain one itself.
    if (!says.empty()) body += "echo '" + says + "'\necho '" + says + "' >&2\n";
    write_file(script, body + "printf '%s\\n' \"$1\" >>'" + record_.string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    write_file(data / "applications" / "plenvix-stand-in.desktop",
               "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" + script.string() + " %f\n");
    std::string list = "[Default Applications]\n";
    for (const std::string& type : mime_types) list += type + "=plenvix-stand-in.desktop\n";
    write_file(config / "mimeapps.list", list);
    write_file(record_, "");

    // Only this configuration counts: no desktop session to ask, no system
    // defaults, no browser to fall back on.
    const std::pair<const char*, std::string> env[] = {
        {"XDG_CONFIG_HOME", config.string()}, {"XDG_DATA_HOME", data.string()},
        {"XDG_CONFIG_DIRS", none.string()},   {"XDG_DATA_DIRS", none.string()},
        {"XDG_CURRENT_DESKTOP", "X-Generic"}, {"BROWSER", (none / "no-browser").string()},
        {"DISPLAY", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":0"},
    };
    for (const auto& [name, value] : env) {
        const char* old = std::getenv(name);
        // The old value is copied before setenv can invalidate the pointer, together with whether
        // it was set at all: an empty variable and a missing one are restored differently.
        saved_.push_back({name, {old != nullptr, old ? old : ""}});
        setenv(name, value.c_str(), 1);
    }
    // These belong to the real desktop session. They are removed rather than emptied, as a check
    // may ask only whether they exist.
    for (const char* name : {"DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY"}) {
        const char* old = std::getenv(name);
        saved_.push_back({name, {old != nullptr, old ? old : ""}});
        unsetenv(name);
    }
}

StandInOpener::~StandInOpener() {
    for (const auto& [name, old] : saved_) {
        if (old.first) {
            setenv(name.c_str(), old.second.c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
}

// Gives one entry per recorded line, so a repeated open shows up as often as it happened.
std::vector<std::string> StandInOpener::opened() const {
    std::vector<std::string> out;
    std::istringstream lines(read_file(record_));
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    return out;
}

void StandInOpener::clear() const { write_file(record_, ""); }

bool StandInOpener::available() { return std::system("command -v xdg-open >/dev/null 2>&1") == 0; }

}  // namespace plenvix::test
#endif
