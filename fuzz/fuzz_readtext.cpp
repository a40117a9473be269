// Feeds arbitrary text to the text trial file dispatcher (versions 1 to 4 and
// the device copy).  A read must never crash, leak or overrun; a trial it
// accepts must fit the trial's arrays, and must export as version 4 and as
// the device copy and read back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/uiservices.h"
#include "platform/files.h"
#include "trial/cdata.h"
#include "trial/trialservices.h"

namespace {

std::filesystem::path scratchFolder() {
  std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                     : std::filesystem::temp_directory_path();
  folder /= "pivora_fuzz_text_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  return folder;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pivora;
  static const std::filesystem::path folder = [] {
    TrialServices::setAlertHook([](std::int64_t, const std::string&) {});
    std::filesystem::path f = scratchFolder();
    ::setenv("PIVORA_PREFERENCES", f.c_str(), 1);  // where the device copy goes
    return f;
  }();
  static const std::filesystem::path input = folder / "in.XLS";
  static const std::filesystem::path output = folder / "out.XLS";

  std::string text(reinterpret_cast<const char*>(data), size);
  if (!platform::writeFileAtomically(input, text)) return 0;
  cData d;
  if (d.readtext(input)) {
    check(d.StanceComplete >= 0 && d.StanceComplete <= 6);
    check(d.lastindex >= 0 && d.lastindex <= 300);
    for (std::int64_t k = 1; k <= d.StanceComplete; ++k) {
      check(d.STANCEindex[k] >= 0 && d.SWINGindex[k] >= 0 && d.STANCEindex[k] + d.SWINGindex[k] <= 300);
      d.dataIndex[k][0] = d.STANCEindex[k];
      d.dataIndex[k][1] = d.SWINGindex[k];
    }
    check(d.SaveText4(output));
    cData back;
    check(back.readtext(output));
    check(back.StanceComplete == d.StanceComplete && back.lastindex <= 300);
    std::string copy = d.CreateDataString();
    check(!copy.empty());
    cData fromDevice;
    check(fromDevice.readtext(folder / "pivoraxfer.tmp"));
  }
  return 0;
}
