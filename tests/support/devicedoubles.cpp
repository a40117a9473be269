/*
 * Each link setter stores its status for the matching getter and appends one log entry of the form
 * "<link> <status> <text>". StartStreaming, SendCommand and EraseDirectory log themselves and
 * then, only when a link is set, send their command and wait until the port has sent it.
 * SendCommand and EraseDirectory flush the port before sending.
 */
#include "support/devicedoubles.h"

#include "device/com.h"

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

// As the panel does: "G" leaves at once, the frames are the poller's.
void RecordingControlPanel::StartStreaming() {
  log.push_back("StartStreaming");
  if (link) {
    link->SendMessage("G");
    link->port().waitForSent();
  }
}

void RecordingControlPanel::SendCommand(std::int64_t command) {
  log.push_back("SendCommand " + std::to_string(command));
  if (link) {
    link->port().flush();
    // Command 0 sends "O" and any other value sends "T", so 1 and -5 both send "T".
    link->SendMessage(command == 0 ? "O" : "T");
    link->port().waitForSent();
  }
}

void RecordingControlPanel::EraseDirectory() {
  log.push_back("EraseDirectory");
  if (link) {
    link->port().flush();
    link->SendMessage("W4F 0");
    link->port().waitForSent();
  }
}

// Compares only the first prefix.size() characters of each entry and keeps log order; an entry
// shorter than the prefix never matches, and an empty prefix returns the whole log.
std::vector<std::string> RecordingControlPanel::only(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& e : log)
    if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
  return out;
}

}  // namespace pivora::testsupport
