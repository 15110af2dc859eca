// The settings file: the input is read as the store's file, both by the parser and by a store
// opened on it. What reads must write back and read again to the same values.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/core/settings.h"
#include "tests/fuzz/fuzz_support.h"

using namespace qm;

QM_FUZZ_TARGET(settings) {
    fuzz::ensureEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, Settings::Value> values;
    if (Settings::parse(text, values)) {
        const std::string written = Settings::serialize(values);
        std::map<std::string, Settings::Value> again;
        if (!Settings::parse(written, again) || again != values) {
            std::fprintf(stderr, "settings: %zu values do not survive a save (%zu read back)\n",
                         values.size(), again.size());
            std::abort();
        }
    }
    // The same text as the file a store starts from (nothing is written: no value changes).
    const std::string path = fuzz::writeScratch("settings.json", data, size);
    Settings store;
    store.open(path);
    for (const auto& [key, value] : values) {
        bool same = store.hasKey(key);
        if (const bool* b = std::get_if<bool>(&value))
            same = same && store.getBoolForKey(key, !*b) == *b;
        else if (const int* i = std::get_if<int>(&value))
            same = same && store.getIntegerForKey(key) == *i;
        else
            same = same && store.getStringForKey(key) == std::get<std::string>(value);
        if (!same) {
            std::fprintf(stderr, "settings: the store opened on the file lost \"%.100s\"\n",
                         key.c_str());
            std::abort();
        }
    }
    store.close();
    return 0;
}
