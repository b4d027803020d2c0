// Fuzzes the control block as the server reads it: any process of the user may write any bytes
// there. The input is the block; its request is served against three notes on this thread, which
// is the window thread, and must leave every note where X can hold it and answer what is true.
// No launcher takes the hand-overs here: they must answer 0 at once, whatever the block names.
#include "control/ControlServer.h"
#include "control/ControlSetup.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "platform/dos/UserObject.h"
#include "platform/text/Utf8.h"
#include "platform/win/MleText.h"
#include "protocol/ControlBlock.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr std::array<LONG, 3> NoteNumbers{1, 2, NoteNumberLimit};
constexpr std::size_t OwnWindows = 2 * NoteNumbers.size();
ApplicationObject application;
ControlBlock block;

void setUpOnce() {
    // A handle that names no window here goes to the user's other processes: they are not ours to
    // fuzz, so this process finds none.
    // The notes keep their files in the program directory.
    static char runtime[] = "/tmp/control-request-fuzz-XXXXXX";
    if (!mkdtemp(runtime)) std::abort();
    dos::useUserObjectDirectory(runtime);
    std::atexit([] { std::filesystem::remove_all(runtime); });
    ProgramDirectory = std::string(runtime) + "/";
    application.Init();
    CreatePrivateSemaphores();
    TheControlBlock = &block;
    DesktopWidth = 1024;
    DesktopHeight = 768;
    for (LONG n : NoteNumbers)
        MakeObject<NoteWindow>(n);
}

void check(bool condition) {
    if (!condition) std::abort();
}

// Handles differ from run to run: a small number in TargetWindow stands for one of this process's
// own windows (a note's frame or its editor), anything else is taken as it is.
void mapTargetWindow() {
    const HWND target = block.TargetWindow;
    if (target == 0 || target > OwnWindows) return;
    const NoteRecord* note = GetNote(NoteNumbers[(target - 1) / 2]);
    block.TargetWindow = target % 2 ? note->FrameWindow : note->EditWindow;
}

void placeNotes() {
    for (LONG n : NoteNumbers)
        WinSetWindowPos(GetNote(n)->FrameWindow, NULLHANDLE, 100, 50, 300, 200, SWP_MOVE | SWP_SIZE);
}

bool isQuery(LONG code) {
    return code >= CMD_GETSIZEX && code <= CMD_GETPOSY;
}

LONG queried(LONG code, const SWP& swp) {
    switch (code) {
    case CMD_GETSIZEX: return swp.cx;
    case CMD_GETSIZEY: return swp.cy;
    case CMD_GETPOSX: return swp.x;
    default: return swp.y;
    }
}

void checkRequest(const ControlRequest& request) {
    check(request.code >= CMD_STOP && request.code <= CMD_LAST);
    for (LONG value : {request.number1, request.number2})
        check(value >= -32768 && value <= 32767);
}

void checkNotes() {
    for (LONG n : NoteNumbers) {
        SWP swp{};
        WinQueryWindowPos(GetNote(n)->FrameWindow, &swp);
        check(swp.x >= -32768 && swp.x <= 32767 && swp.y >= -32768 && swp.y <= 32767);
        check(swp.cx >= 0 && swp.cx <= 32767 && swp.cy >= 0 && swp.cy <= 32767);
    }
}

void checkAnswer(const ControlRequest& request, LONG resultBefore) {
    const LONG n = request.note;
    if (request.code == CMD_EXIST) check(block.Result == (NoteExists(n) ? n : resultBefore));
    if (isQuery(request.code) && NoteExists(n)) {
        SWP swp{};
        WinQueryWindowPos(GetNote(n)->FrameWindow, &swp);
        check(block.Result == queried(request.code, swp));
    }
    // Nothing carries the hand-overs here: each must answer that it was not done.
    if (request.code == CMD_CREATE || request.code == CMD_DELETE || request.code == CMD_LOAD ||
        request.code == CMD_EMPTY || request.code == CMD_APPENDTEXT)
        check(block.Result == resultBefore || block.Result == 0);
}

// What an appended text becomes in a note's editor: valid UTF-8 within the block's 255 bytes.
void checkAppendedText() {
    const std::string_view text = block.Text1.view();
    check(text.size() <= sizeof block.Text1.chars);
    MleText editor;
    IPT end = 0;
    editor.import(end, text);
    check(utf8::isValid(editor.text()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (setUpOnce(), true);
    (void)ready;
    std::memset(static_cast<void*>(&block), 0, sizeof block);
    if (size > 0) std::memcpy(static_cast<void*>(&block), data, std::min(size, sizeof block));
    mapTargetWindow();
    placeNotes();
    const ControlRequest request = ReadControlRequest(block);
    checkRequest(request);
    checkAppendedText();
    if (request.code == CMD_STOP) return 0;
    const LONG resultBefore = block.Result;
    ServeControlRequest(request);
    checkNotes();
    checkAnswer(request, resultBefore);
    return 0;
}
