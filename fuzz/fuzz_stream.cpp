// Arbitrary bytes through the stream path of the live data: framed as the
// stream poller frames them (start pair, checksum), and also handed over
// unchecked 52 bytes at a time; then the same bytes as a measurement line.
// The step arrays and counters must stay within their bounds throughout.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

#include "app/globals.h"
#include "trial/cdata.h"
#include "trial/devicevalues.h"
#include "trial/streampacket.h"

namespace {

using pivora::cData;

void checkBounds(const cData& d) {
  bool ok = d.StanceComplete >= 0 && d.StanceComplete <= cData::kMaxSteps && d.stancecount >= 1 &&
            d.stancecount <= cData::kMaxSteps + 1 && d.samplecount >= 0 && d.samplecount <= cData::kMaxSamples;
  for (std::size_t k = 0; k < cData::kRows; ++k) {
    ok = ok && d.STANCEindex[k] >= 0 && d.STANCEindex[k] <= cData::kMaxSamples && d.SWINGindex[k] >= 0 &&
         d.STANCEindex[k] + d.SWINGindex[k] <= cData::kMaxSamples;
  }
  ok = ok && d.gAngle >= -180 && d.gAngle <= 180;
  if (!ok) std::abort();
}

class FuzzMaster final : public pivora::MasterValues {
 public:
  double time = 0.01;
  double sampleTime() const override { return time; }
  bool isStreaming() const override { return true; }
  void nullGyro() override {}
  void agebattery(std::int64_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzMaster master;
  static pivora::DefaultSensorValues sensor;
  static pivora::ScopedDeviceValues devices(&master, &sensor);
  auto d = std::make_unique<cData>();
  pivora::Globals::LiveData = d.get();
  sensor.setLrcorrection(0);
  sensor.setApcorrection(0);
  sensor.setAxcorrection(0);

  // The first byte picks the settings: sample rate, gyro tracking,
  // orientation and the first-packet zeroing.
  if (size > 0) {
    static const double times[] = {1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 1.0 / 150};
    master.time = times[data[0] % 8];
    d->trackgyro = (data[0] & 8) != 0;
    d->Porientation = (data[0] & 16) ? 0 : 1;
    d->doFirstCorrection = (data[0] & 32) != 0;
    d->init();
  }
  const std::span<const std::uint8_t> bytes(data, size);

  // As the poller frames them: a start pair, 52 bytes, a matching checksum.
  for (std::size_t i = 0; i + pivora::StreamPacket::kSize <= size;) {
    const auto frame = bytes.subspan(i, pivora::StreamPacket::kSize);
    if (pivora::StreamPacket::isValid(frame)) {
      d->parseStream(frame, true);
      checkBounds(*d);
      if (d->StanceComplete == cData::kMaxSteps) d->init();
      i += pivora::StreamPacket::kSize;
    } else {
      ++i;
    }
  }
  // Unchecked: every 52-byte window, and a short tail.
  for (std::size_t i = 0; i + pivora::StreamPacket::kSize <= size; i += pivora::StreamPacket::kSize) {
    d->parseStream(bytes.subspan(i, pivora::StreamPacket::kSize), (i & 1) != 0);
    checkBounds(*d);
  }
  d->parseStream(bytes.subspan(0, size % pivora::StreamPacket::kSize), false);

  d->parseMeasure(std::string_view(reinterpret_cast<const char*>(data), size));
  d->zeroCorrections();
  d->logsymmetry();
  d->initincludelist();
  d->CalcStepStats();
  checkBounds(*d);
  pivora::Globals::LiveData = nullptr;
  return 0;
}
