// The table of notes: one slot per note number 1 to 9999, with the count of notes and the upper
// bound of their numbers. Changed only by the window thread, under NotesMutex while the program runs.
#pragma once

#include "core/WindowThread.h"
#include "platform/Types.h"

#include <array>
#include <bitset>

class NoteRecord;

inline constexpr LONG NoteNumberLimit = 9999;

class NoteTable {
public:
    // Slot n holds the note's record, which is at the same time its window object.
    using Record = NoteRecord*;

    void setNote(LONG n, Record record) {
        RequireWindowThread("a note put into the table");
        slots_[n - 1] = record;
    }
    void clearNote(LONG n) {
        RequireWindowThread("a note taken out of the table");
        slots_[n - 1] = nullptr;
    }
    // False for every number outside 1 to 9999.
    bool noteExists(LONG n) const { return getNote(n) != nullptr; }
    Record getNote(LONG n) const { return n >= 1 && n <= NoteNumberLimit ? slots_[n - 1] : nullptr; }

    // 1 plus the number of occupied slots below n: the place n has, or would have, in the list.
    LONG notePosition(LONG n) const;
    // The number of the note at 0-based position k in ascending order (0 <= k < count).
    LONG noteAtPosition(LONG k) const;
    // Counts the note in slot n as built: one more note, and the bound reaches n.
    void countIn(LONG n);
    // Counts one deleted note out; its slot is cleared by the record itself.
    void countOut() {
        RequireWindowThread("a note counted out");
        --count;
    }
    // Lowers maxNumber past empty slots, never below a held-back number.
    void trimMaxNoteNumber();
    // The first empty slot from 1 on that is not held back, or the first after maxNumber.
    LONG lowestFreeNumber() const;
    // A held-back number belongs to a stored note that could not be loaded: no new note takes it,
    // so nothing overwrites what is stored for it.
    void holdBack(LONG n) {
        RequireWindowThread("a note number held back");
        heldBack_.set(static_cast<std::size_t>(n - 1));
    }
    bool heldBack(LONG n) const {
        return n >= 1 && n <= NoteNumberLimit && heldBack_.test(static_cast<std::size_t>(n - 1));
    }
    void releaseHeldBack() {
        RequireWindowThread("the held-back numbers released");
        heldBack_.reset();
    }
    // The highest occupied number at or below maxNumber; 0 when no note exists.
    LONG highestNote() const;
    // Empties every slot and the counters (the state at program start).
    void reset();

    LONG count = 0;     // notes created and not yet deleted
    LONG maxNumber = 0; // every occupied number is at or below it

private:
    std::array<Record, NoteNumberLimit> slots_{};
    std::bitset<NoteNumberLimit> heldBack_;
};

// The program's one table.
extern NoteTable Notes;
inline LONG& NoteCount = Notes.count;
inline LONG& MaxNoteNumber = Notes.maxNumber;

inline void SetNote(LONG n, NoteRecord* record) {
    Notes.setNote(n, record);
}
inline void ClearNote(LONG n) {
    Notes.clearNote(n);
}
inline bool NoteExists(LONG n) {
    return Notes.noteExists(n);
}
inline NoteRecord* GetNote(LONG n) {
    return Notes.getNote(n);
}
inline LONG NotePosition(LONG n) {
    return Notes.notePosition(n);
}
inline LONG NoteAtPosition(LONG k) {
    return Notes.noteAtPosition(k);
}
inline void TrimMaxNoteNumber() {
    Notes.trimMaxNoteNumber();
}
