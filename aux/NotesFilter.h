// What the notes list shows while a filter is typed: the lines whose note holds the typed text in
// its headline or its text, without regard to case. Lines keep their indexes; a line that does
// not match is only flagged hidden.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class NotesFilter {
public:
    // The searched text of a line (its headline and its note's text), asked for when needed.
    using SearchedText = std::function<std::string(std::size_t line)>;
    explicit NotesFilter(SearchedText searched) : searched_(std::move(searched)) {}

    // A line came, changed or went. While a filter is set, inserted and changed lines are matched
    // at once; true when a line is hidden that the list box does not yet know of.
    bool Inserted(std::size_t line);
    bool Changed(std::size_t line);
    void Erased(std::size_t line);
    void Cleared();

    // The typed text (empty: every line shows); true when the hidden lines changed.
    bool SetQuery(std::string_view typed);
    const std::string& Query() const { return typed_; }
    bool Active() const { return !folded_.empty(); }
    // One flag per line, nonzero for a hidden one.
    const std::vector<BYTE>& Hidden() const { return hidden_; }

private:
    struct Line {
        std::string folded; // valid only when not stale
        bool stale = true;
    };
    const std::string& searchedOf(std::size_t line);
    BYTE hides(std::size_t line);

    SearchedText searched_;
    std::vector<Line> lines_;
    std::vector<BYTE> hidden_;
    std::string typed_;
    std::string folded_;
};
