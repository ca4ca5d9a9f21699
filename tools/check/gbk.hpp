// GBK turned into UTF-8 and back by a table, as this machine's iconv turns
// it: where iconv is not the one the checker knows (WebAssembly's C library
// decodes GBK its own way and cannot encode it), the same table, made from
// iconv here, gives the same bytes.
//
// The table's bytes, all numbers little-endian: for each lead byte 0x81 to
// 0xFE and each trail byte 0x40 to 0xFE, the 16-bit character it decodes
// to (0: none); the characters that 0x80 and 0xFF decode to alone (0:
// none); then a 32-bit count and as many pairs of a 16-bit character and
// the 16-bit code iconv encodes it as (a byte below 0x100 alone, 0 for
// none), wherever that is not the first code in the table that decodes to
// it (a character beyond ASCII that no code decodes to is not encoded).
#pragma once

#include <string>
#include <vector>

namespace check {

class GbkTable {
 public:
  // Throws std::runtime_error when `table` is no table.
  explicit GbkTable(const std::string& table);

  // As gbk_to_utf8 and utf8_to_gbk do with iconv: what does not convert is
  // kept byte for byte.
  std::string to_utf8(const std::string& gbk) const;
  std::string from_utf8(const std::string& utf8) const;

 private:
  std::vector<unsigned short> decode_;   // [lead - 0x81][trail - 0x40]
  unsigned short single_80_ = 0, single_ff_ = 0;
  std::vector<unsigned short> encode_;   // by character, below 0x10000
};

// The table, made with this machine's iconv (not in a WebAssembly build).
std::string gbk_table_from_iconv();

}  // namespace check
