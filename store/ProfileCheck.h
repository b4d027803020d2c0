// The profile's file must be a plain file (or missing): a FIFO would hang the start-up read, a
// directory would silently take every save, and a link of someone else's would take them
// wherever it points.
#pragma once

#include <string>

// Empty when the path can be used as the profile; otherwise one line that says why not.
std::string ProfileFileProblem(const std::string& path);
