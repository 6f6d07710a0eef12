#include "platform/kept_conversions.h"

#include <utility>
#include <vector>

namespace karvel {

namespace {

struct Kept {
  std::string to;
  std::string from;
  iconv_t cd;
};

// The kept conversions of a thread, the one used last at the back. Twelve
// languages take three conversions each at most; a batch uses one language.
class Pool {
 public:
  static constexpr std::size_t kAtMost = 16;

  ~Pool() {
    for (const Kept& k : kept_) ::iconv_close(k.cd);
  }

  iconv_t take(const std::string& to, const std::string& from) {
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
      if (it->to == to && it->from == from) {
        const iconv_t cd = it->cd;
        kept_.erase(std::next(it).base());
        return cd;
      }
    }
    return ::iconv_open(to.c_str(), from.c_str());
  }

  void give(std::string to, std::string from, iconv_t cd) {
    if (kept_.size() == kAtMost) {
      ::iconv_close(kept_.front().cd);
      kept_.erase(kept_.begin());
    }
    kept_.push_back({std::move(to), std::move(from), cd});
  }

 private:
  std::vector<Kept> kept_;
};

Pool& pool() {
  thread_local Pool p;
  return p;
}

}  // namespace

KeptConversion::KeptConversion(std::string to, std::string from)
    : to_(std::move(to)), from_(std::move(from)), cd_(pool().take(to_, from_)) {
  reset();
}

KeptConversion::~KeptConversion() {
  if (ok()) pool().give(std::move(to_), std::move(from_), cd_);
}

void KeptConversion::reset() {
  if (ok()) ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace karvel
