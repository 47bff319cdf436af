// The one hash table keyed by R strings (CHARSXP pointers): the node index of
// the routine (name_index.h), the node IDs that logFC's names are matched
// against (node_rows.cpp) and the hashes of the strings a pathway check has
// met (stamp.h). A pointer is its key: R's strings are immutable and shared
// through its string cache (see string_cache.h for when that decides
// equality of bytes). Open addressing with linear probing over a power of
// two slots, at most half of them full; the top bits of the pointer times
// the golden ratio pick the first slot, which spreads R's regularly spaced
// allocations.
#ifndef VOREL_STRING_TABLE_H
#define VOREL_STRING_TABLE_H

#include "r_api.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "prefetch.h"

namespace vorel {

template <typename Value>
class StringTable {
 public:
  struct Slot {
    SEXP key;  // nullptr in an empty slot
    Value value;
  };

  // Room for `expected` strings before it grows.
  explicit StringTable(std::size_t expected) {
    while ((std::size_t{1} << bits_) < 2 * expected) ++bits_;
    slots_.assign(std::size_t{1} << bits_, Slot{nullptr, Value{}});
  }

  // The slots, for a loop that holds them, mask() and shift() in locals
  // between insertions, which may move them.
  Slot* slots() { return slots_.data(); }
  const Slot* slots() const { return slots_.data(); }
  std::size_t size() const { return slots_.size(); }
  std::size_t mask() const { return slots_.size() - 1; }
  int shift() const { return 64 - bits_; }

  static std::size_t home(SEXP key, int shift) {
    return static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ULL) >> shift);
  }

  // The slot that holds key, or the empty slot where it would go.
  std::size_t probe(SEXP key) const {
    const std::size_t m = mask();
    std::size_t s = home(key, shift());
    while (slots_[s].key != nullptr && slots_[s].key != key) s = (s + 1) & m;
    return s;
  }

  // The slot of key, or nullptr.
  const Slot* find(SEXP key) const {
    const Slot& slot = slots_[probe(key)];
    return slot.key == key ? &slot : nullptr;
  }

  void prefetchSlot(SEXP key) const { prefetch(&slots_[home(key, shift())]); }

  // Puts key with value into the empty slot s that probe() gave; past half
  // full the table grows, which moves every slot.
  void fill(std::size_t s, SEXP key, const Value& value) {
    slots_[s] = Slot{key, value};
    if (2 * ++used_ > slots_.size()) grow();
  }

 private:
  void grow() {
    std::vector<Slot> old(std::size_t{1} << ++bits_, Slot{nullptr, Value{}});
    old.swap(slots_);
    const std::size_t m = mask();
    for (const Slot& e : old) {
      if (e.key == nullptr) continue;
      std::size_t s = home(e.key, shift());
      while (slots_[s].key != nullptr) s = (s + 1) & m;
      slots_[s] = e;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  int bits_ = 4;
};

}  // namespace vorel

#endif
