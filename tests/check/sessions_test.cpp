// The checker's random sessions, drawn directly: one seed gives the same
// sessions, in either character set; about four in five are the exercise's
// own, and those stay inside what the exercise defines.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "programs.hpp"
#include "scratch.hpp"
#include "sessions.hpp"
#include "text.hpp"

namespace {

using check::Case;
using check::Charset;
using check::Rule;
using check::random_sessions;

// The names in the suite's list of programs.
std::vector<std::string> program_names() {
  std::string error;
  std::vector<std::string> names;
  for (const check::Program& p : check::read_programs(check::read_file(PROGRAMS_PATH), error))
    names.push_back(p.name);
  EXPECT_EQ(error, "");
  return names;
}

// The programs that read nothing at all: whatever is typed, the exercise
// defines what they do.
const std::set<std::string> read_nothing = {"tensort", "distinct", "primetab",
                                            "triangle", "fowls",    "chartab"};

// A session as one string, to compare sessions whole; `files` false leaves
// its files out.
std::string whole(const Case& c, bool files = true) {
  std::string s = c.group + '|' + c.title + '|' + c.input + '|' + check::rule_word(c.rule) + '|' + c.why;
  for (const auto& [name, bytes] : c.files) s += '|' + name + (files ? '=' + bytes : "");
  for (const std::string& d : c.dirs) s += "|dir " + d;
  for (const auto& [name, target] : c.links) s += "|link " + name + ' ' + target;
  return s;
}

// A hero record: its name field, then sex, qinggong and wugong.
constexpr std::size_t record = 32, name_field = 20;

std::int64_t le32(const std::string& bytes, std::size_t at) {
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// The name fields of a roster's whole records.
std::vector<std::string> names_of(const std::string& roster) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at + record <= roster.size(); at += record)
    names.push_back(roster.substr(at, name_field));
  return names;
}

// A roster with its names taken out: the skills and the bytes after the
// last record, which the character set leaves alone.
std::string without_names(const std::string& roster) {
  std::string rest;
  for (std::size_t at = 0; at < roster.size(); at += record)
    rest += roster.substr(std::min(roster.size(), at + name_field), record - name_field);
  return rest;
}

TEST(RandomSessions, OneSeedGivesTheSameSessions) {
  for (const std::string& name : program_names()) {
    SCOPED_TRACE(name);
    const std::vector<Case> a = random_sessions(name, 2026, 200, Charset::gbk);
    const std::vector<Case> b = random_sessions(name, 2026, 200, Charset::gbk);
    const std::vector<Case> other = random_sessions(name, 2027, 200, Charset::gbk);
    ASSERT_EQ(a.size(), 200u);
    ASSERT_EQ(b.size(), 200u);
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].group, "random");
      EXPECT_EQ(a[i].title, std::to_string(i + 1));
      EXPECT_EQ(whole(a[i]), whole(b[i])) << "session " << i + 1;
      differs = differs || whole(a[i]) != whole(other[i]);
    }
    EXPECT_TRUE(differs) << "another seed draws other sessions";
  }
  EXPECT_TRUE(random_sessions("divscan", 1, 0, Charset::gbk).empty());
}

// The checker draws the sessions once in GBK for the suite's program and
// once in the checked program's set: the two must be the same sessions,
// herobook's names apart, which are the same names in either set.
TEST(RandomSessions, BothCharacterSetsDrawTheSameSessions) {
  for (const std::string& name : program_names()) {
    SCOPED_TRACE(name);
    const std::vector<Case> gbk = random_sessions(name, 7, 300, Charset::gbk);
    const std::vector<Case> utf8 = random_sessions(name, 7, 300, Charset::utf8);
    ASSERT_EQ(gbk.size(), utf8.size());
    for (std::size_t i = 0; i < gbk.size(); ++i) {
      SCOPED_TRACE("session " + std::to_string(i + 1));
      if (name != "herobook") {
        EXPECT_EQ(whole(gbk[i]), whole(utf8[i]));
        continue;
      }
      ASSERT_EQ(whole(gbk[i], false), whole(utf8[i], false));
      if (gbk[i].files.empty()) continue;
      const std::string& g = gbk[i].files[0].second;
      const std::string& u = utf8[i].files[0].second;
      EXPECT_EQ(g.size(), u.size());
      EXPECT_EQ(without_names(g), without_names(u));
      const std::vector<std::string> gn = names_of(g), un = names_of(u);
      ASSERT_EQ(gn.size(), un.size());
      for (std::size_t k = 0; k < gn.size(); ++k) {
        // The name up to its zero in the one set and the other, and the
        // bytes after it but for the filling zeros.
        const std::size_t gz = gn[k].find('\0'), uz = un[k].find('\0');
        EXPECT_EQ(check::gbk_to_utf8(gn[k].substr(0, gz)), un[k].substr(0, uz)) << "hero " << k + 1;
        if (gz == std::string::npos || uz == std::string::npos) continue;
        const auto after = [](const std::string& field, std::size_t zero) {
          std::string rest = field.substr(zero + 1);
          return rest.erase(rest.find_last_not_of('\0') + 1);
        };
        EXPECT_EQ(after(gn[k], gz), after(un[k], uz)) << "hero " << k + 1;
      }
    }
  }
}

