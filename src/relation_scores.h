// The scores of one column with one source relation's links made worthless
// at a time: how far the pathway score rests on each relation of the map.
// Each variant differs from the pathway in its multipliers, not in its codes,
// so it takes a pass of its own.
#ifndef VOREL_RELATION_SCORES_H
#define VOREL_RELATION_SCORES_H

#include "column_scale.h"
#include "resolved.h"

namespace vorel {

// The links of relation r are link[start[r]] .. link[start[r + 1] - 1]
// (positions in p's link vectors, valid and in range). scores[r] receives
// the score of `sign` (node v's code at sign[v]) over p with those links'
// multipliers 0, masked by scale where it is given (score_pass.h): bit for
// bit the score of the pathway rebuilt with those edges' values 0.
void relationScores(const ResolvedPathway& p, const signed char* sign, const ColumnScale* scale,
                    int relations, const int* start, const int* link, double* scores);

}  // namespace vorel

#endif
