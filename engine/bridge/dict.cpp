#include "engine/bridge/dict.h"

namespace qm {

Dict::Dict(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

void Dict::set(const std::string& key, DictValue value) {
    for (auto& e : entries_)
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    entries_.emplace_back(key, std::move(value));
}

const DictValue* Dict::find(const std::string& key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

std::string Dict::getString(const std::string& key, const std::string& def) const {
    const DictValue* v = find(key);
    return v && v->isString() ? v->asString() : def;
}

bool Dict::erase(const std::string& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->first == key) {
            entries_.erase(it);
            return true;
        }
    return false;
}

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
