#pragma once
// Shared-build pages kept in memory, so a page read again costs no database call: a stored
// build never changes, so neither does its page. Only pages of builds that exist are kept
// (a build not stored yet may be stored a moment later), which also means requests for ids
// that do not exist cannot fill it. Bounded by bytes; the page used least recently goes
// first. Safe to use from every event loop at once: the ids are spread over shards, each
// with a lock of its own, so loops rarely wait for each other.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace qm::backend {

class PageCache {
 public:
  using Page = std::shared_ptr<const std::string>;

  // `maxBytes` counts the pages' bytes and what keeping each costs; 0 keeps nothing.
  explicit PageCache(std::size_t maxBytes);
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  // The page of build `id`, or null when it is not kept.
  Page find(std::int64_t id);
  // Keeps the page of stored build `id`, dropping the least recently used ones beyond the
  // bound; a page larger than a shard's share of the bound is not kept.
  void insert(std::int64_t id, std::string page);

  // What is kept now: pages, and bytes as counted against the bound.
  std::size_t pages() const;
  std::size_t bytes() const;

  // What keeping one page costs beside its text: map node, list node, shared block.
  static constexpr std::size_t kOverhead = 160;

 private:
  struct Shard {
    mutable std::mutex mutex;
    std::list<std::pair<std::int64_t, Page>> order;  // most recently used first
    std::unordered_map<std::int64_t, std::list<std::pair<std::int64_t, Page>>::iterator> byId;
    std::size_t bytes = 0;
  };
  Shard& shardOf(std::int64_t id);

  std::size_t shardLimit_;
  std::vector<Shard> shards_;
};

}  // namespace qm::backend
