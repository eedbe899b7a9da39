#pragma once
// An insertion-ordered map for the game tables. Tables are small (at most a few
// hundred entries) and read far more often than written, so entries live in one
// contiguous vector and lookups scan it: faster than a node map at these sizes and
// it keeps the order in which the table is written, which is the order it prints in.
//
// A lookup that misses never inserts: find() gives nullptr and get() gives the
// caller's fallback (zero by default). That is the one defined answer for a key
// that is not in a table, e.g. a level that is not a level key.

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qm {

template <class K, class V>
class KeyMap {
 public:
  using Entry = std::pair<K, V>;

  KeyMap() = default;
  KeyMap(std::initializer_list<Entry> entries) : entries_(entries) {}

  const V* find(const K& key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  template <class Q>
  const V* findBy(const Q& key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool contains(const K& key) const { return find(key) != nullptr; }
  V get(const K& key, V fallback = V{}) const {
    const V* v = find(key);
    return v ? *v : fallback;
  }

  // Inserts or overwrites; used only by code that builds a table.
  void set(const K& key, V value) {
    for (Entry& e : entries_)
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    entries_.emplace_back(key, std::move(value));
  }
  void clear() { entries_.clear(); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  friend bool operator==(const KeyMap& a, const KeyMap& b) { return a.entries_ == b.entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace qm
