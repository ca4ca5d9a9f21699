/*
 * Loads a program's case list, keeps one group and runs it against the built program.
 * for_each_case drives the work: it takes the group from cases(), drops what applies() refuses,
 * fills a new scratch directory through prepare() and hands case and directory to a callback,
 * which for expect_cases is expect_case. Mismatches are recorded as non-fatal failures, so the
 * remaining checks and cases still run.
 */
#include "case_list.hpp"

#include <gtest/gtest.h>

#include <set>

#include "programs.hpp"

namespace suite {

namespace {

// The language zh means GBK, any other UTF-8. A program that is not listed adds a failure but
// still yields UTF-8, so the caller can go on reading.
check::Charset charset_of(const std::string& program) {
  std::string error;
  const std::vector<check::Program> programs = check::read_programs(read_file(SUITE_PROGRAMS_LIST), error);
  EXPECT_EQ(error, "") << SUITE_PROGRAMS_LIST;
  for (const check::Program& p : programs)
    if (p.name == program) return p.lang == "zh" ? check::Charset::gbk : check::Charset::utf8;
  ADD_FAILURE() << "no program " << program << " in the list of programs";
  return check::Charset::utf8;
}

std::string platform() {
#if defined(SUITE_WINDOWS_PROGRAMS)
  return "windows";
#elif defined(SUITE_WASM_PROGRAMS)
  return "wasm";
#else
  return "linux";
#endif
}

}  // namespace

std::vector<check::Case> cases(const std::string& program, const std::string& group) {
  const std::string file = std::string(SUITE_CASES_DIR) + "/" + program + ".cases";
  std::string error;
  const std::vector<check::Case> all = check::read_cases(read_file(file), charset_of(program), error);
  EXPECT_EQ(error, "") << file;
  std::vector<check::Case> chosen;
  for (const check::Case& c : all)
    if (c.group == group) chosen.push_back(c);
  EXPECT_FALSE(chosen.empty()) << file << " has no case in the group " << group;
  return chosen;
}

bool applies(const check::Case& c, std::string& why) {
  for (const auto& [where, reason] : c.not_on) {
    if (where == platform()) {
      why = reason;
      return false;
    }
  }
  return true;
}

void prepare(const check::Case& c, const Scratch& dir) { check::prepare(c, dir.path(), HEROBOOK_SAMPLE); }

Result expect_case(const std::string& exe, const check::Case& c, const Scratch& dir) {
  Result r = run(exe, c.input, dir);
  if (c.has_out) {
    // Both sides go through number_layout here, since exact text cannot match when the numbers
    // differ from run to run.
    if (c.numbers_vary) {
      EXPECT_EQ(check::number_layout(r.out), check::number_layout(console(c.out)));
    } else {
      EXPECT_EQ(r.out, console(c.out));
    }
  }
  for (const check::After& a : c.after) {
    SCOPED_TRACE("the file " + a.name);
    if (a.absent) {
      EXPECT_FALSE(dir.exists(a.name));
    } else if (!dir.exists(a.name)) {
      ADD_FAILURE() << "not there";
    } else {
      // Expected text gets the platform's line breaks first; other expected bytes are compared as
      // they stand.
      EXPECT_EQ(dir.read(a.name), a.text ? console(a.bytes) : a.bytes);
    }
  }
  return r;
}

void for_each_case(const std::string& program, const std::string& group,
                   const std::function<void(const check::Case&, const Scratch&)>& run) {
  std::size_t ran = 0;
  std::string skipped;
  for (const check::Case& c : cases(program, group)) {
    SCOPED_TRACE(program + ".cases line " + std::to_string(c.line) + ": " + c.title);
    std::string why;
    if (!applies(c, why)) {
      skipped += "\n" + c.title + ": " + why;
      continue;
    }
    Scratch dir;
    prepare(c, dir);
    run(c, dir);
    ++ran;
  }
  // A single case that ran keeps the test from being skipped, and the reasons for the others are
  // then not reported.
  if (ran == 0 && !skipped.empty()) GTEST_SKIP() << "not for these programs:" << skipped;
}

void expect_cases(const std::string& exe, const std::string& program, const std::string& group) {
  for_each_case(program, group,
                [&](const check::Case& c, const Scratch& dir) { expect_case(exe, c, dir); });
}

std::vector<std::string> names_after(const check::Case& c) {
  std::set<std::string> names;
  for (const auto& file : c.files) names.insert(file.first);
  for (const std::string& name : c.dirs) names.insert(name);
  for (const auto& link : c.links) names.insert(link.first);
  if (c.sample_roster) names.insert("input.dat");
  // These come last and in list order, so a file that the case sets up and then declares absent
  // drops out. The set keeps the names sorted and without duplicates.
  for (const check::After& a : c.after) {
    if (a.absent) names.erase(a.name);
    else names.insert(a.name);
  }
  return {names.begin(), names.end()};
}

}  // namespace suite
