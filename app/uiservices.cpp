/*
 * Holds one process-wide pointer to the installed services; ui() falls back to a static null
 * instance while it is null, and each scope puts back the pointer it replaced.
 */
#include "app/uiservices.h"

namespace pivora {

namespace {
NullUiServices& nullServices() {
  static NullUiServices instance;
  return instance;
}
UiServices* current = nullptr;
}  // namespace

UiServices& ui() { return current ? *current : nullServices(); }

void setUiServices(UiServices* services) { current = services; }

ScopedUiServices::ScopedUiServices(UiServices& services) : previous_(current) { current = &services; }

ScopedUiServices::~ScopedUiServices() { current = previous_; }

}  // namespace pivora
