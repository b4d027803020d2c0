// Handles and gathered writes. Lock order: tableLock_, then a profile's lock. A profile's
// storeLock is only taken with neither held, and orders the file writes of one profile.
#include "platform/prf/ProfileService.h"

#include "platform/dos/CritSec.h"
#include "platform/prf/ProfileFile.h"
#include "platform/prf/ProfileFormat.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace prf {

struct ProfileService::Shared {
    std::filesystem::path path;      // canonical: the key of the file, and where it is read
    std::filesystem::path writePath; // as opened: a link on it is followed only when it is safe
    unsigned handles = 0;            // guarded by tableLock_

    std::mutex storeLock;
    std::mutex lock; // guards the members below
    ProfileImage image;
    std::uint64_t generation = 0; // counts changes
    std::uint64_t stored = 0;     // the generation the file holds
    Clock::time_point due;        // when the pending changes are written
    Clock::time_point latest;     // bound on due: a steady stream of writes still gets stored
    std::uint64_t fileWrites = 0;
    bool failing = false;
    std::filesystem::path keptAside; // where the damaged file found at open was moved

    bool dirty() const { return generation != stored; }
};

namespace {

// A profile that cannot be opened yields no handle; one that cannot be read as a profile is kept
// under another name and replaced by an empty one, so that nothing overwrites what it held.
bool loadImage(const std::filesystem::path& path, const std::filesystem::path& writePath, ProfileImage& image,
               std::filesystem::path& keptAside) {
    Bytes bytes;
    mode_t mode = 0600;
    switch (readWholeFile(path, bytes)) {
    case ReadStatus::Failed: return false;
    case ReadStatus::Missing: break;
    case ReadStatus::Read: {
        ParseResult parsed = parseProfile(bytes);
        // Every profile written has a header: an empty file is one whose content was lost (a
        // crash before its data reached the disk), and the caller may know where to find it.
        if (bytes.empty()) parsed.error = "empty file";
        if (parsed.ok()) {
            image = std::move(parsed.image);
            return true;
        }
        // The empty profile that takes its place keeps the permissions the user gave the old one.
        struct stat old {};
        if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
        auto aside = moveAside(path);
        if (!aside) return false;
        keptAside = *aside;
        std::fprintf(stderr, "profile %s is damaged (%s); kept as %s, an empty profile is used\n",
                     path.c_str(), parsed.error.c_str(), aside->c_str());
        break;
    }
    }
    return replaceFile(writePath, serializeProfile(image), mode);
}

} // namespace

ProfileService& ProfileService::instance() {
    static ProfileService service;
    return service;
}

