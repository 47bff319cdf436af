#include "known_parts.h"

#include <unordered_map>

#include "boundary.h"

namespace vorel {

namespace {

struct Entry {
  std::vector<KnownPart> parts;
  R_xlen_t slot;  // of its weak reference in `refs`
};

// By the key's address; an entry is live while its weak reference's key is
// that object (R clears the key when the object dies).
std::unordered_map<SEXP, Entry>& entries() {
  static std::unordered_map<SEXP, Entry> map;
  return map;
}

// The weak references, in a list kept from the collector, one per entry.
SEXP refs = nullptr;
R_xlen_t used = 0;

bool live(SEXP key, const Entry& e) {
  if (refs == nullptr || e.slot >= used) return false;
  SEXP ref = VECTOR_ELT(refs, e.slot);
  return TYPEOF(ref) == WEAKREFSXP && R_WeakRefKey(ref) == key;
}

// Room for one more reference: the dead entries dropped, the list grown when
// still more than half full. Allocates, and changes nothing until it has.
void makeRoom() {
  auto& map = entries();
  if (refs != nullptr && used < XLENGTH(refs)) return;
  for (auto it = map.begin(); it != map.end();) {
    it = live(it->first, it->second) ? std::next(it) : map.erase(it);
  }
  const R_xlen_t size = refs == nullptr ? 64 : XLENGTH(refs);
  const R_xlen_t kept = static_cast<R_xlen_t>(map.size());
  SEXP fresh = PROTECT(Rf_allocVector(VECSXP, 2 * kept > size ? 2 * size : size));
  R_xlen_t next = 0;
  for (const auto& item : map) SET_VECTOR_ELT(fresh, next++, VECTOR_ELT(refs, item.second.slot));
  R_PreserveObject(fresh);
  UNPROTECT(1);
  next = 0;
  for (auto& item : map) item.second.slot = next++;
  if (refs != nullptr) R_ReleaseObject(refs);
  refs = fresh;
  used = next;
}

}  // namespace

SEXP partsKey(SEXP pathway) {
  static SEXP name = nullptr;
  if (name == nullptr) name = rCall([] { return Rf_install("vorel_parts"); });
  SEXP key = rCall([&] { return Rf_getAttrib(pathway, name); });
  return TYPEOF(key) == EXTPTRSXP ? key : nullptr;
}

const std::vector<KnownPart>* knownParts(SEXP key) {
  const auto& map = entries();
  const auto it = map.find(key);
  return it != map.end() && live(key, it->second) ? &it->second.parts : nullptr;
}

void rememberParts(SEXP key, const std::vector<KnownPart>& parts) {
  // The list the weak reference keeps alive: the vectors themselves.
  const R_xlen_t slot = rCall([&] {
    makeRoom();
    SEXP held = PROTECT(Rf_allocVector(VECSXP, static_cast<R_xlen_t>(parts.size())));
    for (std::size_t k = 0; k < parts.size(); ++k) {
      MARK_NOT_MUTABLE(parts[k].vector);
      SET_VECTOR_ELT(held, static_cast<R_xlen_t>(k), parts[k].vector);
    }
    SET_VECTOR_ELT(refs, used, R_MakeWeakRef(key, held, R_NilValue, FALSE));
    UNPROTECT(1);
    return used++;
  });
  auto& map = entries();
  const auto it = map.find(key);
  if (it != map.end() && it->second.slot < used) {
    // The old reference lets its vectors go now rather than with the key.
    SET_VECTOR_ELT(refs, it->second.slot, R_NilValue);
  }
  map[key] = Entry{parts, slot};
}

}  // namespace vorel
