// Compiled into every program that links the adapter (see CMakeLists.txt): the Qt backend is
// installed before main runs, so that no such program can end up running headless.
#include "platform/qt/Toolkit.h"

namespace {

[[maybe_unused]] const bool installed = (WinInstallBackend(pmqt::qtBackend()), true);

} // namespace
