#include "trial/cdata.h"

#include <charconv>
#include <cmath>

#include "app/controlpanel.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/uiservices.h"
#include "app/windows.h"
#include "trial/devicevalues.h"
#include "trial/streampacket.h"
#include "trial/trialservices.h"

namespace pivora {
namespace {

double downness(std::int64_t orientation) { return static_cast<double>(Globals::Downness(orientation)); }
double upness(std::int64_t orientation) { return static_cast<double>(Globals::Upness(orientation)); }

constexpr double kDegreesPerRadian = 57.2958;  // the value calibrations were taken with
constexpr double kZeroCount = 2048;

// Loading and unloading thresholds of segmentation (kg).
constexpr double kLoaded = 1.5;
constexpr double kUnloaded = 0;
constexpr double kMinPeak = 10;
// A swing is given up once its row holds more than this many samples before
// a packet, so the at most ten samples stored after the test stay within column 299.
constexpr std::int64_t kSwingRowLimit = 289;
// A stance that already holds more than this many samples when a packet
// arrives is discarded as too long.  At high sample rates with a long
// preferred stance time the time limit alone would let a stance grow past
// column 300; this keeps every stored stance within the row (at most 290
// before a packet plus ten from it), without ever writing beyond it or
// raising an alert that would stop the recording.
constexpr std::int64_t kStanceRowLimit = cData::kMaxSamples - static_cast<std::int64_t>(StreamPacket::kSamples);

void controlPanelUpdate() {
  if (Globals::ControlWin != nullptr) Globals::ControlWin->RTUpdate();
}


// A measurement field as the framework's number conversion reads it: the
// leading decimal number, 0 when there is none.  `numeric` tells whether the
// whole field was a finite number.
double readField(std::string_view field, bool& numeric) {
  numeric = false;
  std::string_view text = field;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  numeric = end == text.data() + text.size();
  return negative ? -value : value;
}

}  // namespace

cData::cData() { init(); }

cData::~cData() = default;

void cData::init() {
  const double cadence = TrialServices::preferredStanceTime();
  stanceMaxT = cadence * 1.2;
  stanceMinT = cadence * 0.6;
  samplecount = 0;
  stancecount = 1;
  StanceComplete = 0;
  gAngle = 0;
  gInstantRate = 0;
  for (std::size_t i = 0; i <= 9; ++i) {
    IPSILATERALsymmetry[i] = 0;
    CONTRALATERALsymmetry[i] = 0;
  }
  if (bodywt < kLeastBodyWeight) bodywt = 40;
  if (sensorHt < kLeastSensorHeight) sensorHt = 30;
  sampleTime = masterValues().sampleTime();
  // A new recording starts outside any step: a stance or swing of the
  // previous recording must not carry over into step 1.
  inStance = false;
  inswing = false;
  endstance = false;
  swingcount = 0;
  stanceDuration = 0;
  awaitHeelStrike = false;
}

void cData::initincludelist() {
  const std::int64_t n = StanceComplete < 0 ? -1 : (StanceComplete > kMaxSteps ? kMaxSteps : StanceComplete);
  for (std::int64_t k = 0; k <= n; ++k) includestep[static_cast<std::size_t>(k)] = false;
  for (std::int64_t k = 2; k <= n - 1; ++k) includestep[static_cast<std::size_t>(k)] = true;
}

void cData::updateincludelist(const std::vector<bool>& checked) {
  const std::int64_t n = StanceComplete > kMaxSteps ? kMaxSteps : StanceComplete;
  for (std::int64_t k = 0; k <= n; ++k) {
    if (static_cast<std::size_t>(k) >= checked.size()) break;
    includestep[static_cast<std::size_t>(k)] = checked[static_cast<std::size_t>(k)];
  }
}

bool cData::StepActive(std::int64_t k) const {
  if (k < 0 || k > kMaxSteps) return false;
  return includestep[static_cast<std::size_t>(k)];
}

std::string cData::StepsStr() const {
  std::string text;
  writeStepsText(text, StanceComplete, LocalizationStrings::usablestr(), LocalizationStrings::waitingstepstr());
  return text;
}

void cData::writeStepsText(std::string& into, std::int64_t steps, std::string_view usable, std::string_view waiting) {
  if (steps < 1) {
    into.assign(waiting);
    return;
  }
  into.assign(usable);
  into.append(" = ");
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, steps).ptr;
  into.append(digits, end);
}

// ---------------------------------------------------------------------------
// Stream packet and measurement line

void cData::parseStream(std::string_view packet, bool refresh) {
  parseStream(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size()),
              refresh);
}

