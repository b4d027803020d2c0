#include "platform/win/MleText.h"

#include "platform/text/Utf8.h"
#include "platform/win/CaseFold.h"

#include <algorithm>
#include <limits>

namespace {

bool atBoundary(std::string_view text, std::size_t p) {
    return p >= text.size() || !utf8::isContinuation(static_cast<unsigned char>(text[p]));
}

} // namespace

void MleText::setLimit(LONG limit) {
    limit_ = limit;
}

IPT MleText::clamp(IPT pos) const {
    pos = std::clamp<IPT>(pos, 0, length());
    while (pos > 0 && pos < length() && utf8::isContinuation(static_cast<unsigned char>(text_[pos])))
        --pos;
    return pos;
}

// With limit 10 and 8 bytes of text, replacing 3 keeps 5 and leaves room for 5. setLimit cuts
// nothing, so the kept part can exceed the limit; the answer is then 0.
size_t MleText::room(IPT start, IPT end) const {
    if (limit_ <= 0) return std::numeric_limits<size_t>::max();
    auto kept = static_cast<LONG>(text_.size()) - (end - start);
    return limit_ > kept ? static_cast<size_t>(limit_ - kept) : 0;
}

// When 5 bytes replace the 3 at position 4, position 9 becomes 11, while 5, inside the removed
// range, falls back to 4. A plain insertion pushes a position equal to at behind the new bytes.
void MleText::shiftSelection(IPT at, IPT removed, IPT inserted) {
    auto shift = [&](IPT p) {
        if (p >= at + removed) return p - removed + inserted;
        return p > at ? at : p;
    };
    anchor_ = shift(anchor_);
    cursor_ = shift(cursor_);
}

size_t MleText::replace(IPT start, IPT end, std::string_view text) {
    start = clamp(start);
    end = std::max(start, clamp(end));
    std::string clean = utf8::sanitize(text);
    size_t n = utf8::fitPrefix(clean, room(start, end));
    text_.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), clean, 0, n);
    foldedValid_ = false;
    shiftSelection(start, end - start, static_cast<IPT>(n));
    dropPending();
    return n;
}

IPT MleText::erase(IPT start, IPT count) {
    start = clamp(start);
    if (count <= 0 || start >= length()) return 0;
    // Comparing with the remaining length keeps a huge count from overflowing start + count. clamp
    // can pull the end back to start: with a 3-byte character at 5 and count 1, 6 becomes 5, and
    // the next step then takes the whole character, up to 8.
    IPT end = count >= length() - start ? length() : clamp(start + count);
    if (end <= start)
        end = start + static_cast<IPT>(utf8::sequenceLength(static_cast<unsigned char>(text_[start])));
    end = std::min(end, length());
    replace(start, end, {});
    return end - start;
}

ULONG MleText::import(IPT& at, std::string_view bytes) {
    at = clamp(at);
    std::string in;
    size_t skip = 0;
    // Without leftovers pendingAt_ is -1, which no clamped position equals. A CR left over is
    // already stored as a line break, so an LF that follows it is skipped instead of making a
    // second one.
    if (at == pendingAt_) {
        in = pendingBytes_;
        if (pendingCr_ && !bytes.empty() && bytes[0] == '\n') skip = 1;
    }
    const size_t carried = in.size();
    in.append(bytes.substr(skip));
    dropPending();

    const size_t space = room(at, at);
    const bool crlf = format_ == MLFIE_CFTEXT;
    std::string out;
    size_t i = 0;
    bool trailingCr = false;
    bool full = false;
    while (i < in.size()) {
        std::string_view unit;
        size_t taken = 1;
        if (crlf && in[i] == '\r') {
            unit = "\n";
            if (i + 1 < in.size() && in[i + 1] == '\n') taken = 2;
            trailingCr = i + 1 == in.size();
        } else if (utf8::cutOffAt(in, i)) {
            // The next block may complete this character, so its bytes are held back, not
            // replaced.
            break;
        } else if (size_t n = utf8::validAt(in, i)) {
            unit = std::string_view(in).substr(i, n);
            taken = n;
        } else {
            unit = utf8::kReplacement;
        }
        if (out.size() + unit.size() > space) {
            full = true;
            trailingCr = false;
            break;
        }
        out += unit;
        i += taken;
    }
    std::string rest = full ? std::string() : in.substr(i);
    text_.insert(static_cast<size_t>(at), out);
    foldedValid_ = false;
    shiftSelection(at, 0, static_cast<IPT>(out.size()));
    at += static_cast<IPT>(out.size());
    if (!full && (!rest.empty() || trailingCr)) {
        pendingAt_ = at;
        pendingBytes_ = std::move(rest);
        pendingCr_ = trailingCr;
    }
    // Bytes held back count as taken, while carried ones were already reported by the earlier
    // call. In MLFIE_CFTEXT the block "ab\r" returns 3; "\ncd" after it has skip 1, consumes 2 and
    // returns 3 as well.
    size_t consumed = full ? i : in.size();
    return static_cast<ULONG>(consumed > carried ? consumed - carried + skip : skip);
}

