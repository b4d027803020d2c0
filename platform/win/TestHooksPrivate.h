// Private: where the message box and the modal loop ask for a scripted answer. The answers come
// from the tests' own library (TestHooks.cpp, platform_win_test_hooks), which installs them; a
// program without it shows everything for real.
#pragma once

#include <optional>

#include "platform/win/TestHooks.h"

namespace win {

class AnswerScript {
public:
    virtual ~AnswerScript() = default;
    // With message boxes scripted: records the box and gives its answer; else nothing.
    virtual std::optional<ULONG> messageBox(const TestShownWindow& shown) = 0;
    // The next scripted dialog answer (recording the dialog), or nothing.
    virtual std::optional<TestDialogAnswer> dialog(const TestShownWindow& shown) = 0;
};

// Once, by the tests' library; the script lives for the rest of the process.
void installAnswerScript(AnswerScript& script);

std::optional<ULONG> scriptedMessageBox(const TestShownWindow& shown);
std::optional<TestDialogAnswer> scriptedDialog(const TestShownWindow& shown);

} // namespace win
