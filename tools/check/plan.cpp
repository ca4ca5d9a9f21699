/*
 * Builds the list of cases without running any. Each Pair holds one case twice, encoded for the
 * suite's program and for the checked one. plan_check adds the README's sessions, the case list
 * and the random sessions in that order, then filters by label and moves the exercise's cases to
 * the front. A reader's error ends the planning at once with an empty plan.
 */
#include "plan.hpp"

#include <algorithm>

#include "compare.hpp"
#include "programs.hpp"
#include "sessions.hpp"
#include "text.hpp"

namespace check {

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

Plan plan_check(const PlanOptions& o, bool chinese, const PlanSources& sources, std::string& error) {
  Plan plan;
  error.clear();
  // The two sets differ only for a Chinese exercise checked with utf8: ours is then GBK and theirs
  // UTF-8. For any other exercise both are UTF-8 and the texts pass unchanged.
  const Charset ours_set = chinese ? Charset::gbk : Charset::utf8;
  const Charset theirs_set = o.utf8 ? Charset::utf8 : ours_set;
  const auto to_ours = [&](const std::string& utf8) { return chinese ? utf8_to_gbk(utf8) : utf8; };
  const auto to_theirs = [&](const std::string& utf8) {
    return theirs_set == Charset::gbk ? utf8_to_gbk(utf8) : utf8;
  };
  std::vector<Pair>& pairs = plan.pairs;
  std::size_t from_readme = 0, from_tests = 0;
  const std::vector<Example> examples = read_examples(sources.readme, error);
  if (!error.empty()) {
    error = sources.readme_name + ": " + error;
    return {};
  }
  for (const Example& e : examples) {
    if (e.program != o.name) continue;
    Pair p{e.session, e.session, "manual: " + e.session.title};
    p.ours.input = to_ours(e.session.input);
    p.theirs.input = to_theirs(e.session.input);
    pairs.push_back(p);
    ++from_readme;
  }
  const CaseList ours_list = read_case_list(sources.list, ours_set, error);
  if (!error.empty()) {
    error = sources.list_name + ": " + error;
    return {};
  }
  const std::vector<Case>& ours_cases = ours_list.cases;
  plan.draws = ours_list.draws;
  std::string ignored;
  // The same list is read again in the other charset, and the two readings are matched by index.
  // Its errors were already reported by the first reading.
  const std::vector<Case> theirs_cases = read_cases(sources.list, theirs_set, ignored);
  for (std::size_t i = 0; i < ours_cases.size() && i < theirs_cases.size(); ++i) {
    pairs.push_back({ours_cases[i], theirs_cases[i], ours_cases[i].group + ": " + ours_cases[i].title});
    ++from_tests;
  }
  const std::vector<Case> ours_random = random_sessions(o.name, o.seed, o.random, ours_set);
  // Same name, seed and count as the line above, since the sessions are paired by index: both
  // sides must be drawn alike.
  const std::vector<Case> theirs_random = random_sessions(o.name, o.seed, o.random, theirs_set);
  for (std::size_t i = 0; i < ours_random.size() && i < theirs_random.size(); ++i) {
    Pair p{ours_random[i], theirs_random[i], "random: " + ours_random[i].title};
    p.ours.input = to_ours(ours_random[i].input);
    p.theirs.input = to_theirs(theirs_random[i].input);
    pairs.push_back(p);
  }
  // herobook in UTF-8 is given its rosters with UTF-8 names, and the suite's
  // program the same names, as they fit in the name's field.
  if (o.utf8 && o.name == "herobook") {
    const auto dat = [](const std::string& n) { return n.ends_with(".dat"); };
    for (Pair& p : pairs) {
      // Copied before our own files are changed below; the other way round, the checked program
      // would get names already cut to fit the field.
      p.theirs.files = p.ours.files;
      for (auto& [n, b] : p.theirs.files)
        if (dat(n)) b = roster_names_to_utf8(b);
      for (auto& [n, b] : p.ours.files)
        if (dat(n)) b = roster_names_fitted(b);
    }
  }
  // Written before the filter, so these counts describe the full plan; the number left by `only`
  // is added after them.
  plan.header = plural(from_readme, "session", "sessions") + " from the README, " +
                plural(from_tests, "case", "cases") + " from its tests, " +
                plural(static_cast<std::size_t>(o.random), "random session", "random sessions") + " (seed " +
                std::to_string(o.seed) + ")";
  if (!o.only.empty()) {
    std::erase_if(pairs, [&](const Pair& p) { return p.label.find(o.only) == std::string::npos; });
    plan.header += "; " + plural(pairs.size(), "case holds", "cases hold") + " \"" + o.only + "\"";
  }
  // Stable, so each half keeps the order README, tests, random. exercise_cases is then also the
  // index of the first of the suite's choices.
  std::stable_partition(pairs.begin(), pairs.end(),
                        [](const Pair& p) { return p.ours.rule == Rule::exercise; });
  plan.exercise_cases = static_cast<std::size_t>(
      std::count_if(pairs.begin(), pairs.end(), [](const Pair& p) { return p.ours.rule == Rule::exercise; }));
  return plan;
}

std::string program_language(const std::string& programs_list, const std::string& name, std::string& error) {
  for (const Program& p : read_programs(programs_list, error))
    if (p.name == name) return p.lang;
  return "";
}

std::string theirs_roster(const std::string& sample, bool utf8, bool chinese) {
  return utf8 && chinese ? roster_names_to_utf8(sample) : sample;
}

}  // namespace check
