#pragma once
// Fetching a trial stored on the sensor into a new trial window: the menu
// command "Retrieve Trial from Tolvek..." (App::RetrieveDataFromSP).
namespace pivora {

class cWin;

// Pauses acquisition, lets the user pick a stored trial and fetches it into a
// new window titled with its stored name.  Returns the window, or none (no
// trial chosen, a sensor without storage, or a failed transfer: the window
// made for it is gone again and the failure has been reported).
cWin* retrieveTrialFromSensor();

}  // namespace pivora
