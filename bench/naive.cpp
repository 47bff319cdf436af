// The straightforward implementation the benchmark compares against: every
// name-keyed access scans the names from the start, and every table grows by
// an append that copies it. Not part of the package.
// [[Rcpp::plugins(cpp17)]]
#include <Rcpp.h>

#include <climits>

using namespace Rcpp;

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN fails both comparisons and, like
// any value outside int's range, comes back as INT_MIN, which is R's NA_integer_; casting such a
// value directly would be undefined.
static int edgeInteger(double x) {
  if (x > -2147483649.0 && x < 2147483648.0) return static_cast<int>(x);
  return INT_MIN;
}

// [[Rcpp::export]]
double naiveScore(DataFrame nodeData, NumericVector nodeOrder, List neighborIds, List edgeValues) {
  // The names of nodeOrder, not its numbers, set the processing order.
  CharacterVector nodeIds(Rf_getAttrib(nodeOrder, R_NamesSymbol));
  const int n = nodeIds.size();
  CharacterVector id = nodeData["ID"];
  NumericVector logFC = nodeData["logFC"];
  NumericVector weights = nodeData["weights"];
  CharacterVector type = nodeData["type"];
  logFC.names() = id;
  weights.names() = id;
  type.names() = id;

  NumericVector nodeLogFC(0), nodeWeight(0);
  CharacterVector nodeType(0);
  List nodeLinks(n), nodeLinkValues(n);
  for (int i = 0; i < n; ++i) {
    const std::string key(nodeIds[i]);
    nodeLinks[i] = neighborIds[key];
    nodeLinkValues[i] = edgeValues[key];
    nodeLogFC.push_back(logFC[key], key);
    nodeWeight.push_back(weights[key], key);
    nodeType.push_back(std::string(CHAR(STRING_ELT(type, type.offset(key)))), key);
  }

  IntegerVector nodeSign = sign(nodeLogFC);
  nodeSign.names() = nodeIds;
  NumericVector nodeScore(n);
  nodeScore.names() = nodeIds;
  double scoreTotal = 0.0;
  for (int i = 0; i < n; ++i) {
    const std::string key(nodeIds[i]);
    double acc = nodeWeight[key];
    CharacterVector links = nodeLinks[i];
    // A node without links keeps its bare weight as its score.
    if (links.size() > 0) {
      NumericVector values = nodeLinkValues[i];
      values.names() = links;
      for (int j = 0; j < links.size(); ++j) {
        const std::string t(links[j]);
        const int k = edgeInteger(values[j]);
        const int own = nodeSign[key], other = nodeSign[t];
        // Equal signs keep the edge value and differing signs flip it: k = 1 with signs 1 and -1
        // gives m = -1. INT_MIN has no int negation, so it passes through unchanged.
        const int m = own == other ? k : (k == INT_MIN ? INT_MIN : -k);
        double v = nodeScore[t];
        // Scores start at zero, so a zero marks a target not yet processed, or one whose score
        // came out as zero; its weight is used in either case.
        if (v == 0.0) v = nodeWeight[t];
        // volatile forces the product to be rounded to double before the addition, ruling out a
        // fused multiply-add that could change the last bits.
        volatile double product = static_cast<double>(m) * v;
        acc = acc + product;
      }
    }
    nodeScore[key] = acc;
    scoreTotal = scoreTotal + acc;
  }

  IntegerVector census = table(nodeType);
  const double miRNA = census.size() < 2 ? 0.0 : static_cast<double>(census["miRNA"]);
  const double N = static_cast<double>(n);
  // With 4 nodes of which 1 is miRNA, the factor is (1 - 0.25) / 4 = 0.1875.
  return scoreTotal * ((1.0 - miRNA / N) / N);
}