ULONG MleText::exportTo(IPT& pos, IPT& count, char* buffer, ULONG cb) const {
    pos = clamp(pos);
    count = std::max<IPT>(count, 0);
    IPT end = count >= length() - pos ? length() : pos + count;
    const bool crlf = format_ == MLFIE_CFTEXT;
    ULONG written = 0;
    IPT i = pos;
    // A character that end falls into still goes out whole. For "a\nb" in MLFIE_CFTEXT with cb 2,
    // only the a is written, because the line end needs two more bytes: pos becomes 1 and count
    // drops from 3 to 2.
    while (i < end) {
        if (crlf && text_[i] == '\n') {
            if (written + 2 > cb) break;
            buffer[written++] = '\r';
            buffer[written++] = '\n';
            ++i;
            continue;
        }
        IPT n = 1;
        while (i + n < length() && utf8::isContinuation(static_cast<unsigned char>(text_[i + n])))
            ++n;
        if (written + static_cast<ULONG>(n) > cb) break;
        std::copy_n(text_.data() + i, n, buffer + written);
        written += static_cast<ULONG>(n);
        i += n;
    }
    count = i >= length() ? 0 : std::max<IPT>(count - (i - pos), 0);
    pos = i;
    return written;
}

ULONG MleText::formatLength(IPT start, IPT count) const {
    start = clamp(start);
    IPT end = count < 0 || count >= length() - start ? length() : clamp(start + count);
    auto first = text_.begin() + start, last = text_.begin() + end;
    auto lines = format_ == MLFIE_CFTEXT ? std::count(first, last, '\n') : 0;
    return static_cast<ULONG>((end - start) + lines);
}

ULONG MleText::formatLineLength(IPT pos) const {
    pos = clamp(pos);
    auto nl = text_.find('\n', static_cast<size_t>(pos));
    if (nl == std::string::npos) return static_cast<ULONG>(length() - pos);
    return static_cast<ULONG>(nl - pos) + (format_ == MLFIE_CFTEXT ? 2 : 1);
}

IPT MleText::find(std::string_view what, IPT start, IPT stop, bool caseSensitive) const {
    start = clamp(start);
    if (stop <= start || stop > length()) stop = length();
    if (what.empty()) return -1;
    // Folding keeps every character's byte length: a match in the folded text is one in the text.
    const std::string_view haystack = caseSensitive ? std::string_view(text_) : folded();
    const std::string needle = caseSensitive ? std::string(what) : win::foldCase(what);
    for (std::size_t p = haystack.find(needle, static_cast<std::size_t>(start)); p != std::string_view::npos;
         p = haystack.find(needle, p + 1)) {
        if (p + needle.size() > static_cast<std::size_t>(stop)) return -1;
        if (atBoundary(text_, p) && atBoundary(text_, p + needle.size())) return static_cast<IPT>(p);
    }
    return -1;
}

// Searches without case repeat over texts that seldom change: the folded form is kept until the
// next change.
std::string_view MleText::folded() const {
    if (!foldedValid_) {
        folded_ = win::foldCase(text_);
        foldedValid_ = true;
    }
    return folded_;
}

void MleText::select(IPT anchor, IPT cursor) {
    anchor_ = clamp(anchor);
    cursor_ = clamp(cursor);
}
