// The scoring loop written plainly: the same links in the same order as the
// package's scorer, over the resolved vectors and one column of values, with
// no kernels, blocks or prefetching. What a careful first version would
// cost; the benchmark asserts it gives the same bits. Not part of the package.
#include <Rcpp.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

// The product on its own, never fused into the following addition.
inline double product(double m, double v) {
  double p = m * v;
#if defined(__GNUC__) && defined(__x86_64__)
  __asm__("" : "+x"(p));
#elif defined(__GNUC__) && defined(__aarch64__)
  __asm__("" : "+w"(p));
#endif
  return p;
}

inline signed char code(double x) {
  if (std::isnan(x)) return 2;
  return static_cast<signed char>((x > 0) - (x < 0));
}

}  // namespace

// One column: values[rows[v]] is node row v's value (rows[v] < 0: unmeasured,
// kept as NA). Sign codes, then one pass in processing order.
// [[Rcpp::export]]
double plainLoop(Rcpp::List resolved, Rcpp::NumericVector values, Rcpp::IntegerVector rows) {
  const Rcpp::IntegerVector position = resolved["position"], start = resolved["linkStart"],
                            to = resolved["linkTo"], value = resolved["linkValue"];
  const Rcpp::NumericVector weight = resolved["weight"];
  const double miRNA = Rcpp::as<double>(resolved["miRNACount"]);
  const int n = position.size();
  const int* pos = position.begin();
  const int* st = start.begin();
  const int* tt = to.begin();
  const int* kv = value.begin();
  const double* w = weight.begin();
  const double* x = values.begin();
  const int* r = rows.begin();

  std::vector<signed char> sign(n);
  std::vector<double> score(w, w + n);
  for (int v = 0; v < n; ++v) sign[v] = r[v] < 0 ? 2 : code(x[r[v]]);

  double total = 0.0;
  for (int at = 0; at < n; ++at) {
    const int v = pos[at];
    const signed char own = sign[v];
    double acc = w[v];
    for (int j = st[v]; j < st[v + 1]; ++j) {
      const int t = tt[j];
      const int k = kv[j];
      const int flipped = k == INT_MIN ? INT_MIN : -k;
      const int same = -static_cast<int>(sign[t] == own);
      const int m = (k & same) | (flipped & ~same);
      acc = acc + product(static_cast<double>(m), score[t]);
    }
    score[v] = acc == 0.0 ? w[v] : acc;
    total = total + acc;
  }
  const double N = static_cast<double>(n);
  const double q = miRNA / N;
  const double d = 1.0 - q;
  const double e = d / N;
  return total * e;
}

// The pathway renumbered in processing order, with the values gathered by
// node: a node's weight, value and links sit at its rank, and its links name
// the ranks of their targets, so that the pass reads every input in order.
// Made once, outside the timings.
// [[Rcpp::export]]
Rcpp::List processingOrder(Rcpp::List resolved, Rcpp::NumericVector values, Rcpp::IntegerVector rows) {
  const Rcpp::IntegerVector position = resolved["position"], start = resolved["linkStart"],
                            to = resolved["linkTo"], value = resolved["linkValue"];
  const Rcpp::NumericVector weight = resolved["weight"];
  const int n = position.size();
  std::vector<int> rank(n);
  for (int at = 0; at < n; ++at) rank[position[at]] = at;
  Rcpp::NumericVector w(n), x(n);
  Rcpp::IntegerVector st(n + 1), tt(to.size()), kv(to.size());
  int j2 = 0;
  for (int at = 0; at < n; ++at) {
    const int v = position[at];
    w[at] = weight[v];
    x[at] = rows[v] < 0 ? NA_REAL : values[rows[v]];
    st[at] = j2;
    for (int j = start[v]; j < start[v + 1]; ++j, ++j2) {
      tt[j2] = rank[to[j]];
      kv[j2] = value[j];
    }
  }
  st[n] = j2;
  return Rcpp::List::create(Rcpp::Named("weight") = w, Rcpp::Named("value") = x,
                            Rcpp::Named("linkStart") = st, Rcpp::Named("linkTo") = tt,
                            Rcpp::Named("linkValue") = kv,
                            Rcpp::Named("miRNACount") = resolved["miRNACount"]);
}

// The plain loop over processingOrder()'s vectors: the same operations in
// the same order, every input read in sequence but the links' targets.
// [[Rcpp::export]]
double orderedLoop(Rcpp::List ordered) {
  const Rcpp::IntegerVector start = ordered["linkStart"], to = ordered["linkTo"],
                            value = ordered["linkValue"];
  const Rcpp::NumericVector weight = ordered["weight"], values = ordered["value"];
  const double miRNA = Rcpp::as<double>(ordered["miRNACount"]);
  const int n = weight.size();
  const int* st = start.begin();
  const int* tt = to.begin();
  const int* kv = value.begin();
  const double* w = weight.begin();
  const double* x = values.begin();

  std::vector<signed char> sign(n);
  std::vector<double> score(w, w + n);
  for (int v = 0; v < n; ++v) sign[v] = code(x[v]);

  double total = 0.0;
  for (int v = 0; v < n; ++v) {
    const signed char own = sign[v];
    double acc = w[v];
    for (int j = st[v]; j < st[v + 1]; ++j) {
      const int t = tt[j];
      const int k = kv[j];
      const int flipped = k == INT_MIN ? INT_MIN : -k;
      const int same = -static_cast<int>(sign[t] == own);
      const int m = (k & same) | (flipped & ~same);
      acc = acc + product(static_cast<double>(m), score[t]);
    }
    score[v] = acc == 0.0 ? w[v] : acc;
    total = total + acc;
  }
  const double N = static_cast<double>(n);
  const double q = miRNA / N;
  const double d = 1.0 - q;
  const double e = d / N;
  return total * e;
}
