// The checker's plan and judgement for the web page (web/shared/judge.js
// wraps it): the page runs each case's programs in its workers and hands the
// runs here, and gets the report's text as the command line prints it. The
// README, the case lists, the list of programs, herobook's sample roster and
// the table of GBK are the module's own files, under /suite.
//
// Strings cross as "binary strings" (one character a byte, embind's
// std::string without UTF-8); bytes as Uint8Array; the report's text as
// JavaScript strings, from its UTF-8.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "judge.hpp"
#include "plan.hpp"
#include "report.hpp"
#include "scratch.hpp"

using emscripten::val;

namespace {

std::string suite(const std::string& file) { return check::read_file("/suite/" + file); }

// A Uint8Array's bytes (or a binary string's).
std::string bytes_of(const val& v) {
  // An absent value reads as no bytes, so a run handed over without "err" or "execError" counts as
  // having left that field empty.
  if (v.isUndefined() || v.isNull()) return "";
  if (v.isString()) return v.as<std::string>();
  const auto n = v["length"].as<std::size_t>();
  std::string s(n, '\0');
  if (n > 0) {
    // The view lies directly over the string's own buffer, so "set" writes the bytes into place.
    // It has to be used at once: when the module's memory grows, views made earlier are detached.
    val view(emscripten::typed_memory_view(n, reinterpret_cast<unsigned char*>(s.data())));
    view.call<void>("set", v);
  }
  return s;
}

// Uint8Array's constructor copies the view it is given, so the result outlives the string. Handing
// out the view itself would leave the page reading memory that is freed or reused.
val array_of(const std::string& s) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(s.size(), reinterpret_cast<const unsigned char*>(s.data())));
}

// UTF-8 bytes as a JavaScript string.
val text_of(const std::string& s) { return val::global("TextDecoder").new_().call<val>("decode", array_of(s)); }

// The callers name T outright, so that a literal default such as "" or 10 becomes the std::string
// or double wanted. A null counts as missing, like undefined.
template <typename T>
T get(const val& o, const char* key, T otherwise) {
  const val v = o[key];
  return v.isUndefined() || v.isNull() ? otherwise : v.as<T>();
}

// The keys are those that run_json in main.cpp writes for a recorded run, where the bytes are
// base64 instead. A missing status becomes -1, not 0, so it can't pass for a normal exit.
// "beforeCrash" isn't part of a Run; judge reads it itself.
check::Run run_of(const val& r) {
  check::Run run;
  run.outcome.status = get<int>(r, "status", -1);
  run.outcome.signal = get<int>(r, "signal", 0);
  run.outcome.timed_out = get<bool>(r, "timedOut", false);
  run.outcome.too_much = get<bool>(r, "tooMuch", false);
  run.outcome.exec_error = bytes_of(r["execError"]);
  run.outcome.out = bytes_of(r["out"]);
  run.outcome.err = bytes_of(r["err"]);
  run.seconds = get<double>(r, "seconds", 0);
  const val left = r["left"];
  if (!left.isUndefined() && !left.isNull()) {
    const auto n = left["length"].as<unsigned>();
    // Each entry is a pair of name and bytes; if a name comes twice, the later bytes replace the
    // earlier.
    for (unsigned k = 0; k < n; ++k) run.left[bytes_of(left[k][0])] = bytes_of(left[k][1]);
  }
  return run;
}

val setup_of(const check::Case& c, const std::string& sample) {
  val files = val::array();
  bool roster_placed = false;
  for (const auto& [name, bytes] : c.files) {
    // In a case that wants the sample roster, the bytes listed for input.dat are set aside for the
    // sample's. If the case lists no input.dat, one is added after the loop, so the program finds
    // the roster either way.
    const bool roster = c.sample_roster && name == "input.dat";
    roster_placed = roster_placed || roster;
    files.call<void>("push", val::array(std::vector<val>{val(name), array_of(roster ? sample : bytes)}));
  }
  if (c.sample_roster && !roster_placed)
    files.call<void>("push", val::array(std::vector<val>{val(std::string("input.dat")), array_of(sample)}));
  val dirs = val::array();
  for (const std::string& name : c.dirs) dirs.call<void>("push", val(name));
  val links = val::array();
  for (const auto& [name, target] : c.links)
    links.call<void>("push", val::array(std::vector<val>{val(name), val(target)}));
  val setup = val::object();
  setup.set("input", array_of(c.input));
  setup.set("files", files);
  setup.set("dirs", dirs);
  setup.set("links", links);
  return setup;
}

