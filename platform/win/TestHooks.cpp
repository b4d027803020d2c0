/*
 * Lets a test act in the user's place. The setters fill queues of answers in one process-wide
 * object, from which scriptedMessageBox and scriptedDialog take the front one and log what would
 * have been shown. A single mutex guards the queues and the log, so the test and the window code
 * may run on different threads. Typing and pasting do not touch that state but go to the installed
 * toolkit, as does a menu choice when the toolkit accepts it.
 */
#include "platform/win/TestHooks.h"

#include <deque>
#include <mutex>

#include "platform/win/Backend.h"
#include "platform/win/ControlState.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestHooksPrivate.h"

namespace win {
namespace {

struct Hooks {
    std::mutex lock;
    bool boxesScripted = false;
    std::deque<ULONG> boxAnswers;
    std::deque<TestDialogAnswer> dialogAnswers;
    std::vector<TestShownWindow> log;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

} // namespace

std::optional<ULONG> scriptedMessageBox(const TestShownWindow& shown) {
    Hooks& h = hooks();
    std::lock_guard guard(h.lock);
    if (!h.boxesScripted) return std::nullopt;
    h.log.push_back(shown);
    // Logged before this test, so a box that finds no answer left is still recorded: with two
    // answers set, the third box gets MBID_ERROR.
    if (h.boxAnswers.empty()) return ULONG{MBID_ERROR};
    ULONG answer = h.boxAnswers.front();
    h.boxAnswers.pop_front();
    return answer;
}

std::optional<TestDialogAnswer> scriptedDialog(const TestShownWindow& shown) {
    Hooks& h = hooks();
    std::lock_guard guard(h.lock);
    // Unlike message boxes there is no scripted flag: an empty queue gives nothing and leaves no
    // record.
    if (h.dialogAnswers.empty()) return std::nullopt;
    h.log.push_back(shown);
    TestDialogAnswer answer = std::move(h.dialogAnswers.front());
    h.dialogAnswers.pop_front();
    return answer;
}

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
