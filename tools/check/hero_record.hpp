// Hero records as the data files hold them, built byte by byte: a 20-byte
// name field, then sex, qinggong and wugong as little-endian 32-bit integers.
#pragma once

#include <cstdint>
#include <string>

inline void put_le32(std::string& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xffu));
}

// One 32-byte record; `name` is the whole name field, zero-filled to 20.
inline std::string rec(std::string name, std::int32_t sex, std::int32_t qinggong,
                       std::int32_t wugong) {
  name.resize(20, '\0');
  put_le32(name, sex);
  put_le32(name, qinggong);
  put_le32(name, wugong);
  return name;
}
