// Private: where the message box and the modal loop ask the test hooks for a scripted answer.
#pragma once

#include <optional>

#include "platform/win/TestHooks.h"

namespace win {

// With message boxes scripted: records the box and gives its answer; else nothing.
std::optional<ULONG> scriptedMessageBox(const TestShownWindow& shown);
// The next scripted dialog answer (recording the dialog), or nothing.
std::optional<TestDialogAnswer> scriptedDialog(const TestShownWindow& shown);

} // namespace win
