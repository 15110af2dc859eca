// The dictionary that bridge messages carry: an ordered map of string keys to values, where a
// value is a string, a dictionary or an array of values.
//
// Order is the order of first insertion (setting an existing key keeps its place), so a
// message is written in the order its sender built it. Everything coming from the Java side
// arrives as these three kinds: numbers and booleans are turned into their text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qm {

class DictValue;
using DictArray = std::vector<DictValue>;

class Dict {
public:
    using Entry = std::pair<std::string, DictValue>;

    Dict() = default;
    Dict(std::initializer_list<Entry> entries);

    // Adds the key at the end, or replaces the value of an existing key in place.
    void set(const std::string& key, DictValue value);
    // Null when the key is absent.
    const DictValue* find(const std::string& key) const;
    bool has(const std::string& key) const { return find(key) != nullptr; }
    // The key's text, or `def` when it is absent or not a string.
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool erase(const std::string& key);
    // Room for `n` keys in all, so that filling a dictionary of known size allocates once.
    void reserve(size_t n);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    bool operator==(const Dict& other) const;
    bool operator!=(const Dict& other) const { return !(*this == other); }

private:
    // The slot of `key` in slots_: the one holding its entry, or the empty one where it would go.
    size_t slotFor(const std::string& key, size_t hash) const;
    void rehash(size_t slots);

    std::vector<Entry> entries_;
    // An open-addressing index over entries_ (linear probing), so that building a message of
    // many keys stays linear: slots_ holds an entry's place plus one (0: empty), hashes_ each
    // entry's key hash. Flat arrays without a copy of the keys, so a large message does not
    // scatter a node per key over memory. Empty until the first key; its size a power of two
    // at least twice the entries.
    std::vector<uint32_t> slots_;
    std::vector<size_t> hashes_;
};

class DictValue {
public:
    DictValue() : value_(std::string()) {}
    DictValue(std::string s) : value_(std::move(s)) {}
    DictValue(const char* s) : value_(std::string(s ? s : "")) {}
    DictValue(Dict d) : value_(std::move(d)) {}
    DictValue(DictArray a) : value_(std::move(a)) {}

    bool isString() const { return value_.index() == 0; }
    bool isDict() const { return value_.index() == 1; }
    bool isArray() const { return value_.index() == 2; }
    // Each gives an empty value of its kind when the value is of another kind.
    const std::string& asString() const;
    const Dict& asDict() const;
    const DictArray& asArray() const;

    bool operator==(const DictValue& other) const { return value_ == other.value_; }
    bool operator!=(const DictValue& other) const { return !(*this == other); }

private:
    std::variant<std::string, Dict, DictArray> value_;
};

}  // namespace qm
