#pragma once
// The ways a line that held the unit's frames (a Bluetooth or USB adapter
// recovering, a radio link out of range for a moment) gives them back, in
// their order and losing none: all at once, in two halves, a few whole
// frames at a time every 40 ms, or one at a time a little faster than the
// unit sends them.  The frames the unit sends while the line gives back
// queue behind the held ones until it has caught up.  One table for the
// clock's own tests, the in-memory walk and the relay on the real line.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pivora::testsupport {

struct GiveBack {
  const char* name = "";
  // Whole frames given back together every `pieceMicroseconds` (0: not in pieces).
  int framesPerPiece = 0;
  std::int64_t pieceMicroseconds = 0;
  // One frame at a time at this many times the unit's pace (0: not paced).
  double pace = 0;
  // What came in the second half of the hold comes this much later.
  std::int64_t secondHalfMicroseconds = 0;

  // How long after the hold's end the k-th frame from its start (0 first;
  // frames the line loses are not counted) is given back.  `secondHalf`: the
  // frame came in the second half of the hold.  A frame whose time is past
  // when it reaches the line passes at once: the line has caught up.
  std::int64_t after(std::int64_t k, bool secondHalf, std::int64_t unitPeriodMicroseconds) const {
    if (framesPerPiece > 0) return k / framesPerPiece * pieceMicroseconds;
    if (pace > 0) return static_cast<std::int64_t>(static_cast<double>(k * unitPeriodMicroseconds) / pace);
    return secondHalf ? secondHalfMicroseconds : 0;
  }
};

inline const GiveBack kAllAtOnce{"all at once"};
inline const GiveBack kTwoHalves{"in two halves 60 ms apart", 0, 0, 0, 60'000};
inline const GiveBack kOnePerPiece{"one frame every 40 ms", 1, 40'000};
inline const GiveBack kTwoPerPiece{"two frames every 40 ms", 2, 40'000};
inline const GiveBack kThreePerPiece{"three frames every 40 ms", 3, 40'000};
inline const GiveBack kPaced133{"one frame at a time at 1.33 times the unit's pace", 0, 0, 1.33};
inline const GiveBack kPaced150{"one frame at a time at 1.5 times the unit's pace", 0, 0, 1.5};

// Every way, for tables that try each.
inline const std::vector<GiveBack>& giveBacks() {
  static const std::vector<GiveBack> ways = {kAllAtOnce,     kTwoHalves, kOnePerPiece, kTwoPerPiece,
                                             kThreePerPiece, kPaced133,  kPaced150};
  return ways;
}

// Paced at `pace` times the unit's pace, for generated tables.
inline GiveBack pacedGiveBack(double pace) { return {"paced", 0, 0, pace, 0}; }

}  // namespace pivora::testsupport