TEST(RandomSessions, FourInFiveAreTheExercisesOwn) {
  for (const std::string& name : program_names()) {
    SCOPED_TRACE(name);
    int exercise = 0;
    for (const Case& c : random_sessions(name, 11, 1000, Charset::gbk)) {
      if (c.rule == Rule::exercise) {
        ++exercise;
        EXPECT_EQ(c.why, "") << "session " << c.title;
      } else {
        EXPECT_NE(c.why, "") << "session " << c.title << " says which choice of the suite's it holds";
      }
    }
    if (read_nothing.count(name) != 0) {
      EXPECT_EQ(exercise, 1000);
    } else {
      EXPECT_GE(exercise, 750);
      EXPECT_LE(exercise, 850);
    }
  }
}

// Where the classic version goes wrong (32-bit results that wrap, names
// without an end, numbers that run together), an exercise session never
// goes.
TEST(RandomSessions, ExerciseSessionsStayWhereTheClassicVersionHolds) {
  const auto numbers = [](const std::string& input) {
    std::istringstream in(input);
    std::vector<long long> v;
    for (long long n = 0; in >> n;) v.push_back(n);
    return v;
  };
  for (const char* name : {"divscan", "gcdpair"}) {
    for (const Case& c : random_sessions(name, 5, 1000, Charset::gbk)) {
      if (c.rule != Rule::exercise) continue;
      const std::vector<long long> v = numbers(c.input);
      ASSERT_EQ(v.size(), 2u) << name << " session " << c.title;
      EXPECT_TRUE(v[0] > 0 && v[1] > 0 && v[0] * v[1] <= INT32_MAX) << name << ": " << c.input;
    }
  }
  for (const Case& c : random_sessions("repsum", 5, 1000, Charset::gbk)) {
    if (c.rule != Rule::exercise) continue;
    const std::vector<long long> v = numbers(c.input);
    ASSERT_GE(v.size(), 2u);
    const long long a = v[v.size() - 2], n = v.back();
    long long term = a, sum = a;
    for (long long k = 1; k < n; ++k) {
      term = term * 10 + a;
      sum += term;
    }
    EXPECT_LE(sum, INT32_MAX) << c.input;
  }
  for (const Case& c : random_sessions("numkeep", 5, 1000, Charset::gbk)) {
    if (c.rule != Rule::exercise) continue;
    for (long long v : numbers(c.input)) EXPECT_LT(v, 1000000000) << c.input;
  }
  for (Charset set : {Charset::gbk, Charset::utf8}) {
    for (const Case& c : random_sessions("herobook", 5, 1000, set)) {
      if (c.rule != Rule::exercise || c.files.empty()) continue;
      const std::string& roster = c.files[0].second;
      bool below_201 = false;
      for (std::size_t at = 0; at + record <= roster.size(); at += record) {
        EXPECT_NE(roster.substr(at, name_field).find('\0'), std::string::npos)
            << "session " << c.title << ": a name ends within its 20 bytes";
        const std::int64_t sum = le32(roster, at + 24) + le32(roster, at + 28);
        EXPECT_TRUE(sum >= INT32_MIN && sum <= INT32_MAX) << "session " << c.title;
        below_201 = below_201 || sum < 201;
      }
      EXPECT_TRUE(below_201) << "session " << c.title << ": a hero is the smallest";
    }
  }
}

}  // namespace
