// The Qt adapter as a whole, for the one place that installs it (Install.cpp).
#pragma once

#include "platform/win/Backend.h"

namespace pmqt {

// The adapter's backend: Qt's event loop, the views and the pop-up menus (Backend.cpp).
Backend& qtBackend();

} // namespace pmqt
