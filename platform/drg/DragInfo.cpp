/*
 * Keeps each DRAGINFO and its items in one heap block and counts who still needs it. A table keyed
 * by the record's address tells whether a pointer is live, so the Drg functions look a pointer up
 * before they read through it. Allocation gives the source the first reference, addReference gives
 * a target another before DM_DROP, and DrgFreeDraginfo gives one back; the block goes with the
 * last. The string handles inside the items are not released with it and have to be deleted while
 * the record is still live.
 */
#include "platform/drg/DrgPrivate.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct Allocation {
    std::unique_ptr<std::byte[]> storage; // the DRAGINFO followed by its items
    int references;                       // the source's, and one per target that got DM_DROP
};

class InfoTable {
public:
    PDRAGINFO allocate(ULONG items) {
        // The record takes 20 bytes and an item 36, so two items need 20 + 2 * 36 = 92 bytes.
        const std::size_t bytes = sizeof(DRAGINFO) + items * sizeof(DRAGITEM);
        auto storage = std::make_unique<std::byte[]>(bytes); // value-initialised: all zero
        auto* info = reinterpret_cast<PDRAGINFO>(storage.get());
        info->cbDraginfo = static_cast<ULONG>(bytes);
        info->cbDragitem = sizeof(DRAGITEM);
        info->usOperation = DO_DEFAULT;
        // The cast loses nothing because DrgAllocDraginfo refuses more than 0xFFFF items.
        info->cditem = static_cast<USHORT>(items);
        std::lock_guard lock(mutex_);
        live_.emplace(info, Allocation{std::move(storage), 1});
        return info;
    }
    bool release(PDRAGINFO info) {
        std::lock_guard lock(mutex_);
        const auto it = live_.find(info);
        if (it == live_.end()) return false;
        // After a drop the count is 2: the first free leaves 1 and the record stays readable, the
        // second erases the entry and with it the storage.
        if (--it->second.references == 0) live_.erase(it);
        return true;
    }
    bool addReference(PDRAGINFO info) {
        std::lock_guard lock(mutex_);
        const auto it = live_.find(info);
        if (it == live_.end()) return false;
        ++it->second.references;
        return true;
    }
    bool isLive(PDRAGINFO info) const {
        std::lock_guard lock(mutex_);
        return live_.contains(info);
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<PDRAGINFO, Allocation> live_;
};

InfoTable& infos() {
    static InfoTable table;
    return table;
}

DRAGITEM* items(PDRAGINFO info) {
    // The items start at the first byte after the record, where allocate reserved room for them.
    return reinterpret_cast<DRAGITEM*>(info + 1);
}

} // namespace

namespace drg {

bool addReference(PDRAGINFO info) {
    return infos().addReference(info);
}
bool isLive(PDRAGINFO info) {
    return info && infos().isLive(info);
}

std::string queryString(HSTR hstr) {
    std::string text(DrgQueryStrNameLen(hstr), '\0');
    // The buffer size includes the NUL, which lands on the string's own terminator. An unknown
    // handle has length 0 and yields an empty string.
    if (!text.empty()) DrgQueryStrName(hstr, static_cast<ULONG>(text.size() + 1), text.data());
    return text;
}

} // namespace drg

// A drag of more items than a USHORT counts cannot be described.
PDRAGINFO DrgAllocDraginfo(ULONG items) {
    return items == 0 || items > 0xFFFF ? nullptr : infos().allocate(items);
}

BOOL DrgFreeDraginfo(PDRAGINFO info) {
    return info && infos().release(info) ? TRUE : FALSE;
}

BOOL DrgAccessDraginfo(PDRAGINFO info) {
    return drg::isLive(info) ? TRUE : FALSE;
}

BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO info) {
    if (!drg::isLive(info)) return FALSE;
    for (ULONG i = 0; i < info->cditem; ++i) {
        const DRAGITEM& item = items(info)[i];
        // Handles that are 0 or already deleted are skipped by the string table, so partly filled
        // items do no harm here. The items keep the old handle values, which no longer resolve.
        for (HSTR hstr : {item.hstrType, item.hstrRMF, item.hstrContainerName, item.hstrSourceName,
                          item.hstrTargetName}) {
            DrgDeleteStrHandle(hstr);
        }
    }
    return TRUE;
}

BOOL DrgSetDragitem(PDRAGINFO info, const DRAGITEM* item, ULONG cb, ULONG index) {
    if (!drg::isLive(info) || !item || index >= info->cditem || cb == 0) return FALSE;
    // A short cb clears the rest of the item instead of keeping its old values: with cb = 8 only
    // hwndItem and ulItemID are set and everything after them becomes zero.
    DRAGITEM copy{};
    std::memcpy(&copy, item, std::min<std::size_t>(cb, sizeof(DRAGITEM)));
    items(info)[index] = copy;
    return TRUE;
}

PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO info, ULONG index) {
    if (!drg::isLive(info) || index >= info->cditem) return nullptr;
    return &items(info)[index];
}

ULONG DrgQueryDragitemCount(PDRAGINFO info) {
    return drg::isLive(info) ? info->cditem : 0;
}

BOOL DrgVerifyTrueType(const DRAGITEM* item, PCSZ type) {
    if (!item || !type) return FALSE;
    std::string types = drg::queryString(item->hstrType);
    const std::size_t comma = types.find(',');
    // Cutting at the comma comes before trimming, so " Plain Text , Unknown" gives "Plain Text".
    // The comparison is case-sensitive, and an item without a type matches only an empty `type`.
    if (comma != std::string::npos) types.resize(comma);
    const std::size_t first = types.find_first_not_of(' ');
    const std::size_t last = types.find_last_not_of(' ');
    const std::string trueType =
        first == std::string::npos ? std::string() : types.substr(first, last - first + 1);
    return trueType == type ? TRUE : FALSE;
}
