#pragma once
// Small building blocks of the trial file formats: a little-endian byte
// reader that refuses to run past its data, the matching writer, a line
// reader that takes CR LF, LF or CR, tab-separated fields, and locale-free
// number text.  Whole files are read and saved through platform/files.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pivora::fileio {

// ---------------------------------------------------------------------------
// Binary

// Reads little-endian fields from a block of bytes.  Every read checks that
// the field lies wholly inside the data; a failed read leaves the offset and
// the target unchanged.
class ByteReader {
 public:
  explicit ByteReader(std::string_view data, std::size_t offset = 0) : data_(data), pos_(offset) {}

  bool u8(std::uint8_t& value);
  bool f4(float& value);
  bool f8(double& value);
  // One length byte, then that many bytes.
  bool pstring(std::string& value);
  // Bytes up to the next 0x00, which is consumed; false when no 0x00 follows.
  bool cstring(std::string& value);

  std::size_t offset() const { return pos_; }
  std::size_t remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }

 private:
  std::string_view data_;
  std::size_t pos_;
};

// Appends little-endian fields to a byte string.
class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : out_(out) {}

  void u8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void f4(float value);
  void f8(double value);
  // The text cut to at most 255 bytes at a UTF-8 character boundary, after
  // its length byte.
  void pstring(std::string_view value);
  // The text up to its first 0x00 byte, then one 0x00.
  void cstring(std::string_view value);

 private:
  std::string& out_;
};

// The longest prefix of text of at most maxBytes bytes that does not end in
// the middle of a UTF-8 sequence.
std::string_view cutUtf8(std::string_view text, std::size_t maxBytes);

// ---------------------------------------------------------------------------
// Text

// Splits text into lines ended by CR LF, LF or CR.  A last line without a
// line end is still a line; nothing follows the last line end.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  // The next line without its line end; false at the end of the text.
  bool next(std::string_view& line);
  bool atEnd() const { return pos_ >= text_.size(); }
  // Whether the line last returned had a line end: a last line without one
  // may have been cut short.
  bool lastEnded() const { return ended_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

// Field n (from 1) of a tab-separated line; empty beyond the end of the line.
std::string_view field(std::string_view line, std::size_t n);

// Calls fn(index, text) for every tab-separated field, index from 1.
template <typename Fn>
void forEachField(std::string_view line, Fn&& fn) {
  std::size_t index = 1;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fn(index, line.substr(start));
      return;
    }
    fn(index, line.substr(start, tab - start));
    start = tab + 1;
    ++index;
  }
}

// The decimal number at the start of a text, "." as the decimal point:
// leading blanks, an optional sign, digits with an optional fraction and
// exponent.  "nan" and "inf" (any letter case, "infinity" too, either sign)
// read as a NaN and an infinity.  Other empty or non-numeric text reads as 0.
// Returns false only for a number too large or too small for a double.
bool parseNumber(std::string_view text, double& value);

// ---------------------------------------------------------------------------
// Number text, independent of the locale

// The value with exactly `decimals` decimals, the last one rounded half away
// from zero; "+" before non-negative values when withSign.  Never a negative
// zero; a value that is not finite is written as 0.
void appendFixed(std::string& out, double value, int decimals, bool withSign = false);
std::string fixed(double value, int decimals, bool withSign = false);

// Whole number in plain digits, "-" before negative values.
void appendInt(std::string& out, std::int64_t value);

// The shortest text that reads back as the same double, except that whole
// numbers below 1e15 are written in plain digits; whole numbers without ".0",
// never a negative zero.  A value that is not finite is written as 0.
void appendShortest(std::string& out, double value);

// Writes "nan", "inf" or "-inf" ("+inf" when withSign) for a value that is not
// finite and returns true; writes nothing for a finite value.
bool appendNonFinite(std::string& out, double value, bool withSign = false);

// A free-text field made safe for one line of a tab-separated text: TAB, CR,
// LF and byte 31 become a blank; for the copy stored on the sensor, whose
// transfer is framed by parentheses, "(" becomes "[" and ")" becomes "]".
std::string lineSafe(std::string_view text, bool forDevice = false);
// One of the four prosthesis detail strings (FLAGstring, FOOTstring,
// KNEEstring, SUSPENSIONstring) made safe the same way, except that byte 31
// stays: the program builds these strings with byte 31 between their fields.
std::string detailLineSafe(std::string_view text, bool forDevice = false);

}  // namespace pivora::fileio
