/*
 * Entries sit in a vector in insertion order while a hash index maps each key to its position
 * there, and lookups go through the index. Adding and erasing change both together, or find()
 * would return another key's value. The typed getters hand back shared empty objects on a kind
 * mismatch.
 */
#include "engine/bridge/dict.h"

#include <cstddef>

namespace qm {

Dict::Dict(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

void Dict::set(const std::string& key, DictValue value) {
    auto [it, added] = index_.emplace(key, entries_.size());
    if (!added) {
        entries_[it->second].second = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
}

const DictValue* Dict::find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

std::string Dict::getString(const std::string& key, const std::string& def) const {
    const DictValue* v = find(key);
    return v && v->isString() ? v->asString() : def;
}

bool Dict::erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + std::ptrdiff_t(at));
    // Entries behind the gap have moved down one: with a, b, c at 0, 1, 2, erasing b puts c at 1.
    for (auto& [k, place] : index_)
        if (place > at) --place;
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
