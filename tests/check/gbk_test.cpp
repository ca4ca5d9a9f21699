// The table that the web page's judge converts GBK with, made from this
// machine's iconv, converts as iconv does: every GBK code, every character
// below U+10000, and strings of random bytes, valid or not.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gbk.hpp"
#include "text.hpp"

namespace {

const check::GbkTable& table() {
  static const check::GbkTable t(check::gbk_table_from_iconv());
  return t;
}

std::string utf8_of(unsigned c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xc0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    s += static_cast<char>(0xe0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (c & 0x3f));
  }
  return s;
}

TEST(GbkTable, DecodesEveryCodeAsIconvDoes) {
  for (unsigned lead = 0x80; lead <= 0xff; ++lead) {
    for (unsigned trail = 0; trail <= 0xff; ++trail) {
      const std::string gbk = {static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(table().to_utf8(gbk), check::gbk_to_utf8(gbk)) << std::hex << lead << " " << trail;
    }
    const std::string alone(1, static_cast<char>(lead));
    ASSERT_EQ(table().to_utf8(alone), check::gbk_to_utf8(alone)) << std::hex << lead;
  }
}

TEST(GbkTable, EncodesEveryCharacterAsIconvDoes) {
  for (unsigned c = 1; c < 0x10000; ++c) {
    if (c >= 0xd800 && c <= 0xdfff) continue;
    const std::string utf8 = utf8_of(c);
    ASSERT_EQ(table().from_utf8(utf8), check::utf8_to_gbk(utf8)) << std::hex << c;
  }
  const std::string beyond = "\xf0\x9f\x98\x80 ok";  // no GBK for it: kept as it is
  EXPECT_EQ(table().from_utf8(beyond), check::utf8_to_gbk(beyond));
}

TEST(GbkTable, RandomBytesConvertAsWithIconv) {
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> byte(0, 255), length(1, 40);
  for (int k = 0; k < 20000; ++k) {
    std::string s;
    const int n = length(gen);
    for (int i = 0; i < n; ++i) s += static_cast<char>(byte(gen) | (k % 2 == 0 ? 0x80 : 0));
    ASSERT_EQ(table().to_utf8(s), check::gbk_to_utf8(s)) << k;
    ASSERT_EQ(table().from_utf8(s), check::utf8_to_gbk(s)) << k;
    const std::string utf8 = check::gbk_to_utf8(s);
    ASSERT_EQ(table().from_utf8(utf8), check::utf8_to_gbk(utf8)) << k;
  }
  // Valid UTF-8 of every plane, with bytes that are not.
  std::uniform_int_distribution<unsigned> code(1, 0x10ffff);
  for (int k = 0; k < 20000; ++k) {
    std::string s;
    for (int i = 0; i < 8; ++i) {
      unsigned c = code(gen);
      if (c >= 0xd800 && c <= 0xdfff) c = 0x4e2d;
      if (k % 3 == 0) c = 0xe0000 + c % 0x100;  // the language tags and around them
      if (c < 0x10000) s += utf8_of(c);
      else
        s += {static_cast<char>(0xf0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3f)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3f)), static_cast<char>(0x80 | (c & 0x3f))};
      if (k % 5 == 0) s += static_cast<char>(byte(gen));
    }
    ASSERT_EQ(table().from_utf8(s), check::utf8_to_gbk(s)) << k;
  }
}

}  // namespace
