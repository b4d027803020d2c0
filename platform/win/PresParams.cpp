// Presentation parameters: kept on the window exactly as set. Without QPF_NOINHERIT a query that
// finds nothing on the window goes on to its owner, or else its parent, up to the desktop.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

HWND inheritsFrom(const Window& w) {
    if (w.owner) return w.owner;
    return w.parent == HWND_DESKTOP || w.parent == HWND_OBJECT ? NULLHANDLE : w.parent;
}

// Windows whose value of id now comes from hwnd: hwnd first, then the inheriting ones in order of
// creation. They redraw. Found from hwnd outwards through the windows it owns and its children,
// so a change costs what it reaches, not the number of windows (a thousand notes make thousands).
std::vector<HWND> affectedBy(HWND hwnd, ULONG id) {
    std::vector<HWND> out{hwnd};
    std::unordered_set<HWND> seen{hwnd};
    const auto reach = [&](HWND from, HWND h) {
        Window* w = findQuiet(h);
        if (w && inheritsFrom(*w) == from && !w->presParams.count(id) && seen.insert(h).second)
            out.push_back(h);
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const HWND from = out[i];
        for (HWND h : ownedBy(from))
            reach(from, h);
        if (Window* f = findQuiet(from))
            for (HWND h : f->children)
                reach(from, h);
    }
    std::sort(out.begin(), out.end(),
              [hwnd](HWND a, HWND b) { return a != b && (a == hwnd || (b != hwnd && a < b)); });
    return out;
}

BOOL changed(HWND hwnd, ULONG id, bool set, ULONG cb, const void* value) {
    std::vector<HWND> affected;
    {
        Lock lock(state().lock);
        Window* w = find(hwnd);
        if (!w || !w->cls) return FALSE;
        if (set && cb) {
            const auto* bytes = static_cast<const BYTE*>(value);
            w->presParams[id].assign(bytes, bytes + cb);
        } else {
            w->presParams.erase(id);
        }
        affected = affectedBy(hwnd, id);
        for (HWND h : affected) {
            state().refreshes.insert(h);
            markDirty(h);
        }
    }
    for (HWND h : affected)
        notify(h, WM_PRESPARAMCHANGED, id, 0);
    return TRUE;
}

} // namespace

// The records are packed, so each field is copied out rather than read in place.
bool win::readPresParams(const void* presParams, std::map<ULONG, std::vector<BYTE>>& out) {
    if (!presParams) return true;
    const auto* bytes = static_cast<const BYTE*>(presParams);
    ULONG total;
    std::memcpy(&total, bytes + offsetof(PRESPARAMS, cb), sizeof total);
    const BYTE* records = bytes + offsetof(PRESPARAMS, aparam);
    constexpr ULONG head = offsetof(PARAM, ab);
    for (ULONG used = 0; used < total;) {
        if (total - used < head) return false;
        ULONG id, cb;
        std::memcpy(&id, records + used + offsetof(PARAM, id), sizeof id);
        std::memcpy(&cb, records + used + offsetof(PARAM, cb), sizeof cb);
        if (cb > total - used - head) return false;
        const BYTE* value = records + used + head;
        if (cb)
            out[id].assign(value, value + cb);
        else
            out.erase(id); // as WinSetPresParam with no bytes
        used += head + cb;
    }
    return true;
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cb, const void* value) {
    apiEntry();
    if (cb && !value) {
        setError(PMERR_INVALID_PARAMETER);
        return FALSE;
    }
    return changed(hwnd, id, true, cb, value);
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
    apiEntry();
    return changed(hwnd, id, false, 0, nullptr);
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, ULONG* idFound, ULONG cb, PVOID buffer,
                        ULONG options) {
    WindowEntry entry(hwnd);
    for (Window* w = entry.get(); w && w->cls;
         w = (options & QPF_NOINHERIT) ? nullptr : findQuiet(inheritsFrom(*w))) {
        for (ULONG id : {id1, id2}) {
            auto it = id ? w->presParams.find(id) : w->presParams.end();
            if (it == w->presParams.end()) continue;
            const ULONG n = std::min<ULONG>(cb, static_cast<ULONG>(it->second.size()));
            if (buffer) std::memcpy(buffer, it->second.data(), n);
            if (idFound) *idFound = id;
            return n;
        }
    }
    return 0;
}
