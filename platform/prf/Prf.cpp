// The Prf calls: argument checks and the query forms on top of the profile service. Every call
// passes the critical-section gate first, so a thread inside the critical section keeps the
// others out of the profiles as well.
#include "platform/prf/Prf.h"

#include "platform/dos/CritSec.h"
#include "platform/prf/ProfileService.h"
#include "platform/prf/UserProfile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

using prf::Bytes;
using prf::Change;
using prf::ProfileImage;
using prf::ProfileService;

namespace {

// What a query addresses: the list of applications, one application's key list, or one value.
// Lists hold each name with its zero and one more zero at the end.
std::optional<Bytes> queried(const ProfileImage& image, PCSZ app, PCSZ key) {
    Bytes list;
    auto addName = [&](const std::string& name) {
        list.insert(list.end(), name.begin(), name.end());
        list.push_back(0);
    };
    if (!app) {
        for (const prf::ProfileApp& entry : image.apps())
            addName(entry.name);
    } else if (!key) {
        const prf::ProfileApp* entry = image.findApp(app);
        if (!entry) return std::nullopt;
        for (const prf::ProfileKey& k : entry->keys)
            addName(k.name);
    } else {
        const prf::ProfileKey* found = image.findKey(app, key);
        if (!found) return std::nullopt;
        return found->value;
    }
    list.push_back(0);
    return list;
}

std::optional<Bytes> query(HINI hini, PCSZ app, PCSZ key) {
    std::optional<Bytes> result;
    auto reader = [&](const ProfileImage& image) { result = queried(image, app, key); };
    if (hini == HINI_USERPROFILE)
        reader(prf::userProfileImage());
    else
        ProfileService::instance().read(hini, reader);
    return result;
}

bool isList(PCSZ app, PCSZ key) {
    return !app || !key;
}

// A list is reported without its final zero; a value with all its bytes.
ULONG reportedSize(const Bytes& bytes, PCSZ app, PCSZ key) {
    return static_cast<ULONG>(bytes.size() - (isList(app, key) ? 1 : 0));
}

std::string_view textOf(const Bytes& value) {
    auto end = std::find(value.begin(), value.end(), 0);
    return {reinterpret_cast<const char*>(value.data()), static_cast<std::size_t>(end - value.begin())};
}

// Decimal with optional blanks and sign before it; stops at the first other byte; saturates.
LONG parseDecimal(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos) return 0;
    bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 31);
    value = negative ? -value : value;
    return static_cast<LONG>(
        std::clamp<long long>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

Change edit(HINI hini, PCSZ app, PCSZ key, const void* data, ULONG cb) {
    if (hini == HINI_USERPROFILE) return Change::Refused;
    auto editor = [&](ProfileImage& image) {
        if (data && app && key) return image.write(app, key, {static_cast<const std::uint8_t*>(data), cb});
        if (data) return Change::Refused;
        if (key) return app ? image.removeKey(app, key) : Change::Refused;
        return app ? image.removeApp(app) : image.clear();
    };
    return ProfileService::instance().modify(hini, editor);
}

} // namespace

HINI PrfOpenProfile(HAB, PCSZ fileName) {
    DosCritSecGate();
    if (!fileName) return NULLHANDLE;
    return ProfileService::instance().open(fileName);
}

BOOL PrfCloseProfile(HINI hini) {
    DosCritSecGate();
    return ProfileService::instance().close(hini) ? TRUE : FALSE;
}

// A value longer than the buffer is cut to it and still counts as read: callers read fixed-size
// records into fixed-size buffers and must not lose them to a stored value of another length.
BOOL PrfQueryProfileData(HINI hini, PCSZ app, PCSZ key, PVOID buffer, ULONG* pcb) {
    DosCritSecGate();
    if (!pcb) return FALSE;
    std::optional<Bytes> found = query(hini, app, key);
    if (!found || (!buffer && *pcb > 0)) {
        *pcb = 0;
        return FALSE;
    }
    ULONG copied = std::min<ULONG>(*pcb, static_cast<ULONG>(found->size()));
    if (copied) std::memcpy(buffer, found->data(), copied);
    *pcb = std::min(copied, reportedSize(*found, app, key));
    return TRUE;
}

