/*
 * Keeps one folder-to-name map in thread-local storage, which storing, inserting and looking up
 * all reach through a single accessor, so a label stored on one thread is not found from another.
 */
#include "menu/labels.hpp"

#include <utility>

namespace tavik_quil::menu {

namespace {

std::map<std::string, std::string>& labels_of_thread() {
    thread_local std::map<std::string, std::string> labels;
    return labels;
}

}  // namespace

void store_labels(std::map<std::string, std::string> labels) { labels_of_thread() = std::move(labels); }

void insert_labels(const std::string& folder, const std::string& name) { labels_of_thread()[folder] = name; }

std::string car_label(const std::string& folder) { return lookup_label(folder).value_or(folder); }

std::optional<std::string> lookup_label(const std::string& folder) {
    const auto& labels = labels_of_thread();
    const auto found = labels.find(folder);
    if (found == labels.end()) return std::nullopt;
    // Returned as a copy, so it stays valid when store_labels later replaces the map.
    return found->second;
}

}  // namespace tavik_quil::menu
