// The note table's numbering rules, on a table of its own (records are only compared, never used).
#include "core/NoteTable.h"
#include "platform/dos/ThreadRules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <thread>

namespace {

// Checks how a note table picks free numbers, tracks its highest number and converts between
// numbers and positions. Tests fill it through add() and remove(), which keep slot, count and
// bound in step, or set maxNumber directly to get a bound above the highest occupied slot.
class NoteTableTest : public ::testing::Test {
protected:
    // Occupies the slots the way a record's constructor does: slot, count, bound.
    void add(std::initializer_list<LONG> numbers) {
        for (LONG n : numbers) {
            table.setNote(n, record(n));
            table.countIn(n);
        }
    }
    // Deletes the way the delete paths do: trim while the note still occupies its slot, then clear.
    void remove(LONG n) {
        table.trimMaxNoteNumber();
        table.clearNote(n);
        table.countOut();
    }
    // Makes a distinct non-null pointer for each positive number, such as 16 for note 1. It points
    // to no object and must not be dereferenced.
    static NoteTable::Record record(LONG n) {
        return reinterpret_cast<NoteTable::Record>(static_cast<std::uintptr_t>(n) * 16);
    }

    NoteTable table;
};

// The table belongs to the window thread: a change from another thread ends the program where
// the checks are built in, before it can tear the table.
TEST(NoteTableDeathTest, AChangeFromAnotherThreadEndsTheProgram) {
    if (!dos::ThreadChecks) GTEST_SKIP() << "built without thread checks";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    NoteTable table;
    const auto fromAnotherThread = [&](auto change) { std::thread(change).join(); };
    EXPECT_DEATH(fromAnotherThread([&] { table.countIn(1); }), "a note counted in off the window thread");
    EXPECT_DEATH(fromAnotherThread([&] { table.clearNote(1); }),
                 "a note taken out of the table off the window thread");
    table.countIn(1);
    EXPECT_EQ(table.count, 1) << "the window thread changes it";
}

} // namespace

TEST_F(NoteTableTest, NewNotesFillTheLowestGapFirst) {
    add({1, 2, 4});
    EXPECT_EQ(table.lowestFreeNumber(), 3);
    add({3});
    EXPECT_EQ(table.lowestFreeNumber(), 5);
    add({5});
    EXPECT_EQ(table.maxNumber, 5);
    EXPECT_EQ(table.count, 5);
}

TEST_F(NoteTableTest, DeletingTheHighestKeepsTheBoundUntilTheNextDeletion) {
    add({1, 2, 3, 7});
    remove(7);
    EXPECT_EQ(table.maxNumber, 7);
    // The first removal trimmed while 7 was still occupied, so the bound stayed. This one finds 7
    // empty and drops to 3 before clearing 2.
    remove(2);
    EXPECT_EQ(table.maxNumber, 3);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.highestNote(), 3);
}

TEST_F(NoteTableTest, PositionsCountOccupiedSlotsBelow) {
    add({2, 5, 7});
    struct Case {
        LONG number;
        // A position is one plus the occupied slots below the number, which itself may be free: 6
        // has 2 and 5 below it, giving 3.
        LONG position;
    } const positions[] = {{1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9999, 4}};
    for (const Case& c : positions)
        EXPECT_EQ(table.notePosition(c.number), c.position) << c.number;
    // This lookup counts from 0, unlike notePosition.
    EXPECT_EQ(table.noteAtPosition(0), 2);
    EXPECT_EQ(table.noteAtPosition(1), 5);
    EXPECT_EQ(table.noteAtPosition(2), 7);
}

TEST_F(NoteTableTest, NumbersWithoutASlotNameNoNote) {
    add({1, 9999});
    for (LONG n : {0, -1, 10000, 65535}) {
        EXPECT_FALSE(table.noteExists(n)) << n;
        EXPECT_EQ(table.getNote(n), nullptr) << n;
    }
    EXPECT_TRUE(table.noteExists(9999));
    EXPECT_EQ(table.getNote(1), record(1));
}

TEST_F(NoteTableTest, AnEmptyTableAnswersPastItsBound) {
    EXPECT_EQ(table.noteAtPosition(0), 1);
    EXPECT_EQ(table.highestNote(), 0);
    table.maxNumber = 4;
    // With no note found, the answer is one past the bound: 4 + 1.
    EXPECT_EQ(table.noteAtPosition(0), 5);
    EXPECT_EQ(table.lowestFreeNumber(), 1);
    table.trimMaxNoteNumber();
    EXPECT_EQ(table.maxNumber, 0);
}

TEST_F(NoteTableTest, TheHighestNoteIsFoundBelowAStaleBound) {
    add({1, 5, 9});
    table.maxNumber = 12;
    // Slots 10 to 12 are empty, so the search must pass them to reach 9.
    EXPECT_EQ(table.highestNote(), 9);
    EXPECT_EQ(table.lowestFreeNumber(), 2);
}
