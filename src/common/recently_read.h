// Internal to common/: what was made of the last few keys (the masks a
// report formats with, over and over), so that each is read once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvex::detail {

template <typename T>
class RecentlyRead {
 public:
  // What `read` makes of `key`, made again only when `key` is not among
  // the last kKept. The reference holds until the next call.
  template <typename Read>
  const T& get(std::string_view key, Read&& read) {
    for (const Entry& e : kept_)
      if (e.key == key) return e.value;
    Entry fresh{std::string(key), read(key)};
    if (kept_.size() < kKept) return kept_.emplace_back(std::move(fresh)).value;
    Entry& slot = kept_[next_++ % kKept];
    slot = std::move(fresh);
    return slot.value;
  }

 private:
  static constexpr std::size_t kKept = 16;
  struct Entry {
    std::string key;
    T value;
  };
  std::vector<Entry> kept_;
  std::size_t next_ = 0;
};

}  // namespace quorvex::detail
