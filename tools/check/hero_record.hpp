// Hero records as the data files hold them, built and read byte by byte: a
// 20-byte name field, then sex, qinggong and wugong as little-endian 32-bit
// integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t hero_record_size = 32;
constexpr std::size_t hero_name_size = 20;

inline void put_le32(std::string& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xffu));
}

// The little-endian 32-bit integer at `bytes[at]`; four bytes must be there.
inline std::int32_t get_le32(const std::string& bytes, std::size_t at) {
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// One 32-byte record; `name` is the whole name field, zero-filled to 20.
inline std::string rec(std::string name, std::int32_t sex, std::int32_t qinggong,
                       std::int32_t wugong) {
  name.resize(hero_name_size, '\0');
  put_le32(name, sex);
  put_le32(name, qinggong);
  put_le32(name, wugong);
  return name;
}
