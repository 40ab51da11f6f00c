#pragma once

#include <QSize>

// Gives the offscreen platform one display of `size` pixels at 96 dpi, as the test program
// `testName` wants it (its description is a file in a folder named after it). Call from the
// test's initMain, before the application exists.
void useOneOffscreenDisplay(const char* testName, QSize size);
