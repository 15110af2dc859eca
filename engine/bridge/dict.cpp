/*
 * Keeps entries in a vector in insertion order and finds them by key through a hash index held
 * beside it. set(), find() and erase() reach an entry through slotFor(), and rehash() rebuilds the
 * index from the stored hashes. entries_ and hashes_ must change together, because one slot number
 * indexes both.
 */
#include "engine/bridge/dict.h"

#include <algorithm>
#include <cstddef>
#include <functional>

namespace qm {

Dict::Dict(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

// Needs a non-empty slots_, or the mask wraps round. The loop ends because at least half the slots
// are empty.
size_t Dict::slotFor(const std::string& key, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint32_t s = slots_[i];
        if (s == 0 || (hashes_[s - 1] == hash && entries_[s - 1].first == key)) return i;
    }
}

void Dict::rehash(size_t slots) {
    slots_.assign(slots, 0);
    const size_t mask = slots - 1;
    // The keys are already distinct, so the first empty slot will do without comparing them.
    for (size_t e = 0; e < entries_.size(); ++e) {
        size_t i = hashes_[e] & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = uint32_t(e + 1);
    }
}

void Dict::reserve(size_t n) {
    entries_.reserve(n);
    hashes_.reserve(n);
    // For n = 5 this goes from 8 to 16 slots, so set() need not grow the index before the sixth
    // key.
    size_t slots = 8;
    while (slots < 2 * n) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
}

void Dict::set(const std::string& key, DictValue value) {
    // Must come before the probe, since growing moves the slots. With 4 entries in 8 slots, 8 < 10
    // doubles them to 16.
    if (slots_.size() < 2 * (entries_.size() + 1)) rehash(std::max<size_t>(8, 2 * slots_.size()));
    const size_t hash = std::hash<std::string>()(key);
    const size_t slot = slotFor(key, hash);
    if (slots_[slot] != 0) {
        entries_[slots_[slot] - 1].second = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
    hashes_.push_back(hash);
    slots_[slot] = uint32_t(entries_.size());
}

const DictValue* Dict::find(const std::string& key) const {
    if (slots_.empty()) return nullptr;
    const uint32_t s = slots_[slotFor(key, std::hash<std::string>()(key))];
    return s == 0 ? nullptr : &entries_[s - 1].second;
}

std::string Dict::getString(const std::string& key, const std::string& def) const {
    const DictValue* v = find(key);
    return v && v->isString() ? v->asString() : def;
}

bool Dict::erase(const std::string& key) {
    if (slots_.empty()) return false;
    const uint32_t s = slots_[slotFor(key, std::hash<std::string>()(key))];
    if (s == 0) return false;
    entries_.erase(entries_.begin() + std::ptrdiff_t(s - 1));
    hashes_.erase(hashes_.begin() + std::ptrdiff_t(s - 1));
    rehash(slots_.size());  // every later entry has moved up one place
    return true;
}

// Order counts: the same pairs inserted in another order compare unequal.
bool Dict::operator==(const Dict& other) const { return entries_ == other.entries_; }

const std::string& DictValue::asString() const {
    static const std::string none;
    const auto* s = std::get_if<std::string>(&value_);
    return s ? *s : none;
}

const Dict& DictValue::asDict() const {
    static const Dict none;
    const auto* d = std::get_if<Dict>(&value_);
    return d ? *d : none;
}

const DictArray& DictValue::asArray() const {
    static const DictArray none;
    const auto* a = std::get_if<DictArray>(&value_);
    return a ? *a : none;
}

}  // namespace qm
