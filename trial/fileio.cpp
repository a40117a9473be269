#include "trial/fileio.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace pivora::fileio {

namespace {

template <typename T>
T fromLittleEndian(const char* bytes) {
  std::array<unsigned char, sizeof(T)> raw;
  std::memcpy(raw.data(), bytes, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(raw[i], raw[sizeof(T) - 1 - i]);
  }
  T value;
  std::memcpy(&value, raw.data(), sizeof(T));
  return value;
}

template <typename T>
void appendLittleEndian(std::string& out, T value) {
  std::array<char, sizeof(T)> raw;
  std::memcpy(raw.data(), &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(raw[i], raw[sizeof(T) - 1 - i]);
  }
  out.append(raw.data(), raw.size());
}

}  // namespace

// ---------------------------------------------------------------------------
// Binary

bool ByteReader::u8(std::uint8_t& value) {
  if (remaining() < 1) return false;
  value = static_cast<std::uint8_t>(data_[pos_]);
  pos_ += 1;
  return true;
}

bool ByteReader::f4(float& value) {
  if (remaining() < 4) return false;
  value = fromLittleEndian<float>(data_.data() + pos_);
  pos_ += 4;
  return true;
}

bool ByteReader::f8(double& value) {
  if (remaining() < 8) return false;
  value = fromLittleEndian<double>(data_.data() + pos_);
  pos_ += 8;
  return true;
}

bool ByteReader::pstring(std::string& value) {
  if (remaining() < 1) return false;
  std::size_t length = static_cast<unsigned char>(data_[pos_]);
  if (remaining() - 1 < length) return false;
  value.assign(data_.data() + pos_ + 1, length);
  pos_ += 1 + length;
  return true;
}

bool ByteReader::cstring(std::string& value) {
  if (remaining() < 1) return false;
  std::size_t end = data_.find('\0', pos_);
  if (end == std::string_view::npos) return false;
  value.assign(data_.data() + pos_, end - pos_);
  pos_ = end + 1;
  return true;
}

void ByteWriter::f4(float value) { appendLittleEndian(out_, value); }
void ByteWriter::f8(double value) { appendLittleEndian(out_, value); }

void ByteWriter::pstring(std::string_view value) {
  std::string_view cut = cutUtf8(value, 255);
  u8(static_cast<std::uint8_t>(cut.size()));
  out_.append(cut);
}

void ByteWriter::cstring(std::string_view value) {
  std::size_t end = value.find('\0');
  if (end != std::string_view::npos) value = value.substr(0, end);
  out_.append(value);
  out_.push_back('\0');
}

std::string_view cutUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t cut = maxBytes;
  // Back off over continuation bytes (10xxxxxx) so the cut falls before the
  // first byte of a character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

// ---------------------------------------------------------------------------
// Text

bool LineReader::next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t start = pos_;
  std::size_t end = start;
  // One comparison per byte: the two line ends are the only bytes that can
  // stop a line, and both lie at or below CR.
  while (end < text_.size()) {
    const auto c = static_cast<unsigned char>(text_[end]);
    if (c <= '\r' && (c == '\r' || c == '\n')) break;
    ++end;
  }
  line = text_.substr(start, end - start);
  ended_ = end < text_.size();
  if (end < text_.size()) {
    if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') {
      end += 2;
    } else {
      end += 1;
    }
  }
  pos_ = end;
  return true;
}

std::string_view field(std::string_view line, std::size_t n) {
  if (n == 0) return {};
  std::size_t start = 0;
  for (std::size_t i = 1; i < n; ++i) {
    std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) return {};
    start = tab + 1;
  }
  std::size_t tab = line.find('\t', start);
  return line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
}

namespace {

// Nearly every number in a trial file is a few digits with a fraction
// ("+12.3"), and a text trial file holds thousands of them.  Such a number is
// its digits as a whole number divided by a power of ten; with at most 15
// digits both are exact doubles, so the one correctly rounded division gives
// the very double from_chars gives.  False, with nothing read, for anything
// else (more digits, an exponent): from_chars reads those.
bool plainDecimal(std::string_view text, double& value) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr int kMaxDigits = 15;
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (++count > kMaxDigits) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == 'e' || c == 'E') {
      return false;
    } else {
      break;
    }
  }
  if (count == 0) return false;
  value = static_cast<double>(digits) / kPowersOfTen[decimals];
  return true;
}

}  // namespace

