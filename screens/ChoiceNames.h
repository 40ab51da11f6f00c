#pragma once

// A drop-down (QComboBox) is named to a screen reader by the words of its label, or its own
// accessible name, never by the value it shows: on Linux Qt otherwise gives the current choice
// as its name, so the desk hears "STARTTLS" where it should hear "Security". Installed once for
// the program; the value is still read as the value.
namespace ChoiceNames {

void install();

} // namespace ChoiceNames
