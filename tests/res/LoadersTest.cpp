// Windows built from resources: the loaders take the template of the module asked for, so the
// notes list menu and the dialogs come out in the language of the loaded set.
#include <gtest/gtest.h>

#include "platform/Pm.h"
#include "platform/res/Module.h"
#include "platform/win/TestHooks.h"

namespace {

// Checks, through the PM calls themselves, that menus, dialogs, accelerator tables and pointers
// come from the module handle passed in, where NULLHANDLE stands for the program's own English
// set. The fixture sets up a queue, an owner window and the German library for each test, and its
// helpers turn live menus and message boxes into lists of strings that are compared whole. Button
// and system menu texts follow the module given to WinSetSystemTexts instead, so TearDown takes
// that setting back. Modal dialogs are answered through the test hooks, and the answers have to be
// queued before the dialog opens.
MRESULT ownerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(h, msg, mp1, mp2);
}

class Loaders : public ::testing::Test {
protected:
    void SetUp() override {
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, NULLHANDLE);
        ASSERT_TRUE(WinRegisterClass(hab_, "LoaderOwner", ownerProc, 0, 4));
        owner_ = WinCreateWindow(HWND_DESKTOP, "LoaderOwner", "", 0, 0, 0, 100, 100, NULLHANDLE, HWND_TOP, 1,
                                 nullptr, nullptr);
        german_ = WinLoadLibrary(hab_, MEMOLEAF_GERMAN_IMAGE);
        ASSERT_NE(german_, NULLHANDLE);
        // Comes last, so each test starts with no queued answers and an empty log of shown
        // dialogs.
        WinTestResetHooks();
    }
    // The system texts are reset while the German library they may come from is still loaded, and
    // the owner window goes before its queue, the queue before the anchor block.
    void TearDown() override {
        WinSetSystemTexts(hab_, NULLHANDLE);
        WinTestResetHooks();
        WinDeleteLibrary(hab_, german_);
        WinDestroyWindow(owner_);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }

    static std::string itemText(HWND menu, USHORT id) {
        // Zeroed, so an item whose text cannot be queried reads as an empty string and not as
        // stray bytes.
        char text[256] = {};
        WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
        return text;
    }
    // "id:text" of every item of the menu's top level; separators as "-".
    static std::vector<std::string> topLevel(HWND menu) {
        std::vector<std::string> items;
        LONG count = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0));
        for (LONG i = 0; i < count; ++i) {
            auto id =
                static_cast<USHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0)));
            // The text is asked for by id, not by place, so items that share an id cannot be told
            // apart here.
            std::string text = itemText(menu, id);
            // The id alone does not make a separator, since the product submenu has 65535 too; the
            // text must be empty as well.
            items.push_back(id == 65535 && text.empty() ? "-" : std::to_string(id) + ":" + text);
        }
        return items;
    }

    // The buttons of a yes/no/cancel box, in order, read inside its modal loop.
    static std::vector<std::string> boxButtons() {
        std::vector<std::string> texts;
        // The callback fills the local vector by reference. That works because WinMessageBox
        // returns only after the box is answered, while this function is still running.
        WinTestSetDialogAnswers({{DID_OK, [&](HWND box) {
                                      for (ULONG id : {MBID_YES, MBID_NO, MBID_CANCEL}) {
                                          char text[64] = {};
                                          WinQueryDlgItemText(box, id, sizeof text, text);
                                          texts.push_back(text);
                                      }
                                  }}});
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Sure?", "Question", 0, MB_YESNOCANCEL);
        return texts;
    }
    // The items of a new frame's system menu.
    std::vector<std::string> systemMenu() const {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Note", 0, NULLHANDLE, 0, nullptr);
        MENUITEM item{};
        WinSendMsg(WinWindowFromID(frame, FID_SYSMENU), MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE),
                   MPFROMP(&item));
        // A missing submenu gives an empty list, so the caller's comparison fails with a readable
        // difference.
        std::vector<std::string> items =
            item.hwndSubMenu ? topLevel(item.hwndSubMenu) : std::vector<std::string>{};
        // Only after the texts are copied, because the system menu goes with its frame.
        WinDestroyWindow(frame);
        return items;
    }

    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
    HWND owner_ = NULLHANDLE;
    HMODULE german_ = NULLHANDLE;
};

