#pragma once
// The terminal view's signal-safe restore state and its signal handlers: Ctrl+C arriving as
// SIGINT is a break request; every signal that would end the program, crashes included, first
// writes the restore text and puts the saved terminal modes back, then ends the program as the
// signal would have. What the handlers read is plain data, set before they are installed.

#include <string>

namespace qv::terminal {

// Saves the modes of the terminal on `fd` (standard output for the terminal view, standard input
// for the line view, whose output may go elsewhere); false when it is no terminal, and then
// nothing is put back.
bool SaveTerminalModes(int fd);
// Puts the saved modes back.
void RestoreTerminalModes();
// The text that gives the terminal back (attributes, cursor, keypad, screen). Set while no
// handler is installed.
void SetRestoreText(std::string text);

// Takes SIGINT and the signals that end the program, on a stack of their own.
void InstallSignalHandlers();
// Gives them back as they were found.
void RemoveSignalHandlers();

// Whether SIGINT came since the last call.
bool TakeInterrupt();
// A descriptor that turns readable when SIGINT comes (for a wait to watch); -1 when none.
int WakeDescriptor();

}  // namespace qv::terminal
