#include "random.h"

#include <R_ext/Random.h>

#include <optional>

#include "boundary.h"

namespace vorel {

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

RandomStream RandomStream::fromR() {
  // Each draw gives 32 bits whatever R's generator; the eight are folded
  // into one seed, which splitmix64 spreads over the state.
  std::uint64_t seed = 0;
  for (int i = 0; i < 8; ++i) {
    const double u = unif_rand();
    seed = rotl(seed, 32) ^ static_cast<std::uint64_t>(u * 4294967296.0);
    seed = splitmix64(seed);
  }
  return RandomStream(seed);
}

RandomStream RandomStream::seededByR() {
  // R's generator state may be missing or damaged (an error, or a warning
  // that options(warn = 2) makes one), and writing it back allocates.
  std::optional<RandomStream> stream;
  rCall([&] {
    GetRNGstate();
    stream.emplace(fromR());
    PutRNGstate();
  });
  return *stream;
}

RandomStream::RandomStream(std::uint64_t seed) {
  for (std::uint64_t& word : s_) word = splitmix64(seed);
}

}  // namespace vorel
