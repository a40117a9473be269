#pragma once
// The program's three file types: text trial files ("Text/Pivora", ".XLS"),
// preference files ("pivora/prefs", ".PVP") and binary trial files
// ("Binary/Pivora", ".PVB").  A file's type name is the name of the type whose
// extension ends its name; the program compares it with "Binary/Pivora" and
// "Text/Pivora" to decide how to open a file.
#include <string>
#include <string_view>
#include <vector>

#include "app/uiservices.h"

namespace pivora::PivoraFiles {

struct FileType {
  std::string name;         // "Binary/Pivora"
  std::string extension;    // ".PVB", with the point
  std::string typeCode;     // "PVRB"
  std::string creatorCode;  // "QRNL"
  std::string mimeType;     // empty
  bool imported = false;
  std::string conformsTo;   // "public.binary"
  std::string identifier;   // "public.quarnell.pivora.binary"

  // The filter a file dialog offers for this type.
  FileFilter filter() const;
};

// Creates the three types once, early in start-up; later calls change nothing.
void Initialize();

// Each type, the same object on every call; nullptr before Initialize.
const FileType* textdatafile();
const FileType* prefsfile();
const FileType* binarydatafile();
// The three types in the order text, preferences, binary (empty before Initialize).
const std::vector<const FileType*>& pAllFileTypes();

// The type name of a file (a path or a name): the name of the type whose
// extension ends it, letter case ignored; empty when none does.  Works
// before Initialize as well.
std::string typeNameOf(std::string_view fileName);

// Type names compared as the program always did: without regard to letter case.
bool isBinaryTrialFile(std::string_view fileName);
bool isTextTrialFile(std::string_view fileName);

// Where the save dialog of new work opens (a trial never saved, an export, a
// continuous recording): the folder of the last trial file, or the documents
// folder before the user chose any.
std::string folderForNewFile();

}  // namespace pivora::PivoraFiles
