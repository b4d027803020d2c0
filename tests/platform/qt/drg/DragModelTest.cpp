/*
 * Checks the drag and drop calls inside one process, without a pointer or a second program.
 * DrgDrag hands control to a scripted backend, whose session calls reach targetProc and sourceProc
 * as messages; drags coming from outside are driven directly through IncomingDrag. Both window
 * procedures and the drag helper append to the shared events list, and the tests compare its
 * order. Work that the target posts to itself runs only when a test calls pump, which separates
 * what happens during a drag from what happens after it.
 */
#include "platform/drg/DragBackend.h"
#include "platform/drg/Drg.h"
#include "platform/drg/IncomingDrag.h"
#include "platform/win/Win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Carries DM_DROP's own two parameters on to the deferred half of the drop.
constexpr ULONG WMU_DROPPED = WM_USER + 1007;

// What the windows saw, in order; "returned" marks the return of DrgDrag.
std::vector<std::string> events;
std::string droppedFile;

// A target that takes exactly one "Plain Text" item and finishes the drop later, as a list of
// notes does: it reads the file names from a posted message, ends the conversation and frees.
MRESULT targetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Only the drag messages and WMU_DROPPED carry a DRAGINFO here; for other messages the pointer
    // means nothing and is not used.
    auto* info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
    switch (msg) {
    case DM_DRAGOVER:
        events.push_back("dragover");
        // Access comes first, as the count and the item can only be read once the information is
        // accessible. Exactly one item passes.
        if (!DrgAccessDraginfo(info) || DrgQueryDragitemCount(info) != 1) return MRFROM2SHORT(DOR_NODROP, 0);
        if (!DrgVerifyTrueType(DrgQueryDragitemPtr(info, 0), DRT_TEXT)) return MRFROM2SHORT(DOR_NODROP, 0);
        // Offers a copy whatever operation was asked for, so a drag with DO_DEFAULT ends up as
        // DO_COPY.
        return MRFROM2SHORT(DOR_DROP, DO_COPY);
    case DM_DRAGLEAVE: events.push_back("dragleave"); return 0;
    case DM_DROP:
        events.push_back("drop");
        // Posted, not handled here, so that DrgDrag can return first; the events then show
        // "returned" before "processed".
        WinPostMsg(hwnd, WMU_DROPPED, mp1, mp2);
        return 0;
    case WMU_DROPPED: {
        const DRAGITEM* item = DrgQueryDragitemPtr(info, 0);
        // The names are copied out before the conversation ends, because sourceProc answers that
        // message by deleting the string handles.
        char container[256], source[256];
        DrgQueryStrName(item->hstrContainerName, sizeof container, container);
        DrgQueryStrName(item->hstrSourceName, sizeof source, source);
        droppedFile = std::string(container) + "/" + source;
        std::ifstream in(droppedFile);
        // A file that cannot be opened reads as empty, which leaves just "processed " in the list.
        events.push_back("processed " + std::string(std::istreambuf_iterator<char>(in), {}));
        // The item is still needed for the window and the ID of this message, so the target gives
        // up its own hold on the information only afterwards.
        DrgSendTransferMsg(item->hwndItem, DM_ENDCONVERSATION, MPFROMULONG(item->ulItemID),
                           MPFROMULONG(DMFL_TARGETSUCCESSFUL));
        DrgFreeDraginfo(info);
        return 0;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Set by makeDrag, which overwrites the previous pointer without freeing it.
PDRAGINFO sourceInfo; // freed by the source at the end of its conversation

MRESULT sourceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != DM_ENDCONVERSATION) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Records the item ID, then the result flags: "end 1 1" is item 1 with DMFL_TARGETSUCCESSFUL,
    // "end 1 2" is item 1 after a failure.
    events.push_back("end " + std::to_string(ULONGFROMMP(mp1)) + " " + std::to_string(ULONGFROMMP(mp2)));
    // Cleared after the first release, so a further end message does not free the same information
    // again.
    if (sourceInfo) {
        // The handles are found through the items, so they have to go before the information
        // itself.
        DrgDeleteDraginfoStrHandles(sourceInfo);
        DrgFreeDraginfo(sourceInfo);
        sourceInfo = nullptr;
    }
    return 0;
}

