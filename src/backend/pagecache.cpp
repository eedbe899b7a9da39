#include "backend/pagecache.h"

namespace qm::backend {

namespace {

// Enough that the event loops (at most four) seldom meet on one lock.
constexpr std::size_t kShards = 16;

std::size_t cost(const std::string& page) {
  return page.size() + PageCache::kOverhead;
}

}  // namespace

PageCache::PageCache(std::size_t maxBytes) : shardLimit_(maxBytes / kShards), shards_(kShards) {}

PageCache::Shard& PageCache::shardOf(std::int64_t id) {
  // Ids are handed out in order, so consecutive ones land on consecutive shards.
  return shards_[static_cast<std::uint64_t>(id) % kShards];
}

PageCache::Page PageCache::find(std::int64_t id) {
  Shard& shard = shardOf(id);
  std::lock_guard lock(shard.mutex);
  const auto found = shard.byId.find(id);
  if (found == shard.byId.end()) return nullptr;
  shard.order.splice(shard.order.begin(), shard.order, found->second);
  return found->second->second;
}

void PageCache::insert(std::int64_t id, std::string page) {
  const std::size_t size = cost(page);
  if (size > shardLimit_) return;
  // Made before the lock is taken: the copy and the allocation are the costly part.
  Page kept = std::make_shared<const std::string>(std::move(page));
  Shard& shard = shardOf(id);
  std::lock_guard lock(shard.mutex);
  if (const auto found = shard.byId.find(id); found != shard.byId.end()) {
    // Two loops read the same page at once: the first one kept is as good as the second.
    shard.order.splice(shard.order.begin(), shard.order, found->second);
    return;
  }
  while (!shard.order.empty() && shard.bytes + size > shardLimit_) {
    shard.bytes -= cost(*shard.order.back().second);
    shard.byId.erase(shard.order.back().first);
    shard.order.pop_back();
  }
  shard.order.emplace_front(id, std::move(kept));
  shard.byId.emplace(id, shard.order.begin());
  shard.bytes += size;
}

std::size_t PageCache::pages() const {
  std::size_t count = 0;
  for (const Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    count += shard.byId.size();
  }
  return count;
}

std::size_t PageCache::bytes() const {
  std::size_t total = 0;
  for (const Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    total += shard.bytes;
  }
  return total;
}

}  // namespace qm::backend