const char* verdict_word(check::Verdict v) {
  return v == check::Verdict::ok ? "ok" : v == check::Verdict::fail ? "fail" : "not checked";
}

val counts_of(const check::Counts& c) {
  val o = val::object();
  o.set("passed", c.passed);
  o.set("failed", c.failed);
  return o;
}

// One check, planned by the constructor and then fed its runs in case order. The page reads
// error() first. For each case it runs the suite's program, asks suiteFinished and limitTheirs,
// runs the checked program if it may, and calls judge, until over(). When the constructor returned
// early there is no judgement: over() is true, next() is 0 and closing() is empty.
class WebCheck {
 public:
  explicit WebCheck(const val& o) {
    s_.name = get<std::string>(o, "name", "");
    s_.as = get<std::string>(o, "as", "./run --check");
    s_.readable = get<bool>(o, "readable", true);
    s_.utf8 = get<bool>(o, "utf8", false);
    s_.strict = get<bool>(o, "strict", false);
    s_.timeout_s = get<double>(o, "timeout", 10);
    s_.reference_timeout_s = get<double>(o, "referenceTimeout", 120);
    s_.max_failures = get<int>(o, "maxFailures", 0);
    s_.random = get<int>(o, "random", 30);
    // The seed crosses as a string because a JavaScript number holds whole numbers exactly only up
    // to 2^53, and a rounded seed would draw other random sessions.
    const std::string seed = get<std::string>(o, "seed", "0");
    // Twenty characters is the length of the greatest seed. Allowing digits only matters because
    // strtoull takes a sign: it would read "-1" as 18446744073709551615.
    if (seed.empty() || seed.size() > 20 || seed.find_first_not_of("0123456789") != std::string::npos)
      error_ = "seed: a whole number from 0 to 18446744073709551615, as a decimal string";
    s_.seed = std::strtoull(seed.c_str(), nullptr, 10);
    // When the seed and this number are both wrong, this message replaces the seed's.
    if (s_.random < 0 || s_.random > 100000) error_ = "random: a whole number from 0 to 100000";
    command_ = get<std::string>(o, "command", "");
    if (!error_.empty()) return;
    const std::string lang = check::program_language(suite("programs"), s_.name, error_);
    if (error_.empty() && lang.empty()) error_ = "no program named '" + s_.name + "' in the suite";
    // The name must be known to be in the list of programs before it becomes part of the path of a
    // case list below.
    if (!error_.empty()) return;
    s_.chinese = lang == "zh";
    const check::PlanSources sources{suite("README.md"), "README.md", suite("cases/" + s_.name + ".cases"),
                                     "tests/cases/" + s_.name + ".cases"};
    plan_ = check::plan_check({s_.name, s_.seed, s_.random, s_.utf8, get<std::string>(o, "only", "")},
                              s_.chinese, sources, error_);
    // The draws have to be in the settings before the judgement is made, since it takes its own
    // copy of them.
    s_.draws = plan_.draws;
    sample_ = suite("herobook-sample.dat");
    // The judgement keeps a pointer to the plan's pairs, so plan_ must not be replaced, and this
    // object must not be moved, from here on.
    judgement_ = std::make_unique<check::Judgement>(s_, plan_.pairs, false);
  }

  std::string error() const { return error_; }
  val header() const { return text_of(check::opening_line(s_, command_, plan_.header)); }

