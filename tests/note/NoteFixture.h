// Real notes on the offscreen window layer, in a program directory of their own with a fresh
// profile; every setting starts at its built-in default.
#pragma once

#include "control/ControlSetup.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "platform/win/TestHooks.h"
#include "store/NoteStore.h"
#include "store/Settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// SetUp gives each test the same starting point by replacing the process-wide state the notes work
// with: the profile, the note table, the desktop size and the window layer's test hooks. Tests in
// one process therefore have to run one after another.
class NoteFixture : public ::testing::Test {
protected:
    // MessageQueue outlives a suite, so a later suite built on this fixture finds it set and skips
    // the initialisation.
    static void SetUpTestSuite() {
        if (MessageQueue) return;
        application.Init();
        CreatePrivateSemaphores();
    }

    void SetUp() override {
        // Process id plus counter keeps both parallel test processes and successive tests in one
        // process out of each other's files.
        static int run = 0;
        directory = std::filesystem::temp_directory_path() /
                    ("memoleaf-note-" + std::to_string(getpid()) + "-" + std::to_string(++run));
        std::filesystem::create_directories(directory);
        // The closing slash matters, because file names are appended directly, as in the next
        // line.
        ProgramDirectory = directory.string() + "/";
        Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
        ResetGlobalSettings();
        Notes.reset();
        SWP desktop{};
        WinQueryWindowPos(HWND_DESKTOP, &desktop);
        DesktopWidth = desktop.cx;
        DesktopHeight = desktop.cy;
        CascadeOffset = 10;
        NotesLoaded = true;
        WinTestResetHooks();
    }

    // Notes are disposed while the profile is still open, and the queue is drained so that no
    // message posted by this test is dispatched in the next one. The directory goes last, after
    // the profile in it is closed.
    void TearDown() override {
        discardNotes();
        DisposeObject(ShowAllNotesWindowObject);
        ShowAllNotesWindowObject = nullptr;
        drainQueue();
        WinTestResetHooks();
        PrfCloseProfile(Profile);
        Profile = NULLHANDLE;
        std::filesystem::remove_all(directory);
    }

    // Disposes every note with nothing stored of it, so that a note built again with its number
    // starts empty.
    static void discardNotes() {
        // MaxNoteNumber is an upper bound, not a count: numbers below it may be free, so empty
        // slots are skipped.
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            if (NoteRecord* note = GetNote(n)) {
                WinSendMsg(note->EditWindow, MLM_DELETE, 0,
                           MPFROMLONG(WinQueryWindowTextLength(note->EditWindow)));
                DisposeObject(note);
            }
        Notes.reset();
    }

    // Builds notes the way the commands do: invisible, in this order.
    static std::vector<NoteRecord*> build(std::initializer_list<LONG> numbers) {
        std::vector<NoteRecord*> built;
        for (LONG n : numbers)
            built.push_back(MakeObject<NoteWindow>(n));
        return built;
    }
    static NoteRecord* build(LONG n) { return MakeObject<NoteWindow>(n); }

    static MRESULT command(const NoteRecord* note, USHORT id) {
        return WinSendMsg(note->ClientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    }

    // The whole text goes in with one message and no key events, so change tracking has to notice
    // insertions as well as keystrokes.
    static void type(const NoteRecord* note, const std::string& text) {
        WinSendMsg(note->EditWindow, MLM_INSERT, MPFROMP(text.c_str()), 0);
    }

    static std::string windowText(HWND hwnd) {
        // The queried length leaves out the terminating zero. For "abc" the buffer gets 4 bytes,
        // the query returns 3, and the resize drops the terminator again.
        std::string text(static_cast<std::size_t>(WinQueryWindowTextLength(hwnd)) + 1, '\0');
        text.resize(
            static_cast<std::size_t>(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data())));
        return text;
    }

    static SWP position(HWND hwnd) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        return swp;
    }

    // Dispatches what is queued; true when a WM_QUIT was among it.
    static bool drainQueue() {
        // The loop goes on after a WM_QUIT, so the queue is empty on return and a later call
        // cannot report the same quit again.
        bool quit = false;
        QMSG msg{};
        while (WinPeekMsg(AnchorBlock, &msg, NULLHANDLE, 0, 0, PM_REMOVE)) {
            if (msg.msg == WM_QUIT)
                quit = true;
            else
                WinDispatchMsg(AnchorBlock, &msg);
        }
        return quit;
    }

    static bool checked(HWND menu, USHORT id) {
        // TRUE extends the search to submenus, so id may name an item at a deeper level.
        return WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_CHECKED)) != 0;
    }

    std::filesystem::path directory;
    // Shared by the suites because it is initialised just once per process.
    static inline ApplicationObject application;
};
