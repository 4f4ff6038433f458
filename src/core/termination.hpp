// Interrupt, terminate and hang-up signals end the program through its normal way out, so
// that the terminal is restored first: the handler only notes the signal, the blocking key
// read sees it and reports the input as lost, and the program entry ends with that signal.
#pragma once

namespace quorbel {

// Installed before curses starts, so curses keeps its hands off these signals. A blocking
// read that such a signal interrupts returns instead of being restarted.
void install_termination_handlers();

// The termination signal that arrived, or 0.
int pending_termination_signal();

// Ends the process with the pending termination signal's own status (the shell sees the
// signal); returns when none is pending.
void end_by_pending_termination_signal();

}  // namespace quorbel
