#pragma once
// What a command (a run or a compression) needs from whoever runs it: the
// window or the command-line tool.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/setting_names.h"

namespace plenvix {

// An answer to a Yes/No question; as a question's preset, the button that
// Return presses.
enum class Answer { yes, no };

struct Host {
    virtual ~Host() = default;
    virtual void write(std::string_view text) = 0;        // log text, already spaced
    virtual void write_error(std::string_view text) = 0;  // an error report
    virtual void pump() = 0;                              // keep a window alive
    virtual bool ask_yes_no(std::string_view message, Answer preset) = 0;
    virtual void sleep_ms(int ms) = 0;                    // the window sleeps; the CLI doesn't
    // How far the command is, in steps of its own choosing; a window shows
    // it in a gauge, others ignore it.
    virtual void progress(std::size_t /*done*/, std::size_t /*total*/) {}
    // How far the reading of a log has got: `read` of its `size` bytes, told
    // once a block. The run turns it into progress within its step.
    virtual void reading(std::uintmax_t /*read*/, std::uintmax_t /*size*/) {}
    // How the user turns the settings on, in this host's words: the window
    // names its check boxes; headless hosts name the command-line options.
    virtual SettingNames setting_names() const { return {}; }
    // Moves a file that the user chose to delete to where it can be got
    // back from (the desktop's trash). False where there is none: the file
    // is then untouched. Throws Failure when the move fails otherwise.
    virtual bool move_to_trash(const std::filesystem::path& /*file*/) { return false; }
};

}  // namespace plenvix
