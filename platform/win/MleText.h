// The edit control's text, without any window: UTF-8 with LF line breaks. Positions, counts,
// lengths and limits are bytes of that form (a line break is one); a position never falls inside a
// character. Import and export translate line ends for the current format.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win/Controls.h"

class MleText {
public:
    const std::string& text() const { return text_; }
    IPT length() const { return static_cast<IPT>(text_.size()); }

    // A limit of 0 or less means none.
    void setLimit(LONG limit);
    LONG limit() const { return limit_; }

    void setFormat(ULONG format) { format_ = format; }
    ULONG format() const { return format_; }

    // Moves a position inside the text to the start of the character it falls in.
    IPT clamp(IPT pos) const;

    // Inserts format-encoded bytes at `at` and advances it past what went in; returns the bytes
    // taken. A CR LF or a character split at the end of the block is completed by the next import
    // at the advanced point. Stops at the limit.
    ULONG import(IPT& at, std::string_view bytes);
    // Writes up to `count` positions from `pos` in the current format into at most `cb` bytes,
    // never splitting a line end or a character; advances `pos`, lowers `count` (to 0 at the end
    // of the text) and returns the bytes written.
    ULONG exportTo(IPT& pos, IPT& count, char* buffer, ULONG cb) const;

    // Bytes the range takes in the current format; count -1 means to the end.
    ULONG formatLength(IPT start, IPT count) const;
    // Bytes of the line that starts at pos, its line end included, in the current format.
    ULONG formatLineLength(IPT pos) const;

    // Replaces [start, end) by LF-form text, cut at the limit on a character boundary; returns
    // the bytes inserted.
    size_t replace(IPT start, IPT end, std::string_view text);
    // Deletes up to count positions from start; returns the positions deleted.
    IPT erase(IPT start, IPT count);
    // How many bytes may replace [start, end) within the limit.
    size_t room(IPT start, IPT end) const;

    // First match of `what` in [start, stop) (stop <= start: to the end), or -1.
    IPT find(std::string_view what, IPT start, IPT stop, bool caseSensitive) const;

    // Selection: anchor and cursor, both positions.
    void select(IPT anchor, IPT cursor);
    IPT anchor() const { return anchor_; }
    IPT cursor() const { return cursor_; }

private:
    void dropPending() { pendingAt_ = -1, pendingBytes_.clear(), pendingCr_ = false; }
    void shiftSelection(IPT at, IPT removed, IPT inserted);
    std::string_view folded() const;

    std::string text_;
    LONG limit_ = 0;
    ULONG format_ = MLFIE_CFTEXT;
    IPT anchor_ = 0;
    IPT cursor_ = 0;
    // What the previous import left unfinished, valid for an import at pendingAt_.
    IPT pendingAt_ = -1;
    std::string pendingBytes_;   // the start of a character
    bool pendingCr_ = false;     // a CR already stored as LF: a leading LF completes it
    mutable std::string folded_; // the text folded for searches without case, while valid
    mutable bool foldedValid_ = false;
};
