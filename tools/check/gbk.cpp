/*
 * Converts text between GBK and UTF-8 from two arrays filled once from a serialized table, and
 * builds that table by asking iconv about each code. The constructor turns the decoding part into
 * its own inverse for encoding, then lays the listed exceptions over it; to_utf8 and from_utf8
 * then only look things up. gbk_table_from_iconv relies on the same class: it loads a table
 * without exceptions, compares what that encodes with what iconv does, and appends the
 * differences. Writer and reader must therefore agree on the byte layout and on which code wins.
 */
#include "gbk.hpp"

#include <stdexcept>

#include "text.hpp"

#ifndef __EMSCRIPTEN__
#include <iconv.h>

#include <cerrno>
#endif

namespace check {

namespace {

// Lead bytes 0x81 to 0xFE make 126 rows and trail bytes 0x40 to 0xFE make 191 columns, so a pair's
// index is (lead - 0x81) * 191 + (trail - 0x40).
const std::size_t leads = 126, trails = 191;

// Both s[at] and s[at + 1] must exist. The casts keep bytes from 0x80 up from being sign-extended
// where char is signed.
unsigned get16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | unsigned{static_cast<unsigned char>(s[at + 1])} << 8;
}

void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}

// 0x4E2D, for example, takes the three-byte branch and gives E4 B8 AD.
void put_utf8(std::string& out, unsigned c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// The character of the valid UTF-8 sequence of `n` bytes at s[i].
unsigned utf8_code(const std::string& s, std::size_t i, std::size_t n) {
  // The mask strips the length bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  unsigned code = static_cast<unsigned char>(s[i]) & (0x7fu >> n);
  for (std::size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3fu);
  return code;
}

}  // namespace

GbkTable::GbkTable(const std::string& table) : decode_(leads * trails), encode_(0x10000) {
  const std::size_t fixed = leads * trails * 2 + 4 + 4;
  // Checked before the first get16, which does no bounds checking of its own.
  if (table.size() < fixed) throw std::runtime_error("not a GBK table: too short");
  for (std::size_t k = 0; k < leads * trails; ++k) decode_[k] = static_cast<unsigned short>(get16(table, 2 * k));
  single_80_ = static_cast<unsigned short>(get16(table, leads * trails * 2));
  single_ff_ = static_cast<unsigned short>(get16(table, leads * trails * 2 + 2));
  for (unsigned c = 0; c < 0x80; ++c) encode_[c] = static_cast<unsigned short>(c);
  // Several codes may decode to one character. Walking down from the end writes the lowest code
  // last, so that one stays.
  for (std::size_t k = decode_.size(); k-- > 0;) {  // the first code wins
    // Index 200, for example, is row 1, column 9, which gives the code 0x8249.
    if (decode_[k] != 0) encode_[decode_[k]] = static_cast<unsigned short>((k / trails + 0x81) << 8 | (k % trails + 0x40));
  }
  // Written after the pairs, so a character that a single byte also decodes to is encoded as that
  // byte; 0x80 wins over 0xFF.
  if (single_ff_ != 0) encode_[single_ff_] = 0xff;
  if (single_80_ != 0) encode_[single_80_] = 0x80;
  std::size_t at = leads * trails * 2 + 4;
  const std::size_t count = get16(table, at) | std::size_t{get16(table, at + 2)} << 16;
  at += 4;
  // The size must match exactly, which also keeps the loop below inside the string.
  if (table.size() != at + 4 * count) throw std::runtime_error("not a GBK table: its size is wrong");
  // The exceptions come last because they override the derived codes; a code of 0 makes the
  // character one that cannot be encoded.
  for (std::size_t k = 0; k < count; ++k, at += 4) encode_[get16(table, at)] = static_cast<unsigned short>(get16(table, at + 2));
}

std::string GbkTable::to_utf8(const std::string& gbk) const {
  std::string out;
  // Two GBK bytes usually become three in UTF-8.
  out.reserve(gbk.size() * 3 / 2);
  for (std::size_t i = 0; i < gbk.size();) {
    const auto c = static_cast<unsigned char>(gbk[i]);
    if (c < 0x80) {
      out += gbk[i++];
      continue;
    }
    unsigned code = 0;
    std::size_t n = 1;
    if (c == 0x80) code = single_80_;
    else if (c == 0xff) code = single_ff_;
    else if (i + 1 < gbk.size()) {
      const auto d = static_cast<unsigned char>(gbk[i + 1]);
      // n becomes 2 only when the trail byte is in range; otherwise code stays 0 and the lead byte
      // is treated alone.
      if (d >= 0x40 && d != 0xff) code = decode_[(c - 0x81u) * trails + (d - 0x40u)], n = 2;
    }
    if (code == 0) {
      // One byte is copied even when a pair was looked up, so the second byte is examined afresh
      // and an ASCII one survives as itself.
      out += gbk[i++];  // kept as it is
      continue;
    }
    put_utf8(out, code);
    i += n;
  }
  return out;
}

