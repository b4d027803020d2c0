/*
 * Keeps two vectors in step, one entry per line in each: the cached folded text and the hidden
 * flag. A line's text is fetched through searched_ and folded only when a query has to be matched
 * against it and the cached copy is stale.
 */
#include "aux/NotesFilter.h"

#include "platform/Pm.h"

#include <algorithm>

namespace {

std::string folded(std::string text) {
    WinFoldText(text.data(), static_cast<ULONG>(text.size()));
    return text;
}

} // namespace

const std::string& NotesFilter::searchedOf(std::size_t line) {
    Line& l = lines_[line];
    if (l.stale) {
        l.folded = folded(searched_(line));
        l.stale = false;
    }
    return l.folded;
}

BYTE NotesFilter::hides(std::size_t line) {
    if (folded_.empty()) return 0;
    return searchedOf(line).find(folded_) == std::string::npos ? 1 : 0;
}

// An index past the end appends. Both vectors grow before the match, which may call searched_ with
// this index, so the index must already stand for the new line there.
bool NotesFilter::Inserted(std::size_t line) {
    line = std::min(line, lines_.size());
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(line), Line{});
    hidden_.insert(hidden_.begin() + static_cast<std::ptrdiff_t>(line), 0);
    hidden_[line] = hides(line);
    return hidden_[line] != 0;
}

bool NotesFilter::Changed(std::size_t line) {
    if (line >= lines_.size()) return false;
    lines_[line].stale = true;
    const BYTE was = hidden_[line];
    hidden_[line] = hides(line);
    return hidden_[line] != was;
}

void NotesFilter::Erased(std::size_t line) {
    if (line >= lines_.size()) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(line));
}

void NotesFilter::Cleared() {
    lines_.clear();
    hidden_.clear();
}

bool NotesFilter::SetQuery(std::string_view typed) {
    const std::string query = folded(std::string(typed));
    // A longer text that starts with the present one can only hide more lines.
    const bool narrower = !folded_.empty() && query.starts_with(folded_);
    typed_ = typed;
    folded_ = query;
    bool changed = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // From "no" to "note" only the lines still showing are tested, as a line without "no"
        // cannot hold "note"; going back to "no" tests them all.
        if (narrower && hidden_[i]) continue;
        const BYTE now = hides(i);
        changed = changed || now != hidden_[i];
        hidden_[i] = now;
    }
    return changed;
}
