#pragma once

namespace plenvix {

// The toolkit's own messages (GLib and GTK warnings) go to the standard error
// the process started with, never into the log, which shows what the
// converter writes. Call it once, before the toolkit starts; later calls do
// nothing. Where the toolkit has no such messages it does nothing at all.
void send_toolkit_diagnostics_aside();

}  // namespace plenvix