void cData::parseStream(std::span<const std::uint8_t> packet, bool refresh) {
  static const std::string noCaption;
  static const std::string buttonCaption = "*";

  ++packets;
  if (packet.size() < StreamPacket::kSize) {
    TrialServices::alert(2, "Object out of bounds in parse stream.");
    return;
  }
  const std::uint8_t status = packet[2];
  if (status < 128) {
    if (Globals::ControlWin != nullptr) Globals::ControlWin->setButtonStatus(noCaption);
  } else {
    if (Globals::ControlWin != nullptr) Globals::ControlWin->setButtonStatus(buttonCaption);
    ui().beep();
    zeroGyro = true;
  }
  if (packets % 100 == 0) {
    masterValues().agebattery(status % 128);
    if (Globals::ControlWin != nullptr) Globals::ControlWin->redrawBattery();
  }
  sensorValues().setTemp(packet[3] * 0.25);
  if (trackgyro) calcAngle(static_cast<double>(packet[49] * 256 + packet[50]));

  bool scaled = true;
  for (std::int64_t g = 0; g < static_cast<std::int64_t>(StreamPacket::kGroups); ++g) {
    const std::int64_t s = 2 * g;
    StreamPacket::Counts first, second;
    StreamPacket::decodeGroup(packet.data() + (StreamPacket::FramePairStringPosition(g) - 1), first, second);
    LRraw[s] = first.lr;
    APraw[s] = first.ap;
    AXraw[s] = first.ax;
    scaled = calcMF(s) && scaled;
    LRraw[s + 1] = second.lr;
    APraw[s + 1] = second.ap;
    AXraw[s + 1] = second.ax;
    scaled = calcMF(s + 1) && scaled;
  }
  // One report per packet: the alert stops the stream, and ten identical
  // windows for one bad calibration would help nobody.
  if (!scaled) TrialServices::alert(2, "Data type mismatch in calculating current values.");

  if (StanceComplete <= kMaxSteps - 1) stanceState();

  if (refresh && packets >= 3 && Globals::PivoraLiveWin != nullptr) Globals::PivoraLiveWin->RTUpdate();

  if (doFirstCorrection) {
    zeroCorrections();
    if (packets >= 3) doFirstCorrection = false;
  }
}

bool cData::parseMeasure(std::string_view line) {
  // Fields are the texts between single blanks; two blanks in a row delimit an empty field.
  std::array<double, 3> counts{};
  std::size_t numericFields = 0;
  std::size_t start = 0;
  for (std::size_t field = 0; field < 3; ++field) {
    if (start > line.size()) break;
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    bool numeric = false;
    counts[field] = readField(line.substr(start, end - start), numeric);
    if (numeric) ++numericFields;
    start = end + 1;
  }
  LRraw[0] = counts[0];
  APraw[0] = counts[1];
  AXraw[0] = counts[2];

  SensorValues& sensor = sensorValues();
  const double t = -(gAngleCorrection / kDegreesPerRadian);
  const double e = sensor.skew() + t;
  const double lr = (LRraw[0] - kZeroCount) * sensor.LRMCal1();
  const double ap = (APraw[0] - kZeroCount) * sensor.APMCal1();
  LRval[0] = std::cos(e) * lr + std::sin(e) * ap;
  LRval[0] = (LRval[0] - sensor.lrcorrection()) * downness(Porientation);
  APval[0] = std::cos(e) * ap + std::sin(e) * lr;
  APval[0] = APval[0] - sensor.apcorrection();
  AXval[0] = (AXraw[0] - kZeroCount) * sensor.AXCal1() - sensor.axcorrection();
  return numericFields == 3;
}

// ---------------------------------------------------------------------------
// Calibration scaling and pyramid angle

bool cData::calcMF(std::int64_t i) {
  if (i < 0 || i > 9) return false;
  SensorValues& sensor = sensorValues();
  const double t = -(gAngleCorrection / kDegreesPerRadian);
  const double e = sensor.skew() + t;
  // The angle rarely changes between samples; the cosine and sine are kept
  // for the last angle seen (same input, same result).
  static thread_local double lastE = 0, cosE = 1, sinE = 0;
  if (e != lastE) {
    lastE = e;
    cosE = std::cos(e);
    sinE = std::sin(e);
  }
  const auto u = static_cast<std::size_t>(i);
  const double lr = (LRraw[u] - kZeroCount) * sensor.LRMCal1();
  const double ap = (APraw[u] - kZeroCount) * sensor.APMCal1();
  LRval[u] = cosE * lr + sinE * ap;
  LRval[u] = (LRval[u] - sensor.lrcorrection()) * downness(Porientation);
  APval[u] = cosE * ap + sinE * lr;
  APval[u] = APval[u] - sensor.apcorrection();
  const double x = (AXraw[u] - kZeroCount) * sensor.AXCal1();
  AXval[u] = x * x * 0.00142254 + x * 0.670639 + (-1.01984);
  AXval[u] = AXval[u] - sensor.axcorrection();
  PHASEval[u] = Globals::noStep;
  if (Globals::datamode == Globals::continuous && spoolTOS) writeSpoolRow(i);
  return std::isfinite(LRval[u]) && std::isfinite(APval[u]) && std::isfinite(AXval[u]);
}

