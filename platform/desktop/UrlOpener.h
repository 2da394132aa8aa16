#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmor {

// Hands a URL to the system's default handler ("xdg-open", unless replaced). Silent on every
// failure. An empty URL, or one starting with '-' that the handler would take for an option,
// is not passed on.
void openUrl(const std::string& url);

// Replaces what openUrl calls (tests install a recorder); an empty function restores the
// system handler.
void setUrlOpener(std::function<void(const std::string& url)> opener);

// The system handler: runs `program url` detached.
void openUrlWithProgram(const std::string& url, const std::string& program = "xdg-open");

// Starts args[0] (searched on PATH when it has no '/') with the remaining arguments exactly
// as given: no shell. The program runs in its own session with standard streams on
// /dev/null and no other inherited descriptors; it is never waited for, and it leaves no
// zombie. False when the program cannot be found or the process cannot be started.
bool launchDetached(const std::vector<std::string>& args);

} // namespace velmor