  val cases() const {
    val list = val::array();
    // Only the checked program's roster is converted, as in main.cpp; the suite's program gets the
    // sample as it is.
    const std::string theirs_sample = check::theirs_roster(sample_, s_.utf8, s_.chinese);
    for (const check::Pair& p : plan_.pairs) {
      val c = val::object();
      c.set("label", text_of(p.label));
      c.set("rule", std::string(p.ours.rule == check::Rule::exercise ? "exercise" : check::rule_word(p.ours.rule)));
      c.set("why", text_of(p.ours.why));
      // Only the suite's limit can be told in advance. The checked program's depends on how long
      // the suite's took, so the page asks limitTheirs once that run has ended.
      c.set("limitOurs", s_.reference_timeout_s);
      c.set("ours", setup_of(p.ours, sample_));
      c.set("theirs", setup_of(p.theirs, theirs_sample));
      list.call<void>("push", c);
    }
    return list;
  }

  double limit_theirs(double want_seconds) const { return check::theirs_limit(s_, want_seconds); }
  double limit_unbuffered() const { return s_.timeout_s; }
  bool suite_finished(const val& want) const { return check::suite_finished(run_of(want).outcome); }
  unsigned next() const { return static_cast<unsigned>(judgement_ ? judgement_->next() : 0); }
  bool over() const { return !judgement_ || judgement_->over(); }

  // Gives an object for a case judged and a plain string for a refused call, so the caller has to
  // tell them apart by type. With case 2 next, judge(3, ...) answers "cases are judged in order,
  // each once: case 2 is next" and changes nothing.
  val judge(unsigned i, const val& want, const val& got) {
    if (!judgement_ || i != judgement_->next() || judgement_->over())
      return val(std::string("cases are judged in order, each once: case ") + std::to_string(next()) + " is next");
    const check::Run w = run_of(want);
    const bool ran = !got.isUndefined() && !got.isNull();
    const check::Run g = ran ? run_of(got) : check::Run{};
    // The null pointer tells the judgement that the checked program was not run, which an empty
    // Run would not. "beforeCrash" is looked up only when there is a run, because reading a
    // property of null or undefined throws in JavaScript.
    const check::Judged j = judgement_->judge(w, ran ? &g : nullptr, ran ? bytes_of(got["beforeCrash"]) : "");
    val details = val::array();
    for (const std::string& d : j.details) details.call<void>("push", text_of(d));
    val o = val::object();
    o.set("verdict", std::string(verdict_word(j.verdict)));
    o.set("text", text_of(j.text));
    o.set("details", details);
    o.set("stop", j.stop);
    return o;
  }

  val closing() const { return text_of(judgement_ ? judgement_->closing() : ""); }

  val result() const {
    val o = val::object();
    if (!judgement_) return o;
    const check::SolutionResult& r = judgement_->result();
    o.set("exercise", counts_of(r.exercise));
    o.set("choices", counts_of(r.choices));
    o.set("notChecked", r.not_checked);
    o.set("stoppedEarly", r.stopped_early);
    o.set("stoppedWhy", text_of(r.stopped_why));
    // The same test, with the same strictness, decides the command line's exit status.
    o.set("meets", check::meets_exercise(r, s_.strict));
    return o;
  }

 private:
  check::JudgeSettings s_;
  std::string command_, error_, sample_;
  check::Plan plan_;
  // Declared after plan_ so that it is destroyed first, while the pairs it points to still exist.
  std::unique_ptr<check::Judgement> judgement_;
};

}  // namespace

// The names in quotes are what the page's script calls, so renaming one means changing the script
// too. JavaScript doesn't free such an object by itself: its holder calls delete() when done with
// the check.
EMSCRIPTEN_BINDINGS(judge) {
  emscripten::class_<WebCheck>("Check")
      .constructor<const val&>()
      .function("error", &WebCheck::error)
      .function("header", &WebCheck::header)
      .function("cases", &WebCheck::cases)
      .function("limitTheirs", &WebCheck::limit_theirs)
      .function("limitUnbuffered", &WebCheck::limit_unbuffered)
      .function("suiteFinished", &WebCheck::suite_finished)
      .function("next", &WebCheck::next)
      .function("over", &WebCheck::over)
      .function("judge", &WebCheck::judge)
      .function("closing", &WebCheck::closing)
      .function("result", &WebCheck::result);
}