bool parseNumber(std::string_view text, double& value) {
  value = 0;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Only digits or a point may start a number: this keeps out the
  // hexadecimal forms that from_chars would otherwise accept.
  auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (!isDigit(i) && !(i < text.size() && text[i] == '.' && isDigit(i + 1))) {
    // A NaN or an infinity is read as such, so that a count holding one is
    // refused instead of taken as 0; the caller decides where it may stand.
    auto startsWithWord = [&](std::string_view word) {
      if (text.size() - i < word.size()) return false;
      for (std::size_t k = 0; k < word.size(); ++k) {
        char c = text[i + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[k]) return false;
      }
      return true;
    };
    if (startsWithWord("nan")) {
      value = std::numeric_limits<double>::quiet_NaN();
    } else if (startsWithWord("inf")) {
      value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return true;
  }
  double parsed = 0;
  if (!plainDecimal(text.substr(i), parsed)) {
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), parsed,
                                     std::chars_format::general);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) return false;
    if (ec != std::errc()) return true;
  }
  value = negative ? -parsed : parsed;
  if (value == 0) value = 0;  // no negative zero
  return true;
}

namespace {

// Adds one unit in the last place of a string of digits and at most one ".";
// returns false when the carry runs off the front (the caller then prepends
// a "1").
bool incrementDecimal(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] < '9') {
      ++digits[i];
      return true;
    }
    digits[i] = '0';
  }
  return false;
}

}  // namespace

void appendFixed(std::string& out, double value, int decimals, bool withSign) {
  if (!std::isfinite(value)) value = 0;
  if (decimals < 0) decimals = 0;
  double magnitude = std::fabs(value);
  // Room for the 309 integer digits of the largest double and the decimals.
  std::array<char, 512> buf;
  std::string digits;
  auto probe = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed,
                             decimals + 3);
  std::string_view shown(buf.data(), static_cast<std::size_t>(probe.ptr - buf.data()));
  bool tieCandidate = probe.ec == std::errc() && shown.size() >= 3 && shown.substr(shown.size() - 3) == "500";
  bool roundUp = false;
  if (tieCandidate) {
    // to_chars breaks exact ties toward an even digit; ties must go away
    // from zero.  With enough digits the expansion of a double is exact, so
    // a true tie shows as "5" followed by zeros only.
    auto exact = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed,
                               decimals + 90);
    std::string_view all(buf.data(), static_cast<std::size_t>(exact.ptr - buf.data()));
    std::size_t point = all.find('.');
    std::string_view rest = all.substr(point + 1 + static_cast<std::size_t>(decimals));
    if (exact.ec == std::errc() && rest.find_first_not_of('0', 1) == std::string_view::npos && rest[0] == '5') {
      digits.assign(all.substr(0, decimals > 0 ? point + 1 + static_cast<std::size_t>(decimals) : point));
      roundUp = true;
    }
  }
  if (!roundUp) {
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed, decimals);
    digits.assign(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  } else if (!incrementDecimal(digits)) {
    digits.insert(digits.begin(), '1');
  }
  bool isZero = digits.find_first_not_of("0.") == std::string::npos;
  if (value < 0 && !isZero) {
    out.push_back('-');
  } else if (withSign) {
    out.push_back('+');
  }
  out += digits;
}

std::string fixed(double value, int decimals, bool withSign) {
  std::string out;
  appendFixed(out, value, decimals, withSign);
  return out;
}

void appendInt(std::string& out, std::int64_t value) {
  std::array<char, 24> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out.append(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
}

void appendShortest(std::string& out, double value) {
  if (!std::isfinite(value) || value == 0) value = 0;
  std::array<char, 32> buf;
  // A spreadsheet reads "3.849e+09" as a rounded number and a reader that
  // stops at the "e" reads 3.849: whole numbers that fit plain digits get
  // them, even where the exponent form is shorter.
  const bool plainWhole = std::fabs(value) < 1e15 && std::trunc(value) == value;
  auto r = plainWhole ? std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed)
                      : std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out.append(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
}

bool appendNonFinite(std::string& out, double value, bool withSign) {
  if (std::isnan(value)) {
    out += "nan";
  } else if (std::isinf(value)) {
    out += value < 0 ? "-inf" : (withSign ? "+inf" : "inf");
  } else {
    return false;
  }
  return true;
}

namespace {
std::string blankControls(std::string_view text, bool forDevice, bool keepUnitSeparator) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\t' || c == '\r' || c == '\n' || (c == '\x1f' && !keepUnitSeparator)) {
      c = ' ';
    } else if (forDevice && c == '(') {
      c = '[';
    } else if (forDevice && c == ')') {
      c = ']';
    }
  }
  return out;
}
}  // namespace

std::string lineSafe(std::string_view text, bool forDevice) { return blankControls(text, forDevice, false); }

std::string detailLineSafe(std::string_view text, bool forDevice) { return blankControls(text, forDevice, true); }

}  // namespace pivora::fileio