// A single value is copied up to its first zero (text is stored with and without one) and
// returned with the count including the zero added. A list is copied like the data call and its
// size reported without the final zero; a list cut short still ends in a zero within cb.
ULONG PrfQueryProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ defaultValue, PVOID buffer, ULONG cb) {
    DosCritSecGate();
    if (!buffer || cb == 0) return 0;
    char* out = static_cast<char*>(buffer);
    std::optional<Bytes> found = query(hini, app, key);
    if (found && isList(app, key)) {
        ULONG copied = std::min<ULONG>(cb, static_cast<ULONG>(found->size()));
        std::memcpy(out, found->data(), copied);
        out[copied - 1] = 0;
        return std::min(copied, reportedSize(*found, app, key));
    }
    std::string_view text = found ? textOf(*found) : std::string_view(defaultValue ? defaultValue : "");
    ULONG length = std::min<ULONG>(cb - 1, static_cast<ULONG>(text.size()));
    if (length) std::memcpy(out, text.data(), length);
    out[length] = 0;
    return length + 1;
}

LONG PrfQueryProfileInt(HINI hini, PCSZ app, PCSZ key, LONG defaultValue) {
    DosCritSecGate();
    if (isList(app, key)) return defaultValue;
    std::optional<Bytes> found = query(hini, app, key);
    return found ? parseDecimal(textOf(*found)) : defaultValue;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ app, PCSZ key, ULONG* pcb) {
    DosCritSecGate();
    if (!pcb) return FALSE;
    std::optional<Bytes> found = query(hini, app, key);
    *pcb = found ? static_cast<ULONG>(found->size()) : 0;
    return found ? TRUE : FALSE;
}

// Data of length 0 is an empty value; only null data deletes. Writing the bytes already stored
// succeeds without touching the file.
BOOL PrfWriteProfileData(HINI hini, PCSZ app, PCSZ key, const void* data, ULONG cb) {
    DosCritSecGate();
    if (cb > ProfileImage::kMaxLength) return FALSE;
    return edit(hini, app, key, data, cb) == Change::Refused ? FALSE : TRUE;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ data) {
    DosCritSecGate();
    if (data && std::strlen(data) >= ProfileImage::kMaxLength) return FALSE;
    ULONG cb = data ? static_cast<ULONG>(std::strlen(data) + 1) : 0;
    return edit(hini, app, key, data, cb) == Change::Refused ? FALSE : TRUE;
}

BOOL PrfFlushProfile(HINI hini) {
    DosCritSecGate();
    return ProfileService::instance().flush(hini) ? TRUE : FALSE;
}

BOOL PrfQueryStoredData(HINI hini, PCSZ app, PCSZ key, PVOID buffer, ULONG* pcb) {
    DosCritSecGate();
    if (!app || !key || !pcb || hini == HINI_USERPROFILE) return FALSE;
    const std::optional<Bytes> found = ProfileService::instance().storedValue(hini, app, key);
    if (!found) {
        *pcb = 0;
        return FALSE;
    }
    if (buffer) {
        const ULONG length = std::min<ULONG>(*pcb, static_cast<ULONG>(found->size()));
        std::memcpy(buffer, found->data(), length);
        *pcb = length;
    } else {
        *pcb = static_cast<ULONG>(found->size());
    }
    return TRUE;
}

BOOL PrfQueryDamagedCopy(HINI hini, PSZ buffer, ULONG cb) {
    DosCritSecGate();
    const std::string kept = ProfileService::instance().keptAside(hini).string();
    if (kept.empty()) return FALSE;
    if (buffer && cb > 0) {
        ULONG length = std::min<ULONG>(cb - 1, static_cast<ULONG>(kept.size()));
        std::memcpy(buffer, kept.data(), length);
        buffer[length] = 0;
    }
    return TRUE;
}
