#include "backend/pagecache.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace qm::backend {

namespace {

// The size of a huge page on x86-64 and arm64: a chunk this large, aligned to it, can be
// backed by one, which costs one fault where its small pages would cost 512.
constexpr std::size_t kHugePage = 2 << 20;
constexpr std::size_t kSmallPage = 4096;

char* nextOf(const char* block) {
  char* next;
  std::memcpy(&next, block, sizeof next);
  return next;
}

void setNext(char* block, char* next) {
  std::memcpy(block, &next, sizeof next);
}

// `size` bytes of fresh memory; a chunk of a huge page's size or more starts on a huge
// page's boundary and asks for huge pages.
char* mapChunk(std::size_t size) {
  const bool huge = size >= kHugePage;
  const std::size_t span = huge ? size + kHugePage : size;
  void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* base = static_cast<char*>(mapped);
  if (!huge) return base;
  char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + kHugePage - 1) &
                                          ~static_cast<std::uintptr_t>(kHugePage - 1));
  if (aligned > base) ::munmap(base, static_cast<std::size_t>(aligned - base));
  if (base + span > aligned + size)
    ::munmap(aligned + size, static_cast<std::size_t>(base + span - (aligned + size)));
  // Where the system has no transparent huge pages this fails, and small pages serve.
  ::madvise(aligned, size, MADV_HUGEPAGE);
  return aligned;
}

}  // namespace

PageCache::PageCache(std::size_t maxBytes)
    : shardLimit_(maxBytes / kShards),
      shards_(kShards),
      chunkSize_(
          std::max(kBlock, std::min(kHugePage, (maxBytes + kSmallPage - 1) / kSmallPage * kSmallPage))),
      maxChunks_((maxBytes + chunkSize_ - 1) / chunkSize_) {}

PageCache::~PageCache() {
  for (char* chunk : chunks_) ::munmap(chunk, chunkSize_);
  if (spare_) ::munmap(spare_, chunkSize_);
}

PageCache::Shard& PageCache::shardOf(std::int64_t id) {
  // Ids are handed out in order, so consecutive ones land on consecutive shards.
  return shards_[static_cast<std::uint64_t>(id) % kShards];
}

char* PageCache::takeBlocks(std::size_t count) {
  std::lock_guard lock(blocksMutex_);
  char* first = nullptr;
  char* last = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    char* block = free_;
    if (block) {
      free_ = nextOf(block);
    } else {
      if (chunks_.empty() || chunkUsed_ + kBlock > chunkSize_) {
        char* chunk = std::exchange(spare_, nullptr);
        if (!chunk) chunk = mapChunk(chunkSize_);
        if (!chunk) {
          // Out of memory: what was taken goes back, and the page is not kept.
          if (first) setNext(last, free_), free_ = first;
          return nullptr;
        }
        chunks_.push_back(chunk);
        chunkUsed_ = 0;
        if (chunks_.size() < maxChunks_) spareWanted_ = true;
      }
      block = chunks_.back() + chunkUsed_;
      chunkUsed_ += kBlock;
    }
    if (last)
      setNext(last, block);
    else
      first = block;
    last = block;
  }
  if (last) setNext(last, nullptr);
  return first;
}

void PageCache::prepareSpare() {
  char* chunk = mapChunk(chunkSize_);
  if (!chunk) return;
  for (std::size_t at = 0; at < chunkSize_; at += kSmallPage) static_cast<volatile char*>(chunk)[at] = 0;
  {
    std::lock_guard lock(blocksMutex_);
    if (!spare_ && chunks_.size() < maxChunks_) {
      spare_ = chunk;
      return;
    }
  }
  ::munmap(chunk, chunkSize_);
}

void PageCache::giveBack(char* first) {
  if (!first) return;
  char* last = first;
  while (char* next = nextOf(last)) last = next;
  std::lock_guard lock(blocksMutex_);
  setNext(last, free_);
  free_ = first;
}

std::optional<std::string> PageCache::find(std::int64_t id) {
  Shard& shard = shardOf(id);
  std::lock_guard lock(shard.mutex);
  const auto found = shard.byId.find(id);
  if (found == shard.byId.end()) return std::nullopt;
  shard.order.splice(shard.order.begin(), shard.order, found->second);
  const Kept& kept = *found->second;
  std::string page(kept.size, '\0');
  std::size_t at = 0;
  for (const char* block = kept.first; at < kept.size; block = nextOf(block)) {
    const std::size_t n = std::min(kBlockText, kept.size - at);
    std::memcpy(page.data() + at, block + sizeof(char*), n);
    at += n;
  }
  return page;
}

void PageCache::insert(std::int64_t id, std::string_view page) {
  const std::size_t cost = costOf(page.size());
  if (cost > shardLimit_) return;
  keep(id, page, cost);
  if (spareWanted_.exchange(false)) prepareSpare();
}

void PageCache::keep(std::int64_t id, std::string_view page, std::size_t cost) {
  Shard& shard = shardOf(id);
  std::lock_guard lock(shard.mutex);
  if (const auto found = shard.byId.find(id); found != shard.byId.end()) {
    // Two loops read the same page at once: the first one kept is as good as the second.
    shard.order.splice(shard.order.begin(), shard.order, found->second);
    return;
  }
  while (!shard.order.empty() && shard.bytes + cost > shardLimit_) {
    const Kept& last = shard.order.back();
    shard.bytes -= costOf(last.size);
    giveBack(last.first);
    shard.byId.erase(last.id);
    shard.order.pop_back();
  }
  char* first = takeBlocks((page.size() + kBlockText - 1) / kBlockText);
  if (!first && !page.empty()) return;
  std::size_t at = 0;
  for (char* block = first; at < page.size(); block = nextOf(block)) {
    const std::size_t n = std::min(kBlockText, page.size() - at);
    std::memcpy(block + sizeof(char*), page.data() + at, n);
    at += n;
  }
  shard.order.push_front(Kept{id, first, page.size()});
  shard.byId.emplace(id, shard.order.begin());
  shard.bytes += cost;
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
