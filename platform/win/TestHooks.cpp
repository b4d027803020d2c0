#include "platform/win/TestHooks.h"

#include <deque>
#include <mutex>

#include "platform/win/Backend.h"
#include "platform/win/ControlState.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestHooksPrivate.h"

namespace win {
namespace {

class Hooks final : public AnswerScript {
public:
    std::optional<ULONG> messageBox(const TestShownWindow& shown) override {
        std::lock_guard guard(lock);
        if (!boxesScripted) return std::nullopt;
        log.push_back(shown);
        if (boxAnswers.empty()) return ULONG{MBID_ERROR};
        ULONG answer = boxAnswers.front();
        boxAnswers.pop_front();
        return answer;
    }

    std::optional<TestDialogAnswer> dialog(const TestShownWindow& shown) override {
        std::lock_guard guard(lock);
        if (dialogAnswers.empty()) return std::nullopt;
        log.push_back(shown);
        TestDialogAnswer answer = std::move(dialogAnswers.front());
        dialogAnswers.pop_front();
        return answer;
    }

    std::mutex lock;
    bool boxesScripted = false;
    std::deque<ULONG> boxAnswers;
    std::deque<TestDialogAnswer> dialogAnswers;
    std::vector<TestShownWindow> log;
};

// Installed the first time a test reaches the hooks.
Hooks& hooks() {
    static Hooks h;
    [[maybe_unused]] static const bool installed = (installAnswerScript(h), true);
    return h;
}

} // namespace
} // namespace win

using namespace win;

void WinTestSetMessageBoxAnswers(std::vector<ULONG> answers) {
    std::lock_guard guard(hooks().lock);
    // Set even for an empty list, which makes each box answer MBID_ERROR.
    hooks().boxesScripted = true;
    hooks().boxAnswers.assign(answers.begin(), answers.end());
}

// Replaces answers not yet used; the log is kept.
void WinTestSetDialogAnswers(std::vector<TestDialogAnswer> answers) {
    std::lock_guard guard(hooks().lock);
    hooks().dialogAnswers.assign(std::make_move_iterator(answers.begin()),
                                 std::make_move_iterator(answers.end()));
}

std::vector<TestShownWindow> WinTestShownLog() {
    std::lock_guard guard(hooks().lock);
    return hooks().log;
}

void WinTestResetHooks() {
    std::lock_guard guard(hooks().lock);
    hooks().boxesScripted = false;
    hooks().boxAnswers.clear();
    hooks().dialogAnswers.clear();
    hooks().log.clear();
}

BOOL WinTestTypeText(HWND hwnd, PCSZ text) {
    Backend* toolkit = WinQueryBackend();
    return toolkit && text && toolkit->typeText(hwnd, text);
}

BOOL WinTestPasteText(HWND hwnd, PCSZ text) {
    Backend* toolkit = WinQueryBackend();
    return toolkit && text && toolkit->pasteText(hwnd, text);
}

HWND WinTestOpenPopupMenu() {
    return openPopup();
}

BOOL WinTestChooseMenuItem(HWND menu, USHORT id) {
    if (!menu || openPopup() != menu) return FALSE;
    Backend* toolkit = WinQueryBackend();
    // The toolkit has the first try. Without one, or when it declines, the choice and the end of
    // the menu are reported directly, in that order.
    if (toolkit && toolkit->chooseInPopupMenu(menu, id)) return TRUE;
    menuUserChoose(menu, id);
    menuUserEnd(menu);
    return TRUE;
}
