#pragma once

// `Frontwise --self-check`: proves that this copy of the program works where it is installed,
// with nobody at the desk. It opens the demo practice database without asking (whatever the
// settings name), runs the start-up to the main window, shows each buying group's stores with
// its logo, the claims-switch picture (a JPEG) and the user guide. One line on standard output
// says what was found; the result is 0 when everything worked and 1, with the reason on
// standard error, when anything did not. Without a display (Linux) it runs offscreen.
int runSelfCheck();
