// Edits of a profile's content. The file size is kept up to date so that a write that would push
// the file past its 32-bit offsets is refused before anything changes.
#include "platform/prf/ProfileImage.h"

#include <algorithm>
#include <limits>

namespace prf {

std::uint64_t appFileSize(std::string_view name) {
    return ProfileImage::kAppRecordSize + name.size() + 1;
}

std::uint64_t keyFileSize(std::string_view name, std::size_t valueSize) {
    return ProfileImage::kKeyRecordSize + name.size() + 1 + valueSize;
}

namespace {

bool nameFits(std::string_view name) {
    return name.size() + 1 <= ProfileImage::kMaxLength;
}

auto keyNamed(std::vector<ProfileKey>& keys, std::string_view key) {
    return std::find_if(keys.begin(), keys.end(), [&](const ProfileKey& k) { return k.name == key; });
}

} // namespace

const ProfileApp* ProfileImage::findApp(std::string_view app) const {
    auto found = index_.find(std::string(app));
    return found == index_.end() ? nullptr : &apps_[found->second];
}

const ProfileKey* ProfileImage::findKey(std::string_view app, std::string_view key) const {
    const ProfileApp* entry = findApp(app);
    if (!entry) return nullptr;
    for (const ProfileKey& k : entry->keys)
        if (k.name == key) return &k;
    return nullptr;
}

ProfileApp* ProfileImage::appNamed(std::string_view app) {
    return const_cast<ProfileApp*>(findApp(app));
}

void ProfileImage::appendApp(std::string name) {
    fileSize_ += appFileSize(name);
    index_.emplace(name, apps_.size());
    apps_.push_back(ProfileApp{std::move(name), {}});
}

void ProfileImage::appendKey(std::string name, Bytes value) {
    fileSize_ += keyFileSize(name, value.size());
    apps_.back().keys.push_back(ProfileKey{std::move(name), std::move(value)});
}

// New applications and keys go to the end of their chains: keys in the system's files stand in
// write order, and its applications follow no order anyone could rely on. A key written again
// moves to the end of its application's chain, which is where files written by the system show
// rewritten keys. A write of the bytes already stored changes nothing, not even
// the order: the file then stays byte for byte as it was and needs no write at all.
Change ProfileImage::write(std::string_view app, std::string_view key, std::span<const std::uint8_t> value) {
    if (!nameFits(app) || !nameFits(key) || value.size() > kMaxLength) return Change::Refused;
    ProfileApp* entry = appNamed(app);
    std::uint64_t grown = fileSize_ + keyFileSize(key, value.size()) + (entry ? 0 : appFileSize(app));
    if (entry) {
        auto old = keyNamed(entry->keys, key);
        if (old != entry->keys.end()) {
            if (std::equal(old->value.begin(), old->value.end(), value.begin(), value.end()))
                return Change::Unchanged;
            grown -= keyFileSize(key, old->value.size());
        }
    }
    if (grown > std::numeric_limits<std::uint32_t>::max()) return Change::Refused;
    if (!entry) {
        appendApp(std::string(app));
        entry = &apps_.back();
    } else if (auto old = keyNamed(entry->keys, key); old != entry->keys.end()) {
        entry->keys.erase(old);
    }
    entry->keys.push_back(ProfileKey{std::string(key), Bytes(value.begin(), value.end())});
    fileSize_ = grown;
    return Change::Changed;
}

// An application whose last key goes is dropped with it: the system's files never hold one
// without keys, and a caller tests an application's existence by its key list.
Change ProfileImage::removeKey(std::string_view app, std::string_view key) {
    ProfileApp* entry = appNamed(app);
    if (!entry) return Change::Unchanged;
    auto old = keyNamed(entry->keys, key);
    if (old == entry->keys.end()) return Change::Unchanged;
    fileSize_ -= keyFileSize(old->name, old->value.size());
    entry->keys.erase(old);
    if (entry->keys.empty()) eraseApp(static_cast<std::size_t>(entry - apps_.data()));
    return Change::Changed;
}

Change ProfileImage::removeApp(std::string_view app) {
    const ProfileApp* entry = findApp(app);
    if (!entry) return Change::Unchanged;
    eraseApp(static_cast<std::size_t>(entry - apps_.data()));
    return Change::Changed;
}

Change ProfileImage::clear() {
    if (apps_.empty()) return Change::Unchanged;
    apps_.clear();
    index_.clear();
    fileSize_ = kHeaderSize;
    return Change::Changed;
}

void ProfileImage::eraseApp(std::size_t index) {
    const ProfileApp& entry = apps_[index];
    fileSize_ -= appFileSize(entry.name);
    for (const ProfileKey& k : entry.keys)
        fileSize_ -= keyFileSize(k.name, k.value.size());
    apps_.erase(apps_.begin() + static_cast<std::ptrdiff_t>(index));
    reindex();
}

void ProfileImage::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < apps_.size(); ++i)
        index_.emplace(apps_[i].name, i);
}

} // namespace prf
