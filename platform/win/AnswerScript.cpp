/*
 * Lets one process-wide script answer message boxes and dialogs; with none installed, both lookups
 * return nothing.
 */
#include <atomic>

#include "platform/win/TestHooksPrivate.h"

namespace win {
namespace {

std::atomic<AnswerScript*> installed{nullptr};

} // namespace

// Keeps only the address, so the script must outlive its use; a later call replaces it.
void installAnswerScript(AnswerScript& script) {
    installed.store(&script);
}

std::optional<ULONG> scriptedMessageBox(const TestShownWindow& shown) {
    AnswerScript* script = installed.load();
    return script ? script->messageBox(shown) : std::nullopt;
}

std::optional<TestDialogAnswer> scriptedDialog(const TestShownWindow& shown) {
    AnswerScript* script = installed.load();
    return script ? script->dialog(shown) : std::nullopt;
}

} // namespace win
