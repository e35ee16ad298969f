#pragma once
// Where the ids of deleted objects lead a merge (a category to its parent, -1 for nowhere), with
// the ids that lead to each target at hand: a merge of many records redirects an id for each new
// object, and finding the chains that end at it must not cost a walk over every redirect.
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class RedirectTable {
public:
    using Map = std::map<int32_t, int32_t>;

    RedirectTable() = default;
    RedirectTable& operator=(const Map& entries) {
        Entries = entries;
        Leading.clear();
        for (const auto& [id, target] : Entries)
            Leading[target].insert(id);
        return *this;
    }

    // Sets the redirect of `id`.
    void Set(int32_t id, int32_t target) {
        auto [entry, added] = Entries.emplace(id, target);
        if (!added) {
            Forget(id, entry->second);
            entry->second = target;
        }
        Leading[target].insert(id);
    }

    // `table[id] = target` sets a redirect.
    class Slot {
    public:
        Slot(RedirectTable& table, int32_t id) : Table(table), Id(id) {}
        Slot& operator=(int32_t target) {
            Table.Set(Id, target);
            return *this;
        }
        operator int32_t() const { return Table.Entries.at(Id); }

    private:
        RedirectTable& Table;
        int32_t Id;
    };
    Slot operator[](int32_t id) { return Slot(*this, id); }

    // The ids whose redirect is `target`.
    std::vector<int32_t> LeadingTo(int32_t target) const {
        const auto found = Leading.find(target);
        if (found == Leading.end())
            return {};
        return {found->second.begin(), found->second.end()};
    }

    Map::const_iterator find(int32_t id) const { return Entries.find(id); }
    Map::const_iterator begin() const { return Entries.begin(); }
    Map::const_iterator end() const { return Entries.end(); }
    size_t count(int32_t id) const { return Entries.count(id); }
    size_t size() const { return Entries.size(); }
    bool empty() const { return Entries.empty(); }
    int32_t at(int32_t id) const { return Entries.at(id); }
    void clear() {
        Entries.clear();
        Leading.clear();
    }
    bool operator==(const Map& other) const { return Entries == other; }
    const Map& Redirects() const { return Entries; }

private:
    void Forget(int32_t id, int32_t target) {
        const auto found = Leading.find(target);
        if (found == Leading.end())
            return;
        found->second.erase(id);
        if (found->second.empty())
            Leading.erase(found);
    }

    Map Entries;
    std::unordered_map<int32_t, std::set<int32_t>> Leading;
};
