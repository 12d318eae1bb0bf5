#pragma once

namespace plenvix {

// Makes a console that standard output writes to show UTF-8 text (names
// with umlauts), until the process ends. Nothing to do where terminals
// already take UTF-8.
void use_utf8_console();

}  // namespace plenvix
