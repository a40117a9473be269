#pragma once
// Save to OPIE from a trial window: the export pictures' writer and the
// trial window's command.
#include <QImage>
#include <filesystem>
#include <functional>
#include <string>

#include "app/graphics.h"
#include "report/trialgraphdrawers.h"

namespace pivora {

class cWin;

// A white w x h picture, 32 bits, drawn by `draw`.
QImage drawnPicture(int w, int h, const std::function<void(Graphics&)>& draw);

// The picture as the bytes of a JPEG file, with the encoder's defaults.
bool encodeJpegPicture(int w, int h, const std::function<void(Graphics&)>& draw, std::string& bytes);

// Writes the picture as a JPEG file into a temporary file beside `path`,
// then renames it over `path`; false (and the old file untouched) when any
// step fails.
bool writeJpegPicture(int w, int h, const std::function<void(Graphics&)>& draw,
                      const std::filesystem::path& path);

// The graphs of a trial window, drawn from its trial with the display
// settings in force.
report::TrialGraphDrawers graphDrawersOf(cWin& window);

// "Save to OPIE..." of one trial window: its trial and its graphs.
void saveTrialWindowToOpie(cWin& window);

}  // namespace pivora
