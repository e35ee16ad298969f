#pragma once
// A list of object pointers, kept in the order given, that takes out any element without
// searching the list and without moving what follows it. Each element carries the key of its
// place in the list (the member `Place`); keys ascend along the list, so the place of an element
// is found by a binary search. Taking an element out leaves a hole that the next read of the
// list closes. An edit of one session of a large project thus costs what it costs in a small one.
//
// An element is in the list at most once, and never null. Reads may close holes, so an iterator
// is good until the next change or the next call of begin() or operator[].
#include "document/SlotPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

template <class T, uint32_t T::*Place> class PlacedList {
public:
    using value_type = T*;
    // The nodes of a list of a million elements come from the pools' large blocks.
    using Storage = std::deque<T*, PooledAllocator<T*>>;
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;

    PlacedList() = default;
    // Elements carry one key: two lists sharing them would overwrite each other's keys.
    PlacedList(const PlacedList&) = delete;
    PlacedList& operator=(const PlacedList&) = delete;

    size_t size() const { return Items.size() - Holes; }
    bool empty() const { return size() == 0; }
    void clear() {
        Items.clear();
        Keys.clear();
        Holes = 0;
        FrontKey = BackKey = MiddleKey;
    }

    T* operator[](size_t index) const {
        Close();
        return Items[index];
    }
    T* front() const { return (*this)[0]; }
    T* back() const { return (*this)[size() - 1]; }
    iterator begin() {
        Close();
        return Items.begin();
    }
    iterator end() {
        Close();
        return Items.end();
    }
    const_iterator begin() const {
        Close();
        return Items.cbegin();
    }
    const_iterator end() const {
        Close();
        return Items.cend();
    }

    void push_back(T* item) {
        if (BackKey == UINT32_MAX)
            Renumber();
        Items.push_back(item);
        Keys.push_back(BackKey);
        item->*Place = BackKey++;
        if (Items.size() == 1)
            FrontKey = item->*Place;
    }
    void push_front(T* item) {
        if (FrontKey == 0)
            Renumber();
        if (Items.empty()) {
            push_back(item);
            return;
        }
        Items.push_front(item);
        Keys.push_front(--FrontKey);
        item->*Place = FrontKey;
    }

    // Puts `item` after every element that `less` does not order after it, in a list sorted by
    // `less`. Only the keys on the shorter side of the place move, so an insertion near either
    // end costs little in a long list.
    template <class Less> void InsertSorted(T* item, Less less) {
        // An edit takes its element out and puts it back, mostly at the same place: into the
        // hole it left, which costs no search and moves nothing.
        if (Holes == 1 && FitsLastHole(item, less)) {
            Items[LastHole] = item;
            item->*Place = Keys[LastHole];
            Holes = 0;
            return;
        }
        Close();
        const size_t index = static_cast<size_t>(
            std::upper_bound(Items.begin(), Items.end(), item, less) - Items.begin());
        if (index == Items.size()) {
            push_back(item);
            return;
        }
        if (index == 0) {
            push_front(item);
            return;
        }
        uint32_t key = 0;
        if (index * 2 < Items.size()) {
            if (FrontKey == 0)
                Renumber();
            // The front part moves down one key; the last key it held is free.
            key = Keys[index - 1];
            for (size_t i = 0; i < index; ++i)
                Items[i]->*Place = --Keys[i];
            --FrontKey;
        } else {
            if (BackKey == UINT32_MAX)
                Renumber();
            key = Keys[index];
            for (size_t i = index; i < Items.size(); ++i)
                Items[i]->*Place = ++Keys[i];
            ++BackKey;
        }
        Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(index), item);
        Keys.insert(Keys.begin() + static_cast<std::ptrdiff_t>(index), key);
        item->*Place = key;
    }

    // Takes `item` out; false when it is not in the list.
    bool Remove(const T* item) {
        const size_t index = IndexOf(item);
        if (index == NotFound)
            return false;
        Items[index] = nullptr;
        ++Holes;
        LastHole = index;
        // Many holes make the binary searches and the next read slower: close them in one go.
        if (Holes > 64 && Holes * 2 > Items.size())
            Close();
        return true;
    }
    bool Contains(const T* item) const { return IndexOf(item) != NotFound; }
    iterator erase(iterator at) {
        const auto index = at - Items.begin();
        Keys.erase(Keys.begin() + index);
        return Items.erase(at);
    }
    // Takes out every element for which `dead` holds; the rest keep their order.
    template <class Predicate> void RemoveIf(Predicate dead) {
        for (size_t i = 0; i < Items.size(); ++i) {
            if (Items[i] && dead(Items[i])) {
                Items[i] = nullptr;
                ++Holes;
            }
        }
        Close();
    }
    // Sorts the elements, keeping the order of equal ones.
    template <class Compare> void StableSort(Compare less) {
        Close();
        std::stable_sort(Items.begin(), Items.end(), less);
        Renumber();
    }

    // Hands over every element in order and leaves the list empty; the keys stay in the
    // elements.
    Storage TakeAll() {
        Close();
        Storage items;
        items.swap(Items);
        clear();
        return items;
    }

    bool operator==(const std::deque<T*>& other) const {
        Close();
        return std::equal(Items.begin(), Items.end(), other.begin(), other.end());
    }
    bool operator==(const std::vector<T*>& other) const {
        Close();
        return std::equal(Items.begin(), Items.end(), other.begin(), other.end());
    }

private:
    static constexpr uint32_t MiddleKey = 0x80000000u;
    static constexpr size_t NotFound = static_cast<size_t>(-1);

    size_t IndexOf(const T* item) const {
        if (!item)
            return NotFound;
        const uint32_t key = item->*Place;
        const auto found = std::lower_bound(Keys.begin(), Keys.end(), key);
        if (found == Keys.end() || *found != key)
            return NotFound;
        const size_t index = static_cast<size_t>(found - Keys.begin());
        return Items[index] == item ? index : NotFound;
    }

    // Whether `item` belongs where the last hole is (with no other hole in the list): after
    // every element that `less` does not order after it and before the others.
    template <class Less> bool FitsLastHole(const T* item, Less less) const {
        if (LastHole >= Items.size() || Items[LastHole])
            return false;
        if (LastHole > 0 && less(item, Items[LastHole - 1]))
            return false;
        return LastHole + 1 == Items.size() || less(item, Items[LastHole + 1]);
    }

    void Close() const {
        if (Holes == 0)
            return;
        size_t kept = 0;
        for (size_t i = 0; i < Items.size(); ++i) {
            if (!Items[i])
                continue;
            Items[kept] = Items[i];
            Keys[kept] = Keys[i];
            ++kept;
        }
        Items.resize(kept);
        Keys.resize(kept);
        Holes = 0;
    }

    // New keys around the middle of the range, written into every element.
    void Renumber() {
        Close();
        uint32_t key = MiddleKey - static_cast<uint32_t>(Items.size() / 2);
        FrontKey = key;
        for (size_t i = 0; i < Items.size(); ++i) {
            Keys[i] = key;
            Items[i]->*Place = key++;
        }
        BackKey = key;
    }

    mutable Storage Items;
    mutable std::deque<uint32_t, PooledAllocator<uint32_t>> Keys;
    mutable size_t Holes = 0;
    // Where the last element taken out stood.
    size_t LastHole = 0;
    uint32_t FrontKey = MiddleKey;
    uint32_t BackKey = MiddleKey;
};
