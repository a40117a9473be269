// Text the program takes from outside: preference lines, the launch command
// line of the practice-management program, and numbers formatted by pattern.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/helpers.h"
#include "app/launchline.h"
#include "app/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Preference lines: whatever they hold, what the record writes reads back
  // to the same file text.
  pivora::cPrefs prefs;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    prefs.parseline(std::string(text.substr(start, end - start)));
    start = end + 1;
  }
  prefs.checkprefsinited();
  const std::string written = prefs.fileText();
  pivora::cPrefs again;
  std::size_t pos = 0;
  while (pos < written.size()) {
    const auto end = written.find("\r\n", pos);
    again.parseline(written.substr(pos, end - pos));
    pos = end + 2;
  }
  if (again.fileText() != written) std::abort();
  if (prefs.sampleRateCode() < 0 || prefs.sampleRateCode() > 7) std::abort();

  // The launch line never yields a value that is not a number.
  const pivora::LaunchFields fields = pivora::parseLaunchLine(text);
  if (!std::isfinite(fields.bodywt) || !std::isfinite(fields.sensorHt)) std::abort();

  // A number from the first eight bytes, the rest as the pattern.
  if (size >= 8) {
    double x;
    std::memcpy(&x, data, sizeof x);
    const std::string_view pattern = text.substr(8, 40);
    const std::string formatted = pivora::Globals::USformat(x, pattern);
    // A comma may only come from the pattern's own text, never from the locale.
    if (std::isfinite(x) && pattern.find(',') == std::string_view::npos &&
        formatted.find(',') != std::string::npos)
      std::abort();
  }
  return 0;
}
