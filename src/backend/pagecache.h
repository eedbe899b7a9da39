#pragma once
// Shared-build pages kept in memory, so a page read again costs no database call: a stored
// build never changes, so neither does its page. Only pages of builds that exist are kept
// (a build not stored yet may be stored a moment later), which also means requests for ids
// that do not exist cannot fill it. Bounded by bytes; the page used least recently goes
// first. Safe to use from every event loop at once: the ids are spread over shards, each
// with a lock of its own, so loops rarely wait for each other.
//
// The pages' text lives in blocks of the cache's own, cut from chunks of 2 MiB mapped as
// the cache grows, each asking for a transparent huge page, and used again as pages go.
// Kept pages are the one memory the server grows by while it runs: left to the allocator,
// each page kept took fresh small pages of memory, each faulted in on its own, while every
// thread of the server faulted and worked beside it, and pages read for the first time came
// at half the rate the database allows.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm::backend {

class PageCache {
 public:
  // `maxBytes` counts the blocks that hold the pages and what keeping each costs besides;
  // 0 keeps nothing.
  explicit PageCache(std::size_t maxBytes);
  ~PageCache();
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  // A copy of the page of build `id`, or nothing when it is not kept.
  std::optional<std::string> find(std::int64_t id);
  // Keeps the page of stored build `id`, dropping the least recently used ones beyond the
  // bound; a page larger than a shard's share of the bound is not kept.
  void insert(std::int64_t id, std::string_view page);

  // What is kept now: pages, and bytes as counted against the bound.
  std::size_t pages() const;
  std::size_t bytes() const;

  // Each shard keeps its share of the bound and drops its own least recently used pages;
  // enough of them that the event loops (at most four) seldom meet on one lock.
  static constexpr std::size_t kShards = 16;

  // A block: a pointer to the next block of its page, then text.
  static constexpr std::size_t kBlock = 1024;
  static constexpr std::size_t kBlockText = kBlock - sizeof(void*);
  // What keeping one page costs beside its blocks: map and list nodes.
  static constexpr std::size_t kOverhead = 128;
  // What a page of `size` bytes counts against the bound.
  static constexpr std::size_t costOf(std::size_t size) {
    return (size + kBlockText - 1) / kBlockText * kBlock + kOverhead;
  }

 private:
  struct Kept {
    std::int64_t id;
    char* first;  // the page's first block
    std::size_t size;
  };
  struct Shard {
    mutable std::mutex mutex;
    std::list<Kept> order;  // most recently used first
    std::unordered_map<std::int64_t, std::list<Kept>::iterator> byId;
    std::size_t bytes = 0;
  };
  Shard& shardOf(std::int64_t id);
  void keep(std::int64_t id, std::string_view page, std::size_t cost);

  // The blocks of every shard: those given back, then the rest of the newest chunk.
  char* takeBlocks(std::size_t count);
  void giveBack(char* first);
  // Maps the next chunk and faults it in ahead of need, outside every lock: faulting in a
  // huge page takes milliseconds, which the loops must not wait for behind a shard's lock.
  void prepareSpare();

  std::size_t shardLimit_;
  std::vector<Shard> shards_;
  std::mutex blocksMutex_;
  char* free_ = nullptr;       // blocks given back, chained
  std::vector<char*> chunks_;  // each chunkSize_ long
  std::size_t chunkSize_;
  std::size_t maxChunks_;      // as many as the bound can fill
  std::size_t chunkUsed_ = 0;  // of the newest chunk
  char* spare_ = nullptr;      // the next chunk, faulted in
  std::atomic<bool> spareWanted_{false};
};

}  // namespace qm::backend
