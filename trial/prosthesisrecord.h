#pragma once
// The prosthesis detail record: the four strings a trial carries
// (FLAGstring, FOOTstring, KNEEstring, SUSPENSIONstring) and the form both the
// setup window and the trial window's Setup page show them in.  Fields are
// separated by byte 31; codes are popup rows, bits the ticked feature boxes.
#include <cstdint>
#include <string>

namespace pivora {

class cData;

// The form's state: popup rows, feature bits (bit 0 to 3, see the boxes in
// the windows) and the three notes.
struct ProsthesisForm {
  bool include = false;
  std::int64_t foot = 0;
  std::int64_t footBits = 0;
  std::string footNote;
  std::int64_t knee = 0;
  std::int64_t kneeBits = 0;
  std::string kneeNote;
  std::int64_t suspension = 0;
  std::string suspensionNote;
  std::int64_t function = 0;
  friend bool operator==(const ProsthesisForm&, const ProsthesisForm&) = default;
};

struct ProsthesisRecord {
  std::string FLAGstring;
  std::string FOOTstring;
  std::string KNEEstring;
  std::string SUSPENSIONstring;
  friend bool operator==(const ProsthesisRecord&, const ProsthesisRecord&) = default;
};

namespace prosthesisrecord {

constexpr char kSeparator = '\x1f';

// The record of a form.  A form without include gives "x" and three empty
// strings.  Notes lose TAB, CR, LF and byte 31 (each becomes a blank), so a
// note can never add a field.
ProsthesisRecord encode(const ProsthesisForm& form);

// Reads a record into a form.  Returns whether the details are included
// ("i" in either case).  When they are not, only form.include changes: the
// rest keeps what the form showed.  Missing fields read as empty or 0.
bool decode(const ProsthesisRecord& record, ProsthesisForm& form);

// Field n (from 1) of a string; empty beyond the last separator.
std::string field(const std::string& text, int n);

// Whether bit n (0 to 3) of a bit field is set.
bool bit(std::int64_t bits, int n);

ProsthesisRecord of(const cData& d);
void store(const ProsthesisRecord& record, cData& d);

}  // namespace prosthesisrecord
}  // namespace pivora
