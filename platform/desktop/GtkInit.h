#pragma once

namespace velmor {

// Starts GTK once, without letting it switch the process locale (numbers are read and
// written in the C locale). False when there is no display to show dialogs on.
bool initGtk();

// Lets GTK finish unmapping destroyed dialogs before control goes back to the window.
void pumpGtkEvents();

} // namespace velmor
