/*
 * Maps string handles to copied strings in one table for the whole process, guarded by a mutex.
 * Handles count up from 1, which leaves 0 for a null string. Equal texts get separate handles, so
 * each handle needs its own delete.
 */
#include "platform/drg/Drg.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

class StringTable {
public:
    HSTR add(std::string text) {
        std::lock_guard lock(mutex_);
        const HSTR hstr = next_++;
        strings_.emplace(hstr, std::move(text));
        return hstr;
    }
    bool remove(HSTR hstr) {
        std::lock_guard lock(mutex_);
        return strings_.erase(hstr) == 1;
    }
    // Copies the text out under the lock, so the caller's copy outlives a later remove.
    bool find(HSTR hstr, std::string& text) const {
        std::lock_guard lock(mutex_);
        const auto it = strings_.find(hstr);
        if (it == strings_.end()) return false;
        text = it->second;
        return true;
    }

private:
    mutable std::mutex mutex_;
    HSTR next_ = 1;
    std::unordered_map<HSTR, std::string> strings_;
};

StringTable& strings() {
    static StringTable table;
    return table;
}

} // namespace

HSTR DrgAddStrHandle(PCSZ string) {
    return string ? strings().add(string) : NULLHANDLE;
}

BOOL DrgDeleteStrHandle(HSTR hstr) {
    return strings().remove(hstr) ? TRUE : FALSE;
}

ULONG DrgQueryStrName(HSTR hstr, ULONG cb, PSZ buffer) {
    std::string text;
    if (!buffer || cb == 0) return 0;
    if (!strings().find(hstr, text)) {
        buffer[0] = '\0';
        return 0;
    }
    // For "notes.txt" (9 bytes) and cb = 5 this copies "note" and returns 4; cb = 10 holds the
    // whole name.
    const std::size_t n = std::min<std::size_t>(text.size(), cb - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<ULONG>(n);
}

ULONG DrgQueryStrNameLen(HSTR hstr) {
    std::string text;
    // The NUL is not counted, so a buffer for the full name needs one byte more.
    return strings().find(hstr, text) ? static_cast<ULONG>(text.size()) : 0;
}