void cData::calcAngle(double rate) {
  if (rate > 32768) rate = rate + (-65536);
  if (zeroGyro) {
    gOffset = rate;
    gyroAccumulator = gyroAccumulator + rate;
    gyroZeroCount = gyroZeroCount + 1;
    if (gyroZeroCount == 9) {
      gOffset = gyroAccumulator / 9;
      gAngle = 0;
      gHeading = 0;
      gyroZeroCount = 0;
      gyroAccumulator = 0;
      zeroGyro = false;
      ui().beep();
    }
  }
  const double st = masterValues().sampleTime();
  if (!(st > 0) || !std::isfinite(st)) {
    // Without a sample time there is nothing to integrate: the angle stands still.
    for (std::size_t k = 0; k <= 9; ++k) GYROval[k] = gHeading;
    return;
  }
  gInstantRate = ((rate - gOffset) * upness(Porientation)) / (1 / st);
  const double step = (2.4 / (100 * st)) * (st * gInstantRate);
  for (std::size_t k = 0; k <= 9; ++k) {
    double a = gAngle + step;
    if (!std::isfinite(a)) a = 0;
    if (a > 540 || a < -540) a = std::fmod(a, 360.0);
    while (a > 180) a = a + (-180) + (-180);
    while (a < -180) a = a + 180 + 180;
    gAngle = a;
    gHeading = Globals::DegToRad(gAngle);
    GYROval[k] = gHeading;
  }
}

// ---------------------------------------------------------------------------
// Stance and swing segmentation

void cData::framesLost(std::int64_t lostFrames) {
  if (Globals::datamode == Globals::continuous && spoolTOS) {
    for (std::int64_t k = 0; k < lostFrames * static_cast<std::int64_t>(StreamPacket::kSamples); ++k) {
      writeLostSpoolRow();
    }
  }
  dropStepInProgress();
}

void cData::streamRestarted() { dropStepInProgress(); }

void cData::dropStepInProgress() {
  if (StanceComplete > kMaxSteps - 1) return;  // the recording holds all its steps
  // The complete steps keep their rows.  A stance not yet complete goes (the
  // one in progress, or the one whose swing was under way), and so does the
  // swing being stored with the last complete step: the next accepted
  // stance's swing fills that row again whole.
  if (inswing && StanceComplete >= 0 && StanceComplete <= kMaxSteps) {
    SWINGindex[static_cast<std::size_t>(StanceComplete)] = 0;
  }
  flushStance();
  swingcount = 0;
  awaitHeelStrike = true;
}

