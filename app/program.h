#pragma once

// The whole run of the program: the application object, the main window, the message
// loop until that window is closed. With --snapshot, only asks the program running
// already for a snapshot, as its shortcut would. With --version, only prints
// "Orbalise <version>" on standard output. A failure on the way is shown to the user;
// the result is the process's exit code.
int RunProgram(int argc, char** argv);
