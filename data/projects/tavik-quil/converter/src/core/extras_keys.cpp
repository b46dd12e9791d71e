/*
 * Builds extras keys from labels, entries and sound names by fixed text rules, so equal input
 * gives the same key on the writing and the reading side.
 */
#include "core/extras_keys.hpp"

#include "helper/ascii.hpp"

namespace dravon_extras {

// The letter case is kept: "av. speed" becomes "av__speed", then "dravon_param_av_speed".
std::string param_key(std::string_view label) {
    std::string key(label);
    for (char& c : key) {
        if (c == ' ' || c == '.') c = '_';
    }
    // Without the npos case, a label of only separators would make substr throw.
    const auto first = key.find_first_not_of('_');
    key = first == std::string::npos ? std::string() : key.substr(first, key.find_last_not_of('_') - first + 1);
    std::string collapsed;
    for (std::size_t i = 0; i < key.size(); ++i) {
        collapsed.push_back(key[i]);
        if (key[i] == '_' && i + 1 < key.size() && key[i + 1] == '_') ++i;
    }
    return "dravon_param_" + collapsed;
}

std::string car_entry_key(std::string_view prefix, std::string_view entry) {
    return std::string(prefix) + tavik::ascii::to_lower(entry);
}

std::string sound_key(std::string_view what) { return "dravon_sound_" + std::string(what); }

}  // namespace dravon_extras
