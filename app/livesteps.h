#pragma once
// Restarting step recording from the live side, with or without a live
// window: the steps recorded so far are dropped and segmentation starts
// again.  The live window's initSteps and the two measurement dialogs use it.
namespace pivora::Globals {

// Disables the control panel's Analyze and Process buttons and Save Record,
// sets the live data's step count to 0 and restarts its step detection.  The
// data mode and the control panel's step display are left to the caller.
void restartLiveSteps();

// The live window's initSteps when a live window exists, else
// restartLiveSteps.
void initLiveSteps();

}  // namespace pivora::Globals
