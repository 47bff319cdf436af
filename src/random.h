// The package's own random numbers for permutations: xoshiro256++ (fast, with
// 256 bits of state), seeded from R's generator so that set.seed() and
// future's parallel-safe streams decide every draw. Inline: a draw is a few
// instructions, called once per node and permutation.
#ifndef VOREL_RANDOM_H
#define VOREL_RANDOM_H

#include <cstdint>

namespace vorel {

class RandomStream {
 public:
  // Seeds from eight draws of R's generator, reading .Random.seed and
  // writing it back once they are made: the only R calls of a test's draws.
  static RandomStream seededByR();

  // A stream of its own, decided by the seed alone (a pathway's processing
  // orders): no R call, the same in every session.
  static RandomStream seeded(std::uint64_t seed) { return RandomStream(seed); }

  std::uint64_t next() {
    const std::uint64_t result = rotl(s_[0] + s_[3], 23) + s_[0];
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }

  // Four draws uniform on 0 .. bound - 1, bound >= 1, as below() makes them,
  // but from 16 bits each while the bound allows, so that one output serves
  // all four.
#if defined(__GNUC__)
  __attribute__((always_inline))
#endif
  void
  belowFour(std::uint32_t bound, std::uint32_t* out) {
    if (bound > 65536) {
      for (int k = 0; k < 4; ++k) out[k] = below(bound);
      return;
    }
    // Written out four times: a loop here costs more than the draws.
    const std::uint64_t bits = next();
    std::uint32_t m[4] = {static_cast<std::uint32_t>(bits & 0xffff) * bound,
                          static_cast<std::uint32_t>((bits >> 16) & 0xffff) * bound,
                          static_cast<std::uint32_t>((bits >> 32) & 0xffff) * bound,
                          static_cast<std::uint32_t>(bits >> 48) * bound};
    // A low half below the bound may favour some results: rare, and checked
    // for all four at once.
    if (((m[0] & 0xffff) < bound) | ((m[1] & 0xffff) < bound) | ((m[2] & 0xffff) < bound) |
        ((m[3] & 0xffff) < bound)) {
      redrawFavoured(bound, m);
    }
    out[0] = m[0] >> 16;
    out[1] = m[1] >> 16;
    out[2] = m[2] >> 16;
    out[3] = m[3] >> 16;
  }

  // Uniform on 0 .. bound - 1, bound >= 1, without modulo bias: Lemire's
  // multiply-and-shift, redrawing the few values that would favour some
  // results.
  std::uint32_t below(std::uint32_t bound) {
    std::uint64_t m = static_cast<std::uint64_t>(next32()) * bound;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < bound) {
      const std::uint32_t threshold = (0u - bound) % bound;
      while (low < threshold) {
        m = static_cast<std::uint64_t>(next32()) * bound;
        low = static_cast<std::uint32_t>(m);
      }
    }
    return static_cast<std::uint32_t>(m >> 32);
  }

 private:
  explicit RandomStream(std::uint64_t seed);

  // The eight draws; inside a random-number scope.
  static RandomStream fromR();

  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  // Redraws the products whose low half lies below 2^16 mod bound.
  void redrawFavoured(std::uint32_t bound, std::uint32_t* m) {
    const std::uint32_t threshold = (65536u - bound) % bound;
    for (int k = 0; k < 4; ++k) {
      while ((m[k] & 0xffff) < threshold)
        m[k] = static_cast<std::uint32_t>(next() & 0xffff) * bound;
    }
  }

  // Both halves of each 64-bit output, the low one first.
  std::uint32_t next32() {
    if (hasSpare_) {
      hasSpare_ = false;
      return static_cast<std::uint32_t>(spare_ >> 32);
    }
    spare_ = next();
    hasSpare_ = true;
    return static_cast<std::uint32_t>(spare_);
  }

  std::uint64_t s_[4];
  std::uint64_t spare_ = 0;
  bool hasSpare_ = false;
};

}  // namespace vorel

#endif