TEST_F(Loaders, TheNotesListMenuHasShowNoteOnlyInEnglishAndKeyTextsOnlyInGerman) {
    HWND english = WinLoadMenu(owner_, NULLHANDLE, 10);
    HWND german = WinLoadMenu(owner_, german_, 10);
    ASSERT_TRUE(english && german);
    std::vector<std::string> englishItems = topLevel(english);
    englishItems.pop_back(); // the product submenu shares its id with the separators
    EXPECT_EQ(englishItems, (std::vector<std::string>{"1:~New Note", "11:H~ide Note", "13:Sh~ow Note",
                                                      "2:~Close & Delete Note", "-", "9:W~ordwrap",
                                                      "10:~Titlebar", "-", "8:~Hide All Notes",
                                                      "7:~Show All Notes", "-", "151:~Earlier Versions…",
                                                      "152:~Remind Me…", "150:Recently ~Deleted", "-"}));
    std::vector<std::string> germanItems = topLevel(german);
    germanItems.pop_back();
    EXPECT_EQ(germanItems,
              (std::vector<std::string>{"1:~Neue Notiz\tF2", "11:Notiz ~verstecken\tAlt+F11",
                                        "2:Notiz ~schließen und löschen\tAlt+F4", "-", "9:~Zeilenumbruch\tF4",
                                        "10:~Titelleiste\tF5", "-", "8:Alle Notizen ~verstecken",
                                        "7:Alle Notizen ze~igen", "-", "151:Frühere Fass~ungen…",
                                        "152:~Erinnern…", "150:Zuletzt ~gelöscht", "-"}));

    MENUITEM cascade{};
    // FALSE keeps the search to the top level, where item 8 is the cascade itself.
    WinSendMsg(german, MM_QUERYITEM, MPFROM2SHORT(8, FALSE), MPFROMP(&cascade));
    ASSERT_NE(cascade.hwndSubMenu, NULLHANDLE);
    EXPECT_EQ(topLevel(cascade.hwndSubMenu),
              (std::vector<std::string>{"14:~Alle Notizen", "15:Alle außer ~dieser"}));

    // The first English menu is still alive here, so a loader that handed out a shared menu would
    // return the same handle.
    HWND again = WinLoadMenu(owner_, NULLHANDLE, 10);
    EXPECT_NE(again, english) << "every load is a menu of its own";
    for (HWND menu : {english, german, again})
        WinDestroyWindow(menu);
}

TEST_F(Loaders, DialogsComeFromTheModuleAskedFor) {
    HWND english = WinLoadDlg(HWND_DESKTOP, owner_, nullptr, NULLHANDLE, 300, nullptr);
    HWND german = WinLoadDlg(HWND_DESKTOP, owner_, nullptr, german_, 300, nullptr);
    ASSERT_TRUE(english && german);
    char text[64];
    WinQueryWindowText(german, sizeof text, text);
    EXPECT_STREQ(text, "Notiz suchen");
    WinQueryDlgItemText(german, 305, sizeof text, text);
    EXPECT_STREQ(text, "~Weitersuchen");
    WinQueryDlgItemText(english, 305, sizeof text, text);
    EXPECT_STREQ(text, "Find ~Next");
    EXPECT_TRUE(WinIsWindowVisible(german)) << "the template makes the frame visible";
    WinDestroyWindow(english);
    WinDestroyWindow(german);

    // Without a queued answer there would be nothing to end the modal loop of WinDlgBox. The null
    // callback means the dialog is only answered, not inspected.
    WinTestSetDialogAnswers({{DID_OK, nullptr}});
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner_, nullptr, german_, 200, nullptr), DID_OK);
    auto shown = WinTestShownLog();
    // Exactly one entry: the two dialogs loaded above with WinLoadDlg were never run modally and
    // are not in the log.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Notizen ausdrucken");
}

