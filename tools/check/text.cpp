/*
 * Converts text between GBK and UTF-8 and renders bytes as quoted strings, JSON strings or number
 * layouts. The two conversion functions go through a table in a WebAssembly build and through
 * iconv elsewhere, with the same signatures either way. utf8_length is the shared validity check:
 * the functions that scan text step over a whole character by its result, and 0 sends them to
 * their handling of a stray byte.
 */
#include "text.hpp"

#ifdef __EMSCRIPTEN__
#include "gbk.hpp"
#include "scratch.hpp"
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <cstdio>

namespace check {

namespace {

#ifdef __EMSCRIPTEN__
// WebAssembly's C library does not convert GBK as this machine's iconv does:
// the table made with iconv (gbk.hpp) is in the module's files.
const GbkTable& gbk_table() {
  // Read from the file on the first call and kept for later ones.
  static const GbkTable table(read_file("/suite/gbk.table"));
  return table;
}
#else

// Converts with iconv, keeping each byte that does not convert as it is.
std::string convert(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  // With no converter for this pair of character sets, the text comes back unchanged.
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  std::string in = text;
  char* src = in.data();
  std::size_t left = in.size();
  char buf[4096];
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    const std::size_t done = iconv(cd, &src, &left, &dst, &room);
    // Appended before the error is looked at, so that what was converted ahead of a bad byte keeps
    // its place in front of it.
    out.append(buf, sizeof buf - room);
    // E2BIG means only that buf is full: src and left have already moved on, and the next round
    // continues with buf empty.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // An invalid or incomplete sequence: its first byte passes unchanged.
      out += *src;
      ++src;
      --left;
      // Puts the converter back in its initial state before it resumes after the skipped byte.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}
#endif

}  // namespace

std::size_t utf8_length(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  unsigned min = 0;
  // 0xc0 and 0xc1 could begin only overlong forms, and bytes from 0xf5 up only codes beyond
  // 0x10ffff.
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
    min = 0x80;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    min = 0x800;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  // Keeps the loop below from reading past the end when a character is cut short.
  if (i + n > s.size()) return 0;
  // The shift leaves the lead byte's payload bits: e4 b8 ad has n = 3, mask 0x0f, and grows from
  // 0x4 to 0x138 to 0x4e2d.
  unsigned code = c & (0x7fu >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xc0) != 0x80) return 0;
    code = (code << 6) | (d & 0x3fu);
  }
  // Rejects overlong forms (e0 80 80 gives 0, below 0x800) and surrogates.
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return n;
}

#ifdef __EMSCRIPTEN__
std::string gbk_to_utf8(const std::string& gbk) { return gbk_table().to_utf8(gbk); }
std::string utf8_to_gbk(const std::string& utf8) { return gbk_table().from_utf8(utf8); }
#else
std::string gbk_to_utf8(const std::string& gbk) { return convert(gbk, "GBK", "UTF-8"); }
std::string utf8_to_gbk(const std::string& utf8) { return convert(utf8, "UTF-8", "GBK"); }
#endif

bool is_utf8_beyond_ascii(const std::string& bytes) {
  bool beyond = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = utf8_length(bytes, i);
    if (n == 0) return false;
    beyond = true;
    i += n;
  }
  // False for empty or purely ASCII input.
  return beyond;
}

std::string quoted(const std::string& bytes, Charset from, bool readable, std::size_t keep) {
  // Measured before conversion, so `keep` counts source bytes, not UTF-8 ones.
  const bool cut = bytes.size() > keep;
  std::string part = bytes.substr(0, keep);
  // Readable Chinese: GBK turned into UTF-8 first; a GBK character cut in
  // two at the end stays as bytes.
  if (readable && from == Charset::gbk) part = gbk_to_utf8(part);
  std::string s = "\"";
  for (std::size_t i = 0; i < part.size();) {
    const auto c = static_cast<unsigned char>(part[i]);
    if (c >= 0x80) {
      const std::size_t n = readable ? utf8_length(part, i) : 0;
      if (n > 0) {
        s.append(part, i, n);
        i += n;
        continue;
      }
    }
    if (c == '\n') s += "\\n";
    else if (c == '\t') s += "\\t";
    else if (c == '\r') s += "\\r";
    else if (c == '\\') s += "\\\\";
    else if (c == '"') s += "\\\"";
    else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      s += hex;
    } else {
      s += static_cast<char>(c);
    }
    ++i;
  }
  s += cut ? "\"..." : "\"";
  return s;
}

std::string number_layout(const std::string& text) {
  std::string r;
  for (std::size_t i = 0; i < text.size();) {
    // A minus counts as part of a number only when a digit follows; otherwise it is copied like
    // other text.
    std::size_t j = i + (text[i] == '-' ? 1 : 0);
    if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      const bool padded = j < text.size() && text[j] == ' ';
      while (j < text.size() && text[j] == ' ') ++j;
      r += '#';
      // The width spans sign, digits and blanks, so "7   " and "123 " both give "#4"; an unpadded
      // number gives a bare "#", whatever its length.
      if (padded) r += std::to_string(j - i);
      i = j;
    } else {
      r += text[i++];
    }
  }
  return r;
}

std::string hex_byte(unsigned char c, const char* prefix) {
  const char* const digits = "0123456789abcdef";
  return std::string(prefix) + digits[c >> 4] + digits[c & 0xf];
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // A nonzero n also guarantees that the following bytes exist, so looking at s[i + 2] stays
      // inside the string.
      const std::size_t n = utf8_length(s, i);
      if (n == 0) {
        out += hex_byte(c, "\\u00");  // not UTF-8: the byte, as Latin-1 reads it
        ++i;
      } else if (n == 3 && c == 0xe2 && s[i + 1] == '\x80' && (s[i + 2] == '\xa8' || s[i + 2] == '\xa9')) {
        out += s[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";  // line breaks to JavaScript
        i += n;
      } else {
        out.append(s, i, n);
        i += n;
      }
      continue;
    }
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20) out += hex_byte(c, "\\u00");
    else out += static_cast<char>(c);
    ++i;
  }
  return out + "\"";
}

}  // namespace check