// Plays the toolkit's part of a drag from a script.
class ScriptedBackend : public drg::DragBackend {
public:
    // Called from within DrgDrag, while the test's locals are still alive, so scripts may capture
    // them by reference.
    std::function<void(drg::DragSession&)> script;
    void run(drg::DragSession& session) override { script(session); }
};

class DragModel : public testing::Test {
protected:
    void SetUp() override {
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "DragTarget", targetProc, 0, 0);
        WinRegisterClass(hab_, "DragSource", sourceProc, 0, 0);
        target_ = WinCreateWindow(HWND_DESKTOP, "DragTarget", "", 0, 0, 0, 50, 50, 0, HWND_TOP, 1, nullptr,
                                  nullptr);
        source_ = WinCreateWindow(HWND_DESKTOP, "DragSource", "", 0, 60, 0, 50, 50, 0, HWND_TOP, 2, nullptr,
                                  nullptr);
        drg::setDragBackend(&backend_);
        events.clear();
        droppedFile.clear();
    }
    void TearDown() override {
        // The backend is a member of the fixture and must be unregistered before the fixture is
        // destroyed.
        drg::setDragBackend(nullptr);
        WinDestroyWindow(target_);
        WinDestroyWindow(source_);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }
    // Builds a drag whose items are numbered from 1 and have string handles of their own. Unless
    // the source receives DM_ENDCONVERSATION, the test has to release the result itself.
    PDRAGINFO makeDrag(ULONG items, const char* type = "Plain Text") {
        sourceInfo = DrgAllocDraginfo(items);
        for (ULONG i = 0; i < items; ++i) {
            DRAGITEM item{};
            item.hwndItem = source_;
            item.ulItemID = 1 + i;
            item.hstrType = DrgAddStrHandle(type);
            item.hstrRMF = DrgAddStrHandle("<DRM_OS2FILE,DRF_OEMTEXT>");
            item.hstrContainerName = DrgAddStrHandle("/tmp/");
            item.hstrSourceName = DrgAddStrHandle("Note 12");
            item.hstrTargetName = DrgAddStrHandle("Note 12");
            item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
            DrgSetDragitem(sourceInfo, &item, sizeof item, i);
        }
        return sourceInfo;
    }
    // The "returned" mark follows the call directly, so entries before it happened during DrgDrag
    // and entries after it came later.
    HWND drag(PDRAGINFO info) {
        const HWND result = DrgDrag(source_, info, nullptr, 0, VK_ENDDRAG, nullptr);
        events.push_back("returned");
        return result;
    }
    // Runs until the queue is empty, including messages posted by the ones being dispatched.
    void pump() {
        QMSG qmsg;
        while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab_, &qmsg);
    }

    HAB hab_{};
    HMQ hmq_{};
    HWND target_{}, source_{};
    ScriptedBackend backend_;
};

