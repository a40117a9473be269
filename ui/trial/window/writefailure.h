#pragma once
// A trial write that fails is told once: a writer that refuses a damaged
// trial shows its own alert, and only a failure it did not tell (the file
// could not be written) gets the caller's text.
#include <functional>
#include <string>

namespace pivora {

// Runs `write`; when it returns false and showed no alert of its own, shows
// alert type 1 with `failureText`.  Returns what `write` returned.
bool writeTellingFailureOnce(const std::function<bool()>& write, const std::string& failureText);

}  // namespace pivora
