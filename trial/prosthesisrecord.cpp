/*
 * Converts between the prosthesis form and the four detail strings. encode cleans the notes with
 * lineSafe and joins each group's three values with byte 31. decode splits them back with field
 * and the Globals integer reader. of and store copy the four strings out of and into a cData
 * unchanged.
 */
#include "trial/prosthesisrecord.h"

#include "app/helpers.h"
#include "trial/cdata.h"
#include "trial/fileio.h"

namespace pivora::prosthesisrecord {

namespace {

std::string join3(const std::string& a, const std::string& b, const std::string& c) {
  return a + kSeparator + b + kSeparator + c;
}

// Sums Globals::bitaddend over bits 0 to 3 only, so bits of the form's value above bit 3 never
// reach the record.
std::int64_t bitsOf(std::int64_t bits) {
  std::int64_t out = 0;
  for (int n = 0; n < 4; ++n) out += Globals::bitaddend(bit(bits, n), n);
  return out;
}

}  // namespace

// Walks n - 1 separators from the start; an n of 0 or below runs no loop and returns the text up
// to the first separator, as field 1 does.
std::string field(const std::string& text, int n) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const std::size_t next = text.find(kSeparator, start);
    if (next == std::string::npos) return {};
    start = next + 1;
  }
  const std::size_t end = text.find(kSeparator, start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool bit(std::int64_t bits, int n) { return Globals::bittest(static_cast<std::uint64_t>(bits), n); }

ProsthesisRecord encode(const ProsthesisForm& form) {
  if (!form.include) return {"x", "", "", ""};
  const auto num = [](std::int64_t v) { return std::to_string(v); };
  return {"i", join3(num(form.foot), num(bitsOf(form.footBits)), fileio::lineSafe(form.footNote)),
          join3(num(form.knee), num(bitsOf(form.kneeBits)), fileio::lineSafe(form.kneeNote)),
          join3(num(form.suspension), fileio::lineSafe(form.suspensionNote), num(form.function))};
}

bool decode(const ProsthesisRecord& record, ProsthesisForm& form) {
  form.include = Globals::sameText(record.FLAGstring, "i");
  if (!form.include) return false;
  // The bit set is read unsigned: a huge or negative text still tests bits 0 to 3.
  const auto bits = [](const std::string& text) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(Globals::intval(text)) & 15u);
  };
  form.foot = Globals::intval(field(record.FOOTstring, 1));
  form.footBits = bits(field(record.FOOTstring, 2));
  form.footNote = field(record.FOOTstring, 3);
  form.knee = Globals::intval(field(record.KNEEstring, 1));
  form.kneeBits = bits(field(record.KNEEstring, 2));
  form.kneeNote = field(record.KNEEstring, 3);
  form.suspension = Globals::intval(field(record.SUSPENSIONstring, 1));
  // The suspension group runs code, note, then function, matching the order encode writes.
  form.suspensionNote = field(record.SUSPENSIONstring, 2);
  form.function = Globals::intval(field(record.SUSPENSIONstring, 3));
  return true;
}

// Aggregate initialization, so the strings must follow ProsthesisRecord's member order.
ProsthesisRecord of(const cData& d) { return {d.FLAGstring, d.FOOTstring, d.KNEEstring, d.SUSPENSIONstring}; }

void store(const ProsthesisRecord& record, cData& d) {
  d.FLAGstring = record.FLAGstring;
  d.FOOTstring = record.FOOTstring;
  d.KNEEstring = record.KNEEstring;
  d.SUSPENSIONstring = record.SUSPENSIONstring;
}

}  // namespace pivora::prosthesisrecord
