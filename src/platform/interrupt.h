#pragma once
// Requests to stop that the system delivers: Ctrl-C, a terminal that hangs
// up, a polite kill; on Windows the console's Ctrl-C, Ctrl-Break and close.

namespace plenvix {

// From now on such a request no longer ends the process: it is noted, and
// the program stops at a point of its choosing (interrupt_requested). Also,
// a reader of standard output that went away no longer ends the process
// either: the write fails instead, as it does on Windows.
void catch_interrupts();

// True once a request arrived.
bool interrupt_requested();

// Everything the request left to clean up is clean. A console window that is
// being closed waits for this (Windows ends the process when its handler
// returns, at the latest after a few seconds).
void interrupt_handled();

}  // namespace plenvix
