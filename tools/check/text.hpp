// Text as bytes: GBK and UTF-8, and how bytes are shown to a person.
#pragma once

#include <string>

namespace check {

// The character set a program's Chinese text is in.
enum class Charset { gbk, utf8 };

// `text` turned from one character set to the other. What is not valid in
// `from` is kept byte for byte, so that no byte is ever lost.
std::string gbk_to_utf8(const std::string& gbk);
std::string utf8_to_gbk(const std::string& utf8);

// The length of the valid UTF-8 character at `s[i]`, or 0 when it is not
// one (ASCII included).
std::size_t utf8_length(const std::string& s, std::size_t i);

// Whether `bytes` hold a character beyond ASCII that is valid UTF-8
// throughout.
bool is_utf8_beyond_ascii(const std::string& bytes);

// Bytes as a quoted C string on one line: \n, \t, \r, \\, \" and \xHH for
// other control bytes; a character beyond ASCII is shown as itself when
// `readable` holds and it is valid UTF-8 (after turning GBK into UTF-8
// when `from` is gbk), else as \xHH bytes. At most `keep` bytes are shown,
// then "...".
std::string quoted(const std::string& bytes, Charset from, bool readable,
                   std::size_t keep = 200);

// Output whose numbers vary from run to run, made comparable: each number
// with the blanks that pad its field becomes "#" and the width of that
// field, so that the layout is compared but not the digits.
std::string number_layout(const std::string& text);

// A byte as `prefix` and two hexadecimal digits: "\\x1b", "\\u001b".
std::string hex_byte(unsigned char c, const char* prefix);

// Bytes as a quoted JSON string, for JavaScript to read: valid UTF-8 as it
// stands (U+2028 and U+2029 escaped), quotes, backslashes and control
// bytes escaped, and a byte that is not UTF-8 as the character of its
// number (Latin-1's reading of it).
std::string json_string(const std::string& bytes);

}  // namespace check
