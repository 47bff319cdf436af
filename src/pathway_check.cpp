#include "pathway_check.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boundary.h"
#include "damaged_part.h"
#include "known_parts.h"
#include "name_index.h"
#include "readable.h"
#include "resolved.h"
#include "stamp.h"

namespace vorel {

const char* const stampedParts[stampedPartCount] = {"nodes",    "edges", "order",
                                                    "resolved", "graph", "members"};

namespace {

[[noreturn]] void damaged(const std::string& part) { throw damaged_part(part, part); }

std::string count(R_xlen_t n, const char* singular, const char* plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

SEXP attribute(SEXP x, SEXP name) {
  return rCall([&] { return Rf_getAttrib(x, name); });
}

bool isDataFrame(SEXP x) {
  return TYPEOF(x) == VECSXP && rCall([&] { return Rf_inherits(x, "data.frame"); });
}

// R's class() of a vector without a class attribute.
std::string implicitClass(SEXP x) {
  switch (TYPEOF(x)) {
    case REALSXP:
      return "numeric";
    case CLOSXP:
    case BUILTINSXP:
    case SPECIALSXP:
      return "function";
    case SYMSXP:
      return "name";
    default:
      return Rf_type2char(TYPEOF(x));
  }
}

// "a 2 x 3 array" or "of class numeric", as the refusal says what x is.
std::string describe(SEXP x) {
  SEXP dim = dimOf(x);
  if (TYPEOF(dim) == INTSXP && lengthOf(dim) > 0) {
    const int* d = readableIntegers(dim, "dim");
    std::string shown;
    for (R_xlen_t i = 0; i < lengthOf(dim); ++i) {
      shown += (i ? " x " : "") + (d[i] == NA_INTEGER ? std::string("NA") : std::to_string(d[i]));
    }
    return "a " + shown + " array";
  }
  SEXP cls = attribute(x, R_ClassSymbol);
  if (TYPEOF(cls) == STRSXP && lengthOf(cls) > 0) {
    return "of class " + std::string(rCall([&] { return CHAR(STRING_ELT(cls, 0)); }));
  }
  return "of class " + implicitClass(x);
}

// The first NA of x (0-based), or -1.
R_xlen_t firstNA(SEXP x, const std::string& field) {
  const R_xlen_t n = lengthOf(x);
  switch (TYPEOF(x)) {
    case STRSXP: {
      if (ALTREP(x)) {
        return rCall([&] {
          for (R_xlen_t i = 0; i < n; ++i)
            if (STRING_ELT(x, i) == NA_STRING) return i;
          return R_xlen_t{-1};
        });
      }
      const SEXP* v = STRING_PTR_RO(x);
      for (R_xlen_t i = 0; i < n; ++i)
        if (v[i] == NA_STRING) return i;
      return -1;
    }
    case REALSXP: {
      const double* v = readableDoubles(x, field);
      for (R_xlen_t i = 0; i < n; ++i)
        if (v[i] != v[i]) return i;  // NA or NaN, as ISNAN
      return -1;
    }
    default: {
      const int* v = readableIntegers(x, field);
      for (R_xlen_t i = 0; i < n; ++i)
        if (v[i] == NA_INTEGER) return i;
      return -1;
    }
  }
}

// A plain vector of `type` and `length` values: what the package built the
// field as.
SEXP shapedField(SEXP list, const char* name, const std::string& field, SEXPTYPE type,
                 const char* kind, R_xlen_t length) {
  SEXP v = namedElement(list, name);
  if (v == nullptr || v == R_NilValue) damaged(field + " is missing");
  if (TYPEOF(v) != type || OBJECT(v) || dimOf(v) != R_NilValue) {
    damaged(field + " is " + describe(v) + ", not " + kind);
  }
  const R_xlen_t n = lengthOf(v);
  if (n != length) {
    damaged(field + " has " + count(n, "value", "values") + " where it needs " +
            std::to_string(length));
  }
  return v;
}

[[noreturn]] void damagedByNA(SEXP v, const std::string& field) {
  damaged(field + " has NA in row " + std::to_string(firstNA(v, field) + 1));
}

// The same, without NA unless `na`.
SEXP vectorField(SEXP list, const char* name, const std::string& field, SEXPTYPE type,
                 const char* kind, R_xlen_t length, bool na = false) {
  SEXP v = shapedField(list, name, field, type, kind, length);
  if (!na && firstNA(v, field) >= 0) damagedByNA(v, field);
  return v;
}

SEXP part(SEXP x, const char* name) {
  SEXP v = namedElement(x, name);
  if (v == nullptr) damaged(std::string("$") + name + " is missing");
  return v;
}

R_xlen_t rowCount(SEXP table) {
  return rCall([&] { return Rf_xlength(Rf_getAttrib(table, R_RowNamesSymbol)); });
}

// Every column of the node table holds one value, or one row, per node.
void checkColumnRows(SEXP nodes, R_xlen_t n) {
  SEXP names = attribute(nodes, R_NamesSymbol);
  const R_xlen_t columns = lengthOf(nodes);
  for (R_xlen_t j = 0; j < columns; ++j) {
    SEXP column = elementAt(nodes, j);
    SEXP dim = dimOf(column);
    const R_xlen_t rows = TYPEOF(dim) == INTSXP && lengthOf(dim) > 0
                              ? readableIntegers(dim, "dim")[0]
                              : lengthOf(column);
    if (rows != n) {
      const std::string name = TYPEOF(names) == STRSXP && j < lengthOf(names)
                                   ? rCall([&] { return CHAR(STRING_ELT(names, j)); })
                                   : std::to_string(j + 1);
      damaged("$nodes$" + name + " has " + std::to_string(rows) + " values for " +
              count(n, "node", "nodes"));
    }
  }
}

// The stamped vectors of each part with their hashes, each hashed in the
// pass that checks it for NA; strings are hashed once per check by their
// bytes however many parts name them. A vector that is the one the last
// check of this pathway hashed is taken from the memo (known_parts.h).
struct Parts {
  std::vector<SEXP> byPart[stampedPartCount];
  std::vector<std::uint64_t> hashes[stampedPartCount];
  std::optional<StringHashes> strings;
  const std::vector<KnownPart>* known = nullptr;
  std::vector<KnownPart> visited;  // every vector hashed, in order
  bool allKnown = true;

  void set(int part, std::size_t slot, SEXP v, std::uint64_t h) {
    if (byPart[part].size() <= slot) {
      byPart[part].resize(slot + 1);
      hashes[part].resize(slot + 1);
    }
    byPart[part][slot] = v;
    hashes[part][slot] = h;
  }
  // Whether the next `count` vectors to hash are `vs`, as the memo has them.
  bool knownNext(const SEXP* vs, std::size_t count) const {
    const std::size_t at = visited.size();
    if (known == nullptr || at + count > known->size()) return false;
    for (std::size_t k = 0; k < count; ++k) {
      if ((*known)[at + k].vector != vs[k]) return false;
    }
    return true;
  }
  // Most strings of a pathway are its node IDs, which the edges name again.
  std::uint64_t hash(SEXP v, const std::string& field, bool& anyNA) {
    if (knownNext(&v, 1)) {
      const KnownPart& k = (*known)[visited.size()];
      visited.push_back(k);
      anyNA = k.anyNA;
      return k.hash;
    }
    allKnown = false;
    if (!strings) strings.emplace(lengthOf(v));
    const std::uint64_t h = vectorHash(v, field, *strings, anyNA);
    visited.push_back(KnownPart{v, h, anyNA});
    return h;
  }
};

// A stamped field, checked as vectorField() checks it (no NA) and hashed as
// `slot` of `part`.
SEXP stampedField(Parts& parts, int part, std::size_t slot, SEXP list, const char* name,
                  const std::string& field, SEXPTYPE type, const char* kind, R_xlen_t length) {
  SEXP v = shapedField(list, name, field, type, kind, length);
  bool anyNA = false;
  const std::uint64_t h = parts.hash(v, field, anyNA);
  if (anyNA) damagedByNA(v, field);
  parts.set(part, slot, v, h);
  return v;
}

void checkNodes(SEXP nodes, Parts& parts, R_xlen_t& n) {
  if (!isDataFrame(nodes)) damaged("$nodes is " + describe(nodes) + ", not a data frame");
  SEXP ids = namedElement(nodes, "ID");
  if (ids == nullptr) damaged("$nodes$ID is missing");
  n = lengthOf(ids);
  if (n == 0) damaged("$nodes has no rows");
  const R_xlen_t rows = rowCount(nodes);
  if (rows != n)
    damaged("$nodes has " + std::to_string(rows) + " rows but " + count(n, "ID", "IDs"));
  checkColumnRows(nodes, n);
  stampedField(parts, 0, 0, nodes, "ID", "$nodes$ID", STRSXP, "text", n);
  stampedField(parts, 0, 1, nodes, "weights", "$nodes$weights", REALSXP, "numbers", n);
  stampedField(parts, 0, 2, nodes, "type", "$nodes$type", STRSXP, "text", n);
  if (namedElement(nodes, "logFC") != nullptr) {
    vectorField(nodes, "logFC", "$nodes$logFC", REALSXP, "numbers", n, true);
  }
}

void checkEdges(SEXP edges, Parts& parts, R_xlen_t& m) {
  if (!isDataFrame(edges)) damaged("$edges is " + describe(edges) + ", not a data frame");
  SEXP value = namedElement(edges, "value");
  m = value == nullptr ? 0 : lengthOf(value);
  stampedField(parts, 1, 2, edges, "value", "$edges$value", INTSXP, "integers", m);
  stampedField(parts, 1, 0, edges, "from", "$edges$from", STRSXP, "text", m);
  stampedField(parts, 1, 1, edges, "to", "$edges$to", STRSXP, "text", m);
  const R_xlen_t rows = rowCount(edges);
  if (rows != m) {
    damaged("$edges has " + std::to_string(rows) + " rows but " + count(m, "value", "values"));
  }
}

// "average" is the method of a pathway that holds several orders
// ($resolved$orders), and only of one.
void checkOrder(SEXP order, bool severalOrders, Parts& parts) {
  static const char* const methods[] = {"downstream", "upstream", "table", "explicit", "average"};
  bool known = false;
  bool average = false;
  if (TYPEOF(order) == STRSXP && lengthOf(order) == 1) {
    const char* method = rCall([&] { return CHAR(STRING_ELT(order, 0)); });
    for (const char* m : methods) known = known || std::string(m) == method;
    average = std::string(method) == "average";
  }
  if (!known) {
    damaged(
        "$order is not one of \"downstream\", \"upstream\", \"table\", \"explicit\", "
        "\"average\"");
  }
  if (average && !severalOrders) damaged("$order is \"average\" but $resolved holds no orders");
  if (!average && severalOrders) damaged("$resolved$orders is there but $order is not \"average\"");
  bool anyNA = false;
  parts.set(2, 0, order, parts.hash(order, "$order", anyNA));
}

// Whether $resolved holds several orders: its `orders`, hashed after the
// other fields where there are (a pathway of one order keeps the stamp it
// had before orders existed).
bool checkResolved(SEXP resolved, R_xlen_t n, R_xlen_t m, Parts& parts) {
  if (TYPEOF(resolved) != VECSXP || OBJECT(resolved)) {
    damaged("$resolved is " + describe(resolved) + ", not a list");
  }
  static const char* const fields[] = {"position", "linkStart",  "linkTo", "linkValue",
                                       "weight",   "miRNACount", "orders"};
  SEXP vs[7];
  for (int k = 0; k < 7; ++k) vs[k] = namedElement(resolved, fields[k]);
  const bool severalOrders = vs[6] != nullptr && vs[6] != R_NilValue;
  const int fieldCount = severalOrders ? 7 : 6;
  // The vectors the last check validated, with the same nodes and edges.
  if (parts.allKnown && parts.knownNext(vs, static_cast<std::size_t>(fieldCount))) {
    for (int k = 0; k < fieldCount; ++k) {
      bool anyNA = false;
      parts.set(3, static_cast<std::size_t>(k), vs[k], parts.hash(vs[k], "$resolved", anyNA));
    }
    return severalOrders;
  }
  try {
    const ResolvedPathway p = resolvedFrom(resolved);
    if (p.links.n != n) {
      damaged("$resolved$weight has " + count(p.links.n, "value", "values") + " where it needs " +
              std::to_string(n));
    }
    if (p.links.start[n] != m) {
      damaged("$resolved$linkTo has " + count(p.links.start[n], "value", "values") +
              " where it needs " + std::to_string(m));
    }
  } catch (const damaged_part& e) {
    if (e.part().rfind("resolved", 0) != 0) throw;
    // Every field it names is one of $resolved's.
    std::string part = "$" + e.part();
    for (std::size_t at = part.find(" resolved$"); at != std::string::npos;
         at = part.find(" resolved$", at + 2)) {
      part.insert(at + 1, "$");
    }
    damaged(part);
  }
  if (severalOrders && (TYPEOF(vs[6]) != INTSXP || OBJECT(vs[6]) || dimOf(vs[6]) != R_NilValue)) {
    damaged("$resolved$orders is " + describe(vs[6]) + ", not integers");
  }
  for (int k = 0; k < fieldCount; ++k) {
    bool anyNA = false;  // resolvedFrom() has checked every value
    parts.set(3, static_cast<std::size_t>(k), vs[k], parts.hash(vs[k], "$resolved", anyNA));
  }
  return severalOrders;
}

void checkGraph(SEXP graph, R_xlen_t n, Parts& parts) {
  if (TYPEOF(graph) != VECSXP || OBJECT(graph)) {
    damaged("$graph is " + describe(graph) + ", not a list");
  }
  stampedField(parts, 4, 0, graph, "component", "$graph$component", INTSXP, "integers", n);
  stampedField(parts, 4, 1, graph, "level", "$graph$level", INTSXP, "integers", n);
  stampedField(parts, 4, 2, graph, "cyclic", "$graph$cyclic", LGLSXP, "TRUE or FALSE", n);
  stampedField(parts, 4, 3, graph, "weak", "$graph$weak", INTSXP, "integers", n);
}

// The members of the pathway's group nodes (readKGML(groups = "node")): a
// data frame of the text columns group and ID, each group one of the node
// IDs. Absent for a pathway without groups; without rows it counts as
// absent, and neither is hashed.
void checkMembers(SEXP x, SEXP nodeIds, R_xlen_t n, Parts& parts) {
  SEXP members = namedElement(x, "members");
  if (members == nullptr || members == R_NilValue) return;
  if (!isDataFrame(members)) damaged("$members is " + describe(members) + ", not a data frame");
  if (lengthOf(members) != 2) {
    damaged("$members has " + count(lengthOf(members), "column", "columns") +
            " where it needs 2 (group, ID)");
  }
  SEXP group = namedElement(members, "group");
  const R_xlen_t k = group == nullptr ? 0 : lengthOf(group);
  group = vectorField(members, "group", "$members$group", STRSXP, "text", k);
  SEXP ids = vectorField(members, "ID", "$members$ID", STRSXP, "text", k);
  const R_xlen_t rows = rowCount(members);
  if (rows != k)
    damaged("$members has " + std::to_string(rows) + " rows but " + count(k, "group", "groups"));
  if (k == 0) return;
  // Each distinct group's first node with its bytes.
  const NameIndex<char> byGroup(group);
  const std::vector<R_xlen_t> node = byGroup.positionsIn(nodeIds, n);
  for (R_xlen_t i = 0; i < k; ++i) {
    if (node[static_cast<std::size_t>(i)] == notFound) {
      damaged("$members$group names no node in row " + std::to_string(i + 1));
    }
  }
  for (std::size_t slot = 0; slot < 2; ++slot) {
    SEXP v = slot == 0 ? group : ids;
    bool anyNA = false;
    parts.set(5, slot, v, parts.hash(v, "$members", anyNA));
  }
}

void checkNotes(SEXP notes) {
  if (TYPEOF(notes) != STRSXP || OBJECT(notes) || firstNA(notes, "$notes") >= 0) {
    damaged("$notes is not text");
  }
}

// The parts to hash, each checked as the package built it.
Parts checkedParts(SEXP x) {
  if (TYPEOF(x) != VECSXP)
    damaged(std::string("storage is ") + Rf_type2char(TYPEOF(x)) + ", not a list");
  Parts parts;
  const SEXP key = partsKey(x);
  if (key != nullptr) parts.known = knownParts(key);
  R_xlen_t n = 0, m = 0;
  checkNodes(part(x, "nodes"), parts, n);
  checkEdges(part(x, "edges"), parts, m);
  const bool severalOrders = checkResolved(part(x, "resolved"), n, m, parts);
  checkGraph(part(x, "graph"), n, parts);
  checkOrder(part(x, "order"), severalOrders, parts);
  checkMembers(x, parts.byPart[0][0], n, parts);
  checkNotes(part(x, "notes"));
  return parts;
}

int partCount(const Parts& parts) {
  return parts.byPart[stampedPartCount - 1].empty() ? ungroupedPartCount : stampedPartCount;
}

// Each part's own hash: its vectors' hashes folded in order.
std::vector<std::uint64_t> ownHashes(const Parts& parts) {
  std::vector<std::uint64_t> own;
  for (int k = 0; k < partCount(parts); ++k) {
    ContentHash hash;
    for (std::uint64_t h : parts.hashes[k]) hash.add(h);
    own.push_back(hash.value());
  }
  return own;
}

// The parts each part is bound to, by index into stampedParts, ending at -1:
// $resolved to the nodes, the edges and the order it was made from, $graph
// to the node IDs and $resolved's links it was made from, the members to the
// nodes they name and to $resolved. A part's stamp covers its own hash and
// theirs, so that a part copied with its stamp from another pathway no
// longer matches the parts it was made with here, and neither does a part
// bound to it: parts of two pathways pass together only where they are the
// same. An edit of a part alone still differs first in its own stamp, which
// names it.
constexpr int boundTo[stampedPartCount][4] = {{-1},          {-1},       {-1},
                                              {0, 1, 2, -1}, {0, 3, -1}, {0, 3, -1}};

// Sets this stamp's hashes apart from the unbound ones made before.
constexpr std::uint64_t boundTag = 0x6A09E667F3BCC908ULL;

Stamp stampOfParts(const std::vector<std::uint64_t>& own) {
  Stamp stamp;
  for (std::size_t k = 0; k < own.size(); ++k) {
    ContentHash hash;
    hash.add(boundTag);
    hash.add(own[k]);
    for (const int* d = boundTo[k]; *d >= 0; ++d) hash.add(own[static_cast<std::size_t>(*d)]);
    stamp.push_back(hexOf(hash.value()));
  }
  return stamp;
}

// The stamp made before the parts were bound to each other: each part's own
// hash alone.
Stamp unboundStampOf(const std::vector<std::uint64_t>& own) {
  Stamp stamp;
  for (std::uint64_t h : own) stamp.push_back(hexOf(h));
  return stamp;
}

// Which of the held hashes (as many as `now`) differ from `now`.
std::vector<bool> differing(SEXP held, const Stamp& now) {
  std::vector<bool> out(now.size());
  for (std::size_t k = 0; k < now.size(); ++k) {
    SEXP hash = rCall([&] { return STRING_ELT(held, static_cast<R_xlen_t>(k)); });
    out[k] = hash == NA_STRING || now[k] != CHAR(hash);
  }
  return out;
}

std::size_t countOf(const std::vector<bool>& x) {
  std::size_t n = 0;
  for (bool b : x) n += b;
  return n;
}

// What the held stamp says of the parts: -1 when it matches them, the first
// part whose hash differs when an edit explains it, or outdatedStamp when it
// was made by the earlier, unbound stamp of these parts: a stamp that differs
// in fewer parts under that one is taken as made by it, edited or not, since
// it does not bind the parts to each other. That one is computed only when
// the current stamp does not match.
constexpr int outdatedStamp = -2;

int editedPart(SEXP held, const std::vector<std::uint64_t>& own, const Stamp& now) {
  const std::vector<bool> changed = differing(held, now);
  const std::size_t edits = countOf(changed);
  if (edits == 0) return -1;
  if (countOf(differing(held, unboundStampOf(own))) < edits) return outdatedStamp;
  for (std::size_t k = 0; k < changed.size(); ++k) {
    if (changed[k]) return static_cast<int>(k);
  }
  return -1;
}

// The hashes of a pathway that passed remembered for its next check, unless
// they all came from the memo.
void remember(SEXP pathway, const Parts& parts) {
  const SEXP key = partsKey(pathway);
  if (key != nullptr && !parts.allKnown) rememberParts(key, parts.visited);
}

}  // namespace

Stamp stampOf(SEXP pathway) {
  const Parts parts = checkedParts(pathway);
  remember(pathway, parts);
  return stampOfParts(ownHashes(parts));
}

PathwayCheck checkPathway(SEXP pathway) {
  PathwayCheck out;
  Parts parts;
  std::vector<std::uint64_t> own;
  Stamp now;
  try {
    parts = checkedParts(pathway);
    own = ownHashes(parts);
    now = stampOfParts(own);
  } catch (const damaged_part& e) {
    out.outcome = PathwayCheck::damaged;
    out.detail = e.part();
    return out;
  }
  SEXP stamp = namedElement(pathway, "stamp");
  if (stamp == nullptr || stamp == R_NilValue) {
    out.outcome = PathwayCheck::unstamped;
    return out;
  }
  const R_xlen_t held = TYPEOF(stamp) == STRSXP ? lengthOf(stamp) : 0;
  if (held != ungroupedPartCount && held != stampedPartCount) {
    out.outcome = PathwayCheck::damaged;
    out.detail =
        "$stamp is not the " + std::to_string(now.size()) + " hashes vorelPathway() gives it";
    return out;
  }
  // Members added to a pathway without, or all taken from one with them.
  if (static_cast<std::size_t>(held) != now.size()) {
    out.outcome = PathwayCheck::edited;
    out.detail = stampedParts[stampedPartCount - 1];
    return out;
  }
  const int edited = editedPart(stamp, own, now);
  if (edited == outdatedStamp) {
    out.outcome = PathwayCheck::outdated;
    return out;
  }
  if (edited >= 0) {
    out.outcome = PathwayCheck::edited;
    out.detail = stampedParts[edited];
    return out;
  }
  remember(pathway, parts);
  return out;
}

}  // namespace vorel
