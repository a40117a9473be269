#include "support/devicedoubles.h"

namespace pivora::testsupport {

void RecordingControlPanel::setMasterLink(std::int64_t status, const std::string& text) {
  master = status;
  log.push_back("master " + std::to_string(status) + " " + text);
}

void RecordingControlPanel::setSensorLink(std::int64_t status, const std::string& text) {
  sensor = status;
  log.push_back("sensor " + std::to_string(status) + " " + text);
}

void RecordingControlPanel::setDataLink(std::int64_t status, const std::string& text) {
  data = status;
  log.push_back("data " + std::to_string(status) + " " + text);
}

void RecordingControlPanel::StartStreaming() { log.push_back("StartStreaming"); }

void RecordingControlPanel::SendCommand(std::int64_t command) {
  log.push_back("SendCommand " + std::to_string(command));
}

std::vector<std::string> RecordingControlPanel::only(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& e : log)
    if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
  return out;
}

}  // namespace pivora::testsupport
