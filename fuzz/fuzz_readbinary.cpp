// Feeds arbitrary bytes to the binary trial file dispatcher (every version).
// A read must never crash, leak or overrun; a trial it accepts must fit the
// trial's arrays, and must save as version 5 and read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/uiservices.h"
#include "platform/files.h"
#include "trial/cdata.h"
#include "trial/trialservices.h"

namespace {

std::filesystem::path scratch(const char* name) {
  std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                     : std::filesystem::temp_directory_path();
  return folder / ("pivora_fuzz_" + std::to_string(::getpid()) + "_" + name);
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pivora;
  static const bool quiet = [] {
    TrialServices::setAlertHook([](std::int64_t, const std::string&) {});
    return true;
  }();
  (void)quiet;
  static const std::filesystem::path input = scratch("in.PVB");
  static const std::filesystem::path output = scratch("out.PVB");

  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!platform::writeFileAtomically(input, bytes)) return 0;
  cData d;
  if (d.readBinary(input)) {
    check(d.StanceComplete >= 0 && d.StanceComplete <= 6);
    check(d.lastindex >= 0 && d.lastindex <= 300);
    for (std::int64_t k = 1; k <= d.StanceComplete; ++k) {
      check(d.STANCEindex[k] >= 0 && d.SWINGindex[k] >= 0 && d.STANCEindex[k] + d.SWINGindex[k] <= 300);
    }
    check(d.SaveBinary5(output));
    cData back;
    check(back.readBinary(output));
    check(back.StanceComplete == d.StanceComplete && back.notes == d.notes);
  }
  return 0;
}
