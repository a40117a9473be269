#pragma once
// The average step (row 0 of a trial's step arrays) from the included steps:
// sample by sample the mean of the included steps' curves, neither aligned
// nor resampled; its stance and swing lengths are the longest among them.
namespace pivora {

class cData;

// Rewrites samples 1 to 300 of row 0 of the three moment and load curves and
// row 0 of dataIndex.  With no step included row 0 is all zero, lengths 0.
void calcAvgStep(cData& d);

}  // namespace pivora