void cData::stanceState() {
  if (awaitHeelStrike) {
    // A packet that starts loaded continues the stance the lost frames cut;
    // the swing that ends it may follow within the packet, the next heel
    // strike cannot (a swing is longer than a packet).
    if (AXval[0] > kLoaded) {
      for (std::size_t i = 1; i <= 9; ++i) {
        if (!(AXval[i] > kLoaded)) {
          awaitHeelStrike = false;
          break;
        }
      }
      endstance = false;
      return;
    }
    awaitHeelStrike = false;
  }
  endstance = false;
  bool loaded = false;
  std::int64_t s = 0, e = -1;            // stance run
  std::int64_t swingFirst = 0, swingLast = -1;  // swing run
  for (std::int64_t i = 0; i <= 9; ++i) {
    if (AXval[static_cast<std::size_t>(i)] > kLoaded) {
      s = i;
      loaded = true;
      break;
    }
  }
  if (loaded) {
    if (inswing) {
      // This loading completes the step whose stance was accepted last.
      StanceComplete = stancecount;
      stancecount = stancecount + 1;
      inswing = false;
      // The completed step's swing is recorded after the next stance; it
      // starts empty, not with a count left by an earlier recording.
      swingcount = 0;
      if (StanceComplete >= 0 && StanceComplete <= kMaxSteps) SWINGindex[static_cast<std::size_t>(StanceComplete)] = 0;
      controlPanelUpdate();
    }
    inStance = true;
    e = 9;
    for (std::int64_t j = s + 1; j <= 9; ++j) {
      if (AXval[static_cast<std::size_t>(j)] < kUnloaded) {
        e = j - 1;
        break;
      }
    }
    if (e < 9) {
      endstance = true;
      inswing = true;
      swingFirst = e + 1;
      swingLast = 9;
    }
  } else {
    swingFirst = 0;
    swingLast = 9;
    if (inStance) {
      inStance = false;
      endstance = true;
    } else {
      stanceDuration = 0;
      samplecount = 0;
    }
  }

  if (stancecount < 1 || stancecount > kMaxSteps) {
    // Only the loading that completes the sixth step gets here (stancecount 7):
    // nothing of that packet is stored.
    return;
  }
  const auto row = static_cast<std::size_t>(stancecount);
  if (loaded && samplecount == 0) {
    AXmax[row] = 0;
    stanceDuration = 0;
  }
  if (stanceDuration > stanceMaxT || samplecount > kStanceRowLimit) {
    flushStance();
    return;
  }
  if (loaded) grabStanceData(s, e);
  if (endstance) {
    if (stanceDuration < stanceMinT) {
      flushStance();
    } else if (AXmax[row] < kMinPeak) {
      flushStance();
    } else {
      inswing = true;
      inStance = false;
      stanceDuration = 0;
      samplecount = 0;
      swingcount = 0;
      endstance = false;
      controlPanelUpdate();
    }
  }
  if (inswing) {
    if (StanceComplete < 0 || StanceComplete > kMaxSteps) {
      swingcount = 0;
      inswing = false;
    } else if (STANCEindex[static_cast<std::size_t>(StanceComplete)] + swingcount > kSwingRowLimit) {
      // The row cannot hold this step's stance and swing: the swing is
      // abandoned and the next loading completes no step, so no step ever
      // carries a swing cut short (its stance share, cycle time and cadence
      // would be wrong).  The next stance takes the number of the one just
      // accepted and replaces it in its row.
      swingcount = 0;
      inswing = false;
    } else {
      grabSwingData(swingFirst, swingLast);
    }
  }
}

void cData::grabStanceData(std::int64_t first, std::int64_t last) {
  if (stancecount < 1 || stancecount > kMaxSteps) {
    TrialServices::alert(2, "Data out of bounds in stance." + std::to_string(stancecount) + " : " +
                                std::to_string(samplecount) + ": " + std::to_string(first));
    return;
  }
  const auto row = static_cast<std::size_t>(stancecount);
  const double st = masterValues().sampleTime();
  for (std::int64_t k = first; k <= last; ++k) {
    if (k < 0 || k > 9 || samplecount >= kMaxSamples) {
      TrialServices::alert(2, "Data out of bounds in stance." + std::to_string(stancecount) + " : " +
                                  std::to_string(samplecount) + ": " + std::to_string(k));
      return;
    }
    const auto u = static_cast<std::size_t>(k);
    PHASEval[u] = Globals::stance;
    samplecount = samplecount + 1;
    STANCEindex[row] = samplecount;
    stanceDuration = stanceDuration + st;
    const auto col = static_cast<std::size_t>(samplecount);
    LRstepdata[row][col] = LRval[u];
    APstepdata[row][col] = APval[u];
    AXstepdata[row][col] = AXval[u];
    GYROstepdata[row][col] = GYROval[u];
    if (LRval[u] > LRmax[row]) LRmax[row] = LRval[u];
    const double lrMagnitude = std::fabs(LRval[u]);
    if (lrMagnitude > 50) {
      MAXLRmax = 10;
    } else if (lrMagnitude > MAXLRmax) {
      MAXLRmax = lrMagnitude;
    }
    if (APval[u] > APmax[row]) APmax[row] = APval[u];
    if (APval[u] > 150) {
      MAXAPmax = 50;
    } else if (APval[u] > MAXAPmax) {
      MAXAPmax = APval[u];
    }
    if (AXval[u] > AXmax[row]) AXmax[row] = AXval[u];
    if (AXval[u] > MAXAXmax) MAXAXmax = AXval[u];
  }
}