TEST_F(DragModel, DropOnAWindowOfOursEndsTheConversationAfterDrgDragReturned) {
    PDRAGINFO info = makeDrag(1);
    MRESULT first = 0, second = 0;
    backend_.script = [&](drg::DragSession& s) {
        first = s.over(target_, {10, 10}, DO_DEFAULT);
        // Moving to no window makes the target see a dragleave, and coming back starts a new
        // dragover with the same answer.
        s.over(NULLHANDLE, {200, 10}, DO_DEFAULT);
        second = s.over(target_, {12, 10}, DO_DEFAULT);
        s.dropped();
    };
    EXPECT_EQ(drag(info), target_);
    EXPECT_EQ(first, MRFROM2SHORT(DOR_DROP, DO_COPY));
    EXPECT_EQ(second, first);
    // The information is inspected before pump, because the target's posted work makes both sides
    // free it.
    EXPECT_EQ(info->usOperation, DO_COPY) << "no modifier: the target's default operation";
    EXPECT_EQ(info->hwndSource, source_);
    pump();
    const std::vector<std::string> expected{"dragover", "dragleave",  "dragover", "drop",
                                            "returned", "processed ", "end 1 1"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(DrgAccessDraginfo(info)) << "freed by both sides";
}

TEST_F(DragModel, ARefusedDropReturnsNoTargetAndLeavesTheInformationToTheSource) {
    struct Case {
        const char* name;
        ULONG items;
        const char* type;
    };
    // Each case fails a different test in targetProc: two items fail the count, and "Bitmap,Plain
    // Text" fails because only the first type listed is the true type.
    for (const Case& c :
         {Case{"a second item", 2, "Plain Text"}, Case{"another true type", 1, "Bitmap,Plain Text"}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        PDRAGINFO info = makeDrag(c.items, c.type);
        // Starts at 1 so that a script that never ran is not taken for a refusal.
        MRESULT reply = 1;
        backend_.script = [&](drg::DragSession& s) {
            reply = s.over(target_, {10, 10}, DO_MOVE);
            // After a refusal, dropping sends the target a dragleave instead of a drop, and
            // DrgDrag reports no target.
            s.dropped();
        };
        EXPECT_EQ(drag(info), NULLHANDLE);
        EXPECT_EQ(SHORT1FROMMR(reply), DOR_NODROP);
        EXPECT_EQ(events, (std::vector<std::string>{"dragover", "dragleave", "returned"}));
        // No conversation took place, so the source still holds the information and releases it
        // here, strings first. A second free must report failure.
        EXPECT_TRUE(DrgAccessDraginfo(info));
        EXPECT_TRUE(DrgDeleteDraginfoStrHandles(info));
        EXPECT_TRUE(DrgFreeDraginfo(info));
        EXPECT_FALSE(DrgFreeDraginfo(info));
    }
}

TEST_F(DragModel, ADropOnAnotherProgramEndsTheConversationBeforeDrgDragReturns) {
    PDRAGINFO info = makeDrag(1);
    backend_.script = [&](drg::DragSession& s) {
        // The path joins the container "/tmp/" and the source name "Note 12".
        EXPECT_EQ(s.offeredFiles(), std::vector<std::string>{"/tmp/Note 12"});
        EXPECT_EQ(s.supportedOperations(), DO_COPYABLE | DO_MOVEABLE);
        s.over(target_, {10, 10}, DO_MOVE);
        s.over(NULLHANDLE, {500, 500}, DO_MOVE);
        s.droppedOutside(DO_MOVE, true);
    };
    const HWND result = drag(info);
    // A drop outside returns a handle that is neither null nor one of our target's, so the caller
    // can tell it from a refused drag.
    EXPECT_NE(result, NULLHANDLE);
    EXPECT_NE(result, target_);
    // No pump is needed: the end message reaches the source while DrgDrag is still running.
    EXPECT_EQ(events, (std::vector<std::string>{"dragover", "dragleave", "end 1 1", "returned"}));
    EXPECT_FALSE(DrgAccessDraginfo(info)) << "the source freed it in its DM_ENDCONVERSATION";
}

TEST_F(DragModel, AnotherProgramThatFailedOrNeverFinishedEndsTheConversationAsAFailure) {
    PDRAGINFO info = makeDrag(1);
    // The false argument reports that the other side did not complete, which reaches the source as
    // flag 2 instead of 1.
    backend_.script = [&](drg::DragSession& s) { s.droppedOutside(DO_MOVE, false); };
    EXPECT_NE(drag(info), NULLHANDLE);
    EXPECT_EQ(events, (std::vector<std::string>{"end 1 2", "returned"}));
}

TEST_F(DragModel, CancelledOrInvalidDragsReturnNoTarget) {
    PDRAGINFO info = makeDrag(1);
    backend_.script = [&](drg::DragSession& s) {
        s.over(target_, {10, 10}, DO_DEFAULT);
        s.cancelled();
    };
    EXPECT_EQ(drag(info), NULLHANDLE);
    EXPECT_EQ(events, (std::vector<std::string>{"dragover", "dragleave", "returned"}));
    // Cancelling sends no end message, so the source frees the information itself. The stale
    // pointer is then passed on purpose: DrgDrag must refuse it.
    DrgFreeDraginfo(info);
    EXPECT_EQ(DrgDrag(source_, info, nullptr, 0, VK_ENDDRAG, nullptr), NULLHANDLE) << "freed information";
    EXPECT_EQ(DrgAllocDraginfo(0), nullptr);
}

TEST_F(DragModel, TextFromAnotherProgramArrivesAsAFileThatGoesWithTheConversation) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string name = "memoleaf-drop-test-" + std::to_string(::getpid());
    {
        // The text item starts without a container or a name; setTemporaryFile supplies both
        // before the drop, in time for the target to read them.
        drg::IncomingDrag drag({{DRT_TEXT, "", "", true}});
        EXPECT_EQ(drag.info()->hwndSource, NULLHANDLE);
        EXPECT_EQ(drag.over(target_, {5, 5}, DO_COPY), MRFROM2SHORT(DOR_DROP, DO_COPY));
        std::ofstream(dir / name) << "dropped words";
        drag.setTemporaryFile(0, dir.string(), name);
        EXPECT_EQ(drag.drop(DO_COPY), target_);
    }
    // The IncomingDrag is already destroyed here, but the target's work is still queued and needs
    // the file.
    ASSERT_TRUE(std::filesystem::exists(dir / name)) << "kept until the target has finished";
    // Runs the posted WMU_DROPPED, which reads the file and then ends the conversation; that
    // removes the file.
    pump();
    EXPECT_EQ(events.back(), "processed dropped words");
    EXPECT_FALSE(std::filesystem::exists(dir / name));
}

TEST_F(DragModel, AnIncomingDragThatIsNotDroppedLeavesNothingBehind) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "memoleaf-undropped-test";
    PDRAGINFO info;
    {
        // Two items make the target refuse, so the temporary file given to item 1 has to go with
        // the object, not with a conversation.
        drg::IncomingDrag drag({{DRT_UNKNOWN, "/tmp", "picture.png", false}, {DRT_TEXT, "", "", true}});
        // Kept beyond the object's lifetime only to ask whether the information is still
        // accessible.
        info = drag.info();
        EXPECT_EQ(SHORT1FROMMR(drag.over(target_, {5, 5}, DO_COPY)), DOR_NODROP);
        std::ofstream(file) << "x";
        drag.setTemporaryFile(1, file.parent_path().string(), file.filename().string());
        EXPECT_EQ(drag.drop(DO_COPY), NULLHANDLE);
    }
    EXPECT_FALSE(DrgAccessDraginfo(info));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(DragStrings, NamesAndTrueTypes) {
    const HSTR hstr = DrgAddStrHandle("Plain Text");
    char small[6];
    // Six bytes hold five characters and the terminator, so the name is cut to "Plain" and 5 is
    // returned; the length query still gives the full 10.
    EXPECT_EQ(DrgQueryStrName(hstr, sizeof small, small), 5u);
    EXPECT_STREQ(small, "Plain");
    EXPECT_EQ(DrgQueryStrNameLen(hstr), 10u);
    EXPECT_TRUE(DrgDeleteStrHandle(hstr));
    // A deleted handle returns 0 and also empties the buffer, so the old "Plain" does not remain.
    EXPECT_EQ(DrgQueryStrName(hstr, sizeof small, small), 0u);
    EXPECT_STREQ(small, "");

    struct Case {
        const char* types;
        BOOL plainText;
    };
    // The true type is the first entry of the comma list with surrounding spaces ignored, and it
    // must match in full: "Plain" alone is not enough.
    for (const Case& c :
         {Case{"Plain Text", TRUE}, Case{"Plain Text,Unknown", TRUE}, Case{" Plain Text , Unknown", TRUE},
          Case{"Unknown,Plain Text", FALSE}, Case{"Plain", FALSE}, Case{"", FALSE}}) {
        SCOPED_TRACE(c.types);
        DRAGITEM item{};
        item.hstrType = DrgAddStrHandle(c.types);
        EXPECT_EQ(DrgVerifyTrueType(&item, DRT_TEXT), c.plainText);
        DrgDeleteStrHandle(item.hstrType);
    }
}

} // namespace
