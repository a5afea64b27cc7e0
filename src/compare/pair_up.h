#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pairing {

// Pairs the items of two lists by key; an item whose key comes again is
// told apart by its place among those of the same key. Pairs and removed
// items come in the old list's order, added ones after them in the new one's.
// A report's file list is most of it: the index holds a hash of each key
// and the item's place, no copy of the keys. Items whose hashes meet are
// paired by their keys, made again for them alone, so a collision pairs
// nothing it should not.
struct HashedPlace {
    std::size_t hash = 0;
    std::size_t at = 0;  // the item's place in its list
    bool operator<(const HashedPlace& other) const {
        return hash != other.hash ? hash < other.hash : at < other.at;
    }
};

template <typename List, typename Item>
std::vector<HashedPlace> hashed_places(const List& items,
                                       const std::function<std::string(const Item&)>& key) {
    std::vector<HashedPlace> places(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) places[i] = {std::hash<std::string>{}(key(items[i])), i};
    std::sort(places.begin(), places.end());
    return places;
}

// The items of one hash in both lists, each run in its list's order:
// the n-th item of a key in one pairs with the n-th of that key in the other.
template <typename List, typename Item>
void pair_run(const List& old_items, const List& new_items,
              const std::function<std::string(const Item&)>& key, const HashedPlace* old_run, std::size_t old_count,
              const HashedPlace* new_run, std::size_t new_count, std::vector<std::size_t>& partner,
              std::vector<bool>& paired) {
    using Keyed = std::pair<std::string, std::size_t>;  // key, place in its list
    auto keyed = [&key](const List& items, const HashedPlace* run, std::size_t count) {
        std::vector<Keyed> keys(count);
        for (std::size_t n = 0; n < count; ++n) keys[n] = {key(items[run[n].at]), run[n].at};
        // By key, and by place among the items of one key.
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    std::vector<Keyed> old_keys = keyed(old_items, old_run, old_count), new_keys = keyed(new_items, new_run, new_count);
    for (std::size_t i = 0, j = 0; i < old_keys.size() && j < new_keys.size();) {
        int order = old_keys[i].first.compare(new_keys[j].first);
        if (order < 0) {
            ++i;
        } else if (order > 0) {
            ++j;
        } else {
            // The n-th item of a key in one list pairs with the n-th in the other.
            std::size_t old_end = i, new_end = j;
            while (old_end < old_keys.size() && old_keys[old_end].first == old_keys[i].first) ++old_end;
            while (new_end < new_keys.size() && new_keys[new_end].first == old_keys[i].first) ++new_end;
            for (std::size_t n = 0; i + n < old_end && j + n < new_end; ++n) {
                partner[old_keys[i + n].second] = new_keys[j + n].second;
                paired[new_keys[j + n].second] = true;
            }
            i = old_end;
            j = new_end;
        }
    }
}

// A list is a std::vector or a FileRecordList, whose items are made as
// they are read: an item is read once for its key and once for its visit.
template <typename Item, typename List>
void pair_up(const List& old_items, const List& new_items, const std::function<std::string(const Item&)>& key,
             const std::function<void(const Item*, const Item*)>& visit) {
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::vector<std::size_t> partner(old_items.size(), NONE);  // old place -> new place
    std::vector<bool> paired(new_items.size(), false);
    {
        std::vector<HashedPlace> old_places = hashed_places<List, Item>(old_items, key);
        std::vector<HashedPlace> new_places = hashed_places<List, Item>(new_items, key);
        for (std::size_t i = 0, j = 0; i < old_places.size() && j < new_places.size();) {
            std::size_t hash = old_places[i].hash;
            if (hash < new_places[j].hash) {
                ++i;
            } else if (new_places[j].hash < hash) {
                ++j;
            } else {
                std::size_t old_end = i, new_end = j;
                while (old_end < old_places.size() && old_places[old_end].hash == hash) ++old_end;
                while (new_end < new_places.size() && new_places[new_end].hash == hash) ++new_end;
                pair_run<List, Item>(old_items, new_items, key, &old_places[i], old_end - i, &new_places[j],
                                     new_end - j, partner, paired);
                i = old_end;
                j = new_end;
            }
        }
    }
    for (std::size_t i = 0; i < old_items.size(); ++i) {
        decltype(auto) old_item = old_items[i];
        if (partner[i] == NONE) {
            visit(&old_item, nullptr);
        } else {
            decltype(auto) new_item = new_items[partner[i]];
            visit(&old_item, &new_item);
        }
    }
    for (std::size_t j = 0; j < new_items.size(); ++j) {
        if (paired[j]) continue;
        decltype(auto) new_item = new_items[j];
        visit(nullptr, &new_item);
    }
}

}  // namespace pairing

using pairing::pair_up;
