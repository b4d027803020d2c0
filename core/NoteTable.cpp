/*
 * Walks and counts the slots of the note table. countIn raises the upper bound, trimMaxNoteNumber
 * lowers it, and the searches by position and for a free number use it to know where to stop.
 */
#include "core/NoteTable.h"

NoteTable Notes;

LONG NoteTable::notePosition(LONG n) const {
    LONG position = 1;
    for (LONG i = 1; i < n && i <= NoteNumberLimit; ++i)
        if (noteExists(i)) ++position;
    return position;
}

// With notes 2, 5 and 9 and k = 1, the first loop stops at 2 and one step moves on to 5.
LONG NoteTable::noteAtPosition(LONG k) const {
    LONG n = 1;
    while (!noteExists(n) && n <= maxNumber)
        ++n;
    for (LONG step = 0; step < k; ++step) {
        do
            ++n;
        while (!noteExists(n) && n < maxNumber);
    }
    return n;
}

void NoteTable::countIn(LONG n) {
    RequireWindowThread("a note counted in");
    ++count;
    if (n > maxNumber) maxNumber = n;
}

void NoteTable::trimMaxNoteNumber() {
    RequireWindowThread("the bound of the note numbers trimmed");
    while (maxNumber > 0 && !noteExists(maxNumber) && !heldBack(maxNumber))
        --maxNumber;
}

// With notes 1, 2 and 4 present and 3 held back, the result is 5.
LONG NoteTable::lowestFreeNumber() const {
    LONG n = 1;
    while ((noteExists(n) && n <= maxNumber) || heldBack(n))
        ++n;
    return n;
}

LONG NoteTable::highestNote() const {
    LONG n = maxNumber;
    while (n > 0 && !noteExists(n))
        --n;
    return n;
}

void NoteTable::reset() {
    RequireWindowThread("the note table emptied");
    slots_.fill(nullptr);
    heldBack_.reset();
    count = 0;
    maxNumber = 0;
}