std::string GbkTable::from_utf8(const std::string& utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += utf8[i++];
      continue;
    }
    const std::size_t n = utf8_length(utf8, i);
    const unsigned code = n == 0 ? 0 : utf8_code(utf8, i, n);
    if (code >= 0xe0000 && code <= 0xe007f) {  // a language tag, which iconv leaves out
      i += n;
      continue;
    }
    // encode_ has no entry from 0x10000 up, so the range must be tested before indexing.
    const unsigned g = code != 0 && code < 0x10000 ? encode_[code] : 0;
    if (g == 0) {
      out += utf8[i++];  // kept as it is
      continue;
    }
    // Codes below 0x100 are a single byte; larger ones go out lead byte first.
    if (g >= 0x100) out += static_cast<char>(g >> 8);
    out += static_cast<char>(g & 0xff);
    i += n;
  }
  return out;
}

#ifndef __EMSCRIPTEN__
namespace {

// The character that iconv decodes the GBK bytes to, 0 for none (or more
// than one, or fewer bytes taken than given).
unsigned iconv_decode(iconv_t cd, const std::string& bytes) {
  // Puts the descriptor back in its initial state, so that an earlier failed conversion cannot
  // affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string in = bytes;
  char* src = in.data();
  std::size_t left = in.size();
  char buf[16];
  char* dst = buf;
  std::size_t room = sizeof buf;
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0) return 0;
  const std::string utf8(buf, sizeof buf - room);
  const std::size_t n = utf8.empty() ? 0 : utf8_length(utf8, 0);
  // The sequence must fill the whole result; otherwise the bytes gave several characters.
  if (n == 0 || n != utf8.size()) return 0;
  return utf8_code(utf8, 0, n);
}

// The GBK code that iconv encodes the character as, 0 for none.
unsigned iconv_encode(iconv_t cd, unsigned code) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string in;
  put_utf8(in, code);
  char* src = in.data();
  std::size_t left = in.size();
  char buf[16];
  char* dst = buf;
  std::size_t room = sizeof buf;
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0) return 0;
  const std::size_t n = sizeof buf - room;
  if (n == 1) return static_cast<unsigned char>(buf[0]);
  if (n == 2) return unsigned{static_cast<unsigned char>(buf[0])} << 8 | static_cast<unsigned char>(buf[1]);
  return 0;
}

}  // namespace

std::string gbk_table_from_iconv() {
  iconv_t from = iconv_open("UTF-8", "GBK");
  iconv_t to = iconv_open("GBK", "UTF-8");
  if (from == reinterpret_cast<iconv_t>(-1) || to == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("this machine's iconv has no GBK");
  std::string table;
  for (unsigned lead = 0x81; lead <= 0xfe; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xfe; ++trail) {
      const unsigned code = iconv_decode(from, {static_cast<char>(lead), static_cast<char>(trail)});
      // The table holds 16 bits for each character, so a larger one is recorded as 0, none.
      put16(table, code < 0x10000 ? code : 0);
    }
  }
  const unsigned single_80 = iconv_decode(from, "\x80"), single_ff = iconv_decode(from, "\xff");
  put16(table, single_80 < 0x10000 ? single_80 : 0);
  put16(table, single_ff < 0x10000 ? single_ff : 0);
  // The encodings that the decoding alone does not give.
  const GbkTable decoded(table + std::string(4, '\0'));
  std::string exceptions;
  unsigned count = 0;
  for (unsigned code = 1; code < 0x10000; ++code) {
    // Surrogates are not characters and have no valid UTF-8 form.
    if (code >= 0xd800 && code <= 0xdfff) continue;
    const unsigned want = iconv_encode(to, code);
    std::string utf8;
    put_utf8(utf8, code);
    const std::string got = decoded.from_utf8(utf8);
    // from_utf8 returns its input when it has no code, which counts as 0 here. ASCII also comes
    // back unchanged, but there it is the real encoding, hence the test for 0x80.
    const unsigned have = got == utf8 && code >= 0x80 ? 0
                          : got.size() == 1 ? static_cast<unsigned char>(got[0])
                                            : unsigned{static_cast<unsigned char>(got[0])} << 8 | static_cast<unsigned char>(got[1]);
    // A want of 0 is recorded too: it switches off a code that the inverse table would otherwise
    // give.
    if (want != have) {
      put16(exceptions, code);
      put16(exceptions, want);
      ++count;
    }
  }
  iconv_close(from);
  iconv_close(to);
  // Low half first, as the constructor reads the count.
  put16(table, count & 0xffff);
  put16(table, count >> 16);
  return table + exceptions;
}
#endif

}  // namespace check