ProfileService::~ProfileService() {
    {
        std::lock_guard table(tableLock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (flusher_.joinable()) flusher_.join();
    for (auto& [path, profile] : files_)
        store(*profile);
}

ProfileService::SharedPtr ProfileService::sharedFor(const std::filesystem::path& path,
                                                    const std::filesystem::path& writePath) {
    auto known = files_.find(path.string());
    if (known != files_.end()) return known->second;
    auto profile = std::make_shared<Shared>();
    profile->path = path;
    profile->writePath = writePath;
    if (!loadImage(path, writePath, profile->image, profile->keptAside)) return nullptr;
    files_.emplace(path.string(), profile);
    return profile;
}

HINI ProfileService::open(const std::filesystem::path& path) {
    if (path.empty()) return NULLHANDLE;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return NULLHANDLE;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    if (error) return NULLHANDLE;
    std::lock_guard table(tableLock_);
    SharedPtr profile = sharedFor(canonical, absolute);
    if (!profile) return NULLHANDLE;
    do
        ++lastHandle_;
    while (lastHandle_ == NULLHANDLE || lastHandle_ == 0xFFFFFFFFu || handles_.count(lastHandle_));
    ++profile->handles;
    handles_.emplace(lastHandle_, profile);
    return lastHandle_;
}

bool ProfileService::close(HINI hini) {
    SharedPtr profile;
    {
        std::lock_guard table(tableLock_);
        auto found = handles_.find(hini);
        if (found == handles_.end()) return false;
        profile = found->second;
        handles_.erase(found);
        --profile->handles;
    }
    bool stored = store(*profile);
    forgetIfIdle(profile);
    return stored;
}

bool ProfileService::read(HINI hini, const std::function<void(const ProfileImage&)>& reader) {
    std::unique_lock table(tableLock_);
    auto found = handles_.find(hini);
    if (found == handles_.end()) return false;
    SharedPtr profile = found->second;
    std::lock_guard guard(profile->lock);
    table.unlock();
    reader(profile->image);
    return true;
}

Change ProfileService::modify(HINI hini, const std::function<Change(ProfileImage&)>& edit) {
    std::unique_lock table(tableLock_);
    auto found = handles_.find(hini);
    if (found == handles_.end()) return Change::Refused;
    SharedPtr profile = found->second;
    std::unique_lock guard(profile->lock);
    table.unlock();
    Change change = edit(profile->image);
    if (change != Change::Changed) return change;
    bool wasDirty = profile->dirty();
    ++profile->generation;
    Clock::time_point now = Clock::now();
    if (!wasDirty) profile->latest = now + kLongestDelay;
    profile->due = std::min(now + kQuietDelay, profile->latest);
    guard.unlock();
    if (!wasDirty) armFlusher();
    return change;
}

bool ProfileService::flush(HINI hini) {
    SharedPtr profile = lookUp(hini);
    return profile && store(*profile);
}

std::filesystem::path ProfileService::keptAside(HINI hini) {
    SharedPtr profile = lookUp(hini);
    if (!profile) return {};
    std::lock_guard guard(profile->lock);
    return profile->keptAside;
}

std::optional<Bytes> ProfileService::storedValue(HINI hini, const std::string& app, const std::string& key) {
    SharedPtr profile = lookUp(hini);
    Bytes bytes;
    if (!profile || readWholeFile(profile->path, bytes) != ReadStatus::Read) return std::nullopt;
    const ParseResult parsed = parseProfile(bytes);
    const ProfileKey* found = parsed.ok() ? parsed.image.findKey(app, key) : nullptr;
    if (!found) return std::nullopt;
    return found->value;
}

std::uint64_t ProfileService::fileWrites(HINI hini) {
    SharedPtr profile = lookUp(hini);
    if (!profile) return 0;
    std::lock_guard guard(profile->lock);
    return profile->fileWrites;
}

ProfileService::SharedPtr ProfileService::lookUp(HINI hini) {
    std::lock_guard table(tableLock_);
    auto found = handles_.find(hini);
    return found == handles_.end() ? nullptr : found->second;
}

// Serializes under the profile's lock, writes the file without it, so that readers and writers
// wait only for the copy, never for the disk. A failed write keeps the changes pending.
bool ProfileService::store(Shared& profile) {
    std::lock_guard order(profile.storeLock);
    Bytes bytes;
    std::uint64_t generation;
    {
        std::lock_guard guard(profile.lock);
        if (!profile.dirty()) return true;
        bytes = serializeProfile(profile.image);
        generation = profile.generation;
    }
    bool written = replaceFile(profile.writePath, bytes);
    std::unique_lock guard(profile.lock);
    if (written) {
        profile.stored = generation;
        ++profile.fileWrites;
    } else {
        profile.due = profile.latest = Clock::now() + kRetryDelay;
        if (!profile.failing)
            std::fprintf(stderr, "profile %s could not be written; will retry\n", profile.path.c_str());
    }
    profile.failing = !written;
    bool pending = profile.dirty();
    guard.unlock();
    if (pending) armFlusher();
    return written;
}

void ProfileService::forgetIfIdle(const SharedPtr& profile) {
    std::lock_guard table(tableLock_);
    if (profile->handles > 0) return;
    std::lock_guard guard(profile->lock);
    if (!profile->dirty()) files_.erase(profile->path.string());
}

void ProfileService::armFlusher() {
    {
        std::lock_guard table(tableLock_);
        if (stopping_) return;
        if (!flusher_.joinable()) flusher_ = std::thread(&ProfileService::runFlusher, this);
    }
    wake_.notify_one();
}

void ProfileService::runFlusher() {
    std::unique_lock table(tableLock_);
    while (!stopping_) {
        Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        std::vector<SharedPtr> due;
        for (auto& [path, profile] : files_) {
            std::lock_guard guard(profile->lock);
            if (!profile->dirty()) continue;
            if (profile->due <= now)
                due.push_back(profile);
            else
                next = std::min(next, profile->due);
        }
        if (due.empty()) {
            if (next == Clock::time_point::max())
                wake_.wait(table);
            else
                wake_.wait_until(table, next);
            continue;
        }
        table.unlock();
        // A thread inside the critical section is in the middle of a group of writes that
        // belong together; let it finish them before the file is written.
        DosCritSecGate();
        for (const SharedPtr& profile : due) {
            store(*profile);
            forgetIfIdle(profile);
        }
        table.lock();
    }
}

} // namespace prf
