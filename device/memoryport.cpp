/*
 * Implements the in-memory port. Bytes the far end delivers collect in `arrived_` while the port
 * is open. `poll` moves them into the receive buffer, where `read`, `readAll`, `discard` and
 * `flush` consume them. Written bytes are kept in `written_` and passed to `onWrite`. `open` first
 * ends any earlier session, then fails on an injected code or an unknown name. Only after that
 * does it clear both buffers and fire `onOpen`.
 */
#include "device/memoryport.h"

#include <algorithm>

namespace pivora {

// The port's own name is registered, so `exists` and `open` succeed for it without `addPortName`.
MemoryPort::MemoryPort(std::string name) : current_(name) { names_.insert(std::move(name)); }

void MemoryPort::deliver(std::string_view bytes) {
  if (open_) arrived_.append(bytes);
}

// Unlike `close`, this fires no `onClose`. Bytes already polled into `buffer_` stay readable.
void MemoryPort::disconnect() {
  if (!open_) return;
  open_ = false;
  arrived_.clear();
  lastError_ = PortError::invalidDevice;
}

bool MemoryPort::exists(const std::string& name) { return names_.count(name) > 0; }

bool MemoryPort::open(const std::string& name, const SerialSettings& settings) {
  // Closing first fires `onClose` for a session that is still open, so the far end sees every
  // reopen as a close followed by an open.
  close();
  current_ = name;
  settings_ = settings;
  // An injected failure wins over the name check, even for a name that exists. `openCount_` counts
  // only successful opens.
  if (openFailure_ != 0) {
    lastError_ = openFailure_;
    return false;
  }
  if (!exists(name)) {
    lastError_ = PortError::notFound;
    return false;
  }
  open_ = true;
  ++openCount_;
  lastError_ = PortError::none;
  buffer_.clear();
  arrived_.clear();
  // Room for a stream's looks, so that they do not grow the buffers.
  buffer_.reserve(kReservedBytes);
  arrived_.reserve(kReservedBytes);
  if (onOpen) onOpen();
  return true;
}

void MemoryPort::close() {
  if (!open_) return;
  open_ = false;
  buffer_.clear();
  arrived_.clear();
  if (onClose) onClose();
}

void MemoryPort::write(std::string_view bytes) {
  if (!open_) return;
  written_.append(bytes);
  if (onWrite) onWrite(bytes);
}

void MemoryPort::poll() {
  buffer_ += arrived_;
  arrived_.clear();
}

// The count is clamped to what is buffered: asking for 10 bytes with 4 buffered returns those 4
// and empties the buffer.
std::string MemoryPort::read(std::size_t n) {
  n = std::min(n, buffer_.size());
  std::string out = buffer_.substr(0, n);
  buffer_.erase(0, n);
  return out;
}

std::string MemoryPort::readAll() {
  std::string out;
  out.swap(buffer_);
  return out;
}

void MemoryPort::flush() {
  buffer_.clear();
  arrived_.clear();
}

void MemoryPort::reset() {
  flush();
  lastError_ = PortError::none;
}

}  // namespace pivora