TEST_F(Loaders, WhatTheModuleLacksGivesNothing) {
    EXPECT_EQ(WinLoadMenu(owner_, german_, 5), NULLHANDLE);
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, owner_, nullptr, german_, 400, nullptr), NULLHANDLE);
    // No answer is queued, since a missing template has to return DID_ERROR before any modal loop
    // starts; the empty log below confirms it.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner_, nullptr, german_, 400, nullptr), DID_ERROR);
    EXPECT_EQ(WinLoadAccelTable(hab_, german_, 13000), NULLHANDLE);
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, german_, 13000), NULLHANDLE);
    EXPECT_TRUE(WinTestShownLog().empty());
}

TEST_F(Loaders, BoxButtonsAndSystemMenusSpeakTheLanguageOfTheModuleSet) {
    const std::vector<std::string> englishButtons{"~Yes", "~No", "Cancel"};
    // Pairs each text with the command at the same place. Id 0 marks the separator, so the seventh
    // text is only a placeholder and comes out as "-".
    auto menu = [](std::vector<const char*> texts) {
        const USHORT ids[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_HIDE, 0, SC_CLOSE};
        std::vector<std::string> items;
        for (size_t i = 0; i < texts.size(); ++i)
            items.push_back(ids[i] ? std::to_string(ids[i]) + ":" + texts[i] : "-");
        return items;
    };
    const std::vector<std::string> englishMenu =
        menu({"~Restore", "~Move", "~Size", "Mi~nimize", "Ma~ximize", "~Hide", "", "~Close"});
    EXPECT_EQ(boxButtons(), englishButtons) << "built in before any module is set";
    EXPECT_EQ(systemMenu(), englishMenu);

    EXPECT_TRUE(WinSetSystemTexts(hab_, german_));
    EXPECT_EQ(boxButtons(), (std::vector<std::string>{"~Ja", "~Nein", "Abbrechen"}));
    EXPECT_EQ(systemMenu(), menu({"~Wiederherstellen", "~Verschieben", "~Größe ändern", "Mi~nimieren",
                                  "Ma~ximieren", "~Ausblenden", "", "~Schließen"}));

    // A module without the texts (here one already unloaded) leaves the built-in English.
    HMODULE gone = WinLoadLibrary(hab_, MEMOLEAF_GERMAN_IMAGE);
    // The second load must have a handle of its own, or unloading it would take away the library
    // that TearDown still deletes.
    ASSERT_TRUE(gone != NULLHANDLE && gone != german_);
    WinDeleteLibrary(hab_, gone);
    // German was set until now, so the English texts below show that a refused module also ends
    // the earlier setting.
    EXPECT_FALSE(WinSetSystemTexts(hab_, gone));
    EXPECT_EQ(boxButtons(), englishButtons);
    EXPECT_EQ(systemMenu(), englishMenu);
}

TEST_F(Loaders, AcceleratorTablesAndPointersAreLoaded) {
    HACCEL keys = WinLoadAccelTable(hab_, german_, 11000);
    EXPECT_NE(keys, NULLHANDLE);
    WinDestroyAccelTable(keys);

    HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, german_, 12000);
    ASSERT_NE(pointer, NULLHANDLE);
    WinDeleteLibrary(hab_, german_);
    // Keeps TearDown from deleting the same library a second time.
    german_ = NULLHANDLE;
    const IconTemplate* icon = ResPointerIcon(pointer);
    ASSERT_NE(icon, nullptr) << "the pointer outlives its library";
    // The pointer was made from icon 12000 and is compared with icon 11000 of the English set,
    // which works because both ids hold the same images in both languages.
    EXPECT_EQ(icon->images, ResFindIcon(NULLHANDLE, 11000)->images);
    EXPECT_TRUE(WinDestroyPointer(pointer));
    // The icon read above belongs to the pointer, so it is looked up anew here and the old address
    // is not used again.
    EXPECT_EQ(ResPointerIcon(pointer), nullptr);
    EXPECT_FALSE(WinDestroyPointer(pointer));
}

} // namespace