void cData::grabSwingData(std::int64_t first, std::int64_t last) {
  const std::int64_t r = StanceComplete;
  if (r < 0 || r > kMaxSteps) return;
  const auto row = static_cast<std::size_t>(r);
  for (std::int64_t k = first; k <= last; ++k) {
    const std::int64_t column = STANCEindex[row] + swingcount + 1;
    if (k < 0 || k > 9 || column < 1 || column > kMaxSamples) {
      TrialServices::alert(2, "Data out of bounds in swing." + std::to_string(stancecount) + " : " +
                                  std::to_string(samplecount) + ": " + std::to_string(k));
      return;
    }
    const auto u = static_cast<std::size_t>(k);
    PHASEval[u] = Globals::swing;
    swingcount = swingcount + 1;
    if (swingcount == 15 && TrialServices::autoZeroAxial()) {
      SensorValues& sensor = sensorValues();
      sensor.setAxcorrection(AXval[u] + sensor.axcorrection() + 2.0);
    }
    SWINGindex[row] = swingcount;
    const auto col = static_cast<std::size_t>(column);
    LRstepdata[row][col] = LRval[u];
    APstepdata[row][col] = APval[u];
    AXstepdata[row][col] = AXval[u];
    GYROstepdata[row][col] = GYROval[u];
  }
}

void cData::flushStance() {
  inStance = false;
  endstance = false;
  stanceDuration = 0;
  samplecount = 0;
  stancecount = StanceComplete + 1 < 1 ? 1 : StanceComplete + 1;
  // A discarded stance is no step: the samples after it are not its swing,
  // and the next loading must not count it.
  inswing = false;
}

// ---------------------------------------------------------------------------
// Zero corrections

void cData::zeroCorrections() {
  if (masterValues().isStreaming()) {
    zeroLR();
    zeroAP();
    zeroAx();
  } else if (sensorValues().readADC()) {
    // Only a reading that arrived and parsed may move the corrections; after
    // a failed one element 0 still holds an old packet.
    SensorValues& sensor = sensorValues();
    sensor.setLrcorrection(LRval[0] * downness(Porientation) + sensor.lrcorrection());
    sensor.setApcorrection(APval[0] + sensor.apcorrection());
    sensor.setAxcorrection(AXval[0] + sensor.axcorrection() + 1.0);
  }
  zeroAngle();
}

void cData::zeroLR() {
  SensorValues& sensor = sensorValues();
  sensor.setLrcorrection(LRval[0] * downness(Porientation) + sensor.lrcorrection());
}

void cData::zeroAP() {
  SensorValues& sensor = sensorValues();
  sensor.setApcorrection(APval[0] + sensor.apcorrection());
}

void cData::zeroAx() {
  SensorValues& sensor = sensorValues();
  sensor.setAxcorrection(AXval[0] + sensor.axcorrection() + 2.0);
}

void cData::zeroAngle() {
  masterValues().nullGyro();
  gAngle = 0;
  gHeading = 0;
  // The sum restarts with the count: a re-zeroing averages exactly the next
  // nine words, never words left over from a zeroing it interrupted.
  gyroZeroCount = 0;
  gyroAccumulator = 0;
  zeroGyro = true;
}

// ---------------------------------------------------------------------------
// Standing snapshot and step symmetry

void cData::standingsnapshot() {
  LRstanding = LRval[5];
  APstanding = APval[5];
  AXstanding = AXval[5];
}

void cData::logsymmetry() {
  const std::int64_t n = StanceComplete < 0 ? 0 : (StanceComplete > kMaxSteps ? kMaxSteps : StanceComplete);
  for (std::int64_t k = 1; k <= n; ++k) {
    const auto u = static_cast<std::size_t>(k);
    const std::int64_t t = STANCEindex[u] + SWINGindex[u];
    if (t != 0) {
      IPSILATERALsymmetry[u] = static_cast<double>(STANCEindex[u]) / static_cast<double>(t);
      CONTRALATERALsymmetry[u] = static_cast<double>(SWINGindex[u]) / static_cast<double>(t);
    } else {
      IPSILATERALsymmetry[u] = 0;
      CONTRALATERALsymmetry[u] = 0;
    }
  }
  double stanceSum = 0, swingSum = 0;
  for (std::int64_t k = 2; k <= n - 1; ++k) {
    stanceSum += IPSILATERALsymmetry[static_cast<std::size_t>(k)];
    swingSum += CONTRALATERALsymmetry[static_cast<std::size_t>(k)];
  }
  // With fewer than three steps there is no inner step to average.
  IPSILATERALsymmetry[0] = n >= 3 ? stanceSum / static_cast<double>(n - 2) : 0;
  CONTRALATERALsymmetry[0] = n >= 3 ? swingSum / static_cast<double>(n - 2) : 0;
}

}  // namespace pivora
