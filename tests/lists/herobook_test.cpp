// herobook: the chain operations called directly, the whole run on the
// sample roster and on rosters written byte by byte (the cases of its case
// list), a run out of memory, and the installed program's data directory.
// The runs use herobook_here, whose data directory is the working directory,
// i.e. each test's own scratch directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "case_list.hpp"
#include "hero_record.hpp"
#include "memory_cap.hpp"
#include "roster.hpp"
#include "runner.hpp"

namespace {

using skill_list = std::vector<std::pair<std::int32_t, std::int32_t>>;

// ---------------------------------------------------------------------------
// The chain operations, called directly.

struct built {
  hero_node* head;
  std::vector<hero_node*> nodes;  // the hero nodes in their first order
};

// A chain of heroes with the given (qinggong, wugong) pairs; each hero's sex
// holds its position so that a record can be told from its node.
built make_chain(const skill_list& skills) {
  built b{new_hero_node(nullptr), {}};
  hero_node* tail = b.head;
  for (std::size_t i = 0; i < skills.size(); ++i) {
    hero_node* node = new_hero_node(b.head);
    node->data = hero{};
    node->data.sex = static_cast<std::int32_t>(i);
    node->data.qinggong = skills[i].first;
    node->data.wugong = skills[i].second;
    tail->next = node;
    tail = node;
    b.nodes.push_back(node);
  }
  return b;
}

std::vector<hero_node*> chain_nodes(const hero_node* head) {
  std::vector<hero_node*> out;
  for (hero_node* p = head->next; p != nullptr; p = p->next) out.push_back(p);
  return out;
}

TEST(Herobook, SortRelinksTheNodesByWugongLargestFirstKeepingTies) {
  // Ties (5, -3) and negatives; the records must stay in their nodes.
  built b = make_chain({{1, 5}, {2, -3}, {3, 5}, {4, 10}, {5, -3}, {6, 0}, {7, -2147483647 - 1}});
  hero_node* const head = b.head;
  sort_heroes(b.head);
  EXPECT_EQ(b.head, head);
  const std::vector<std::size_t> order = {3, 0, 2, 5, 1, 4, 6};
  std::vector<hero_node*> expected;
  for (std::size_t i : order) expected.push_back(b.nodes[i]);
  EXPECT_EQ(chain_nodes(b.head), expected);
  for (std::size_t i = 0; i < b.nodes.size(); ++i) {
    EXPECT_EQ(b.nodes[i]->data.sex, static_cast<std::int32_t>(i));
    EXPECT_EQ(b.nodes[i]->data.qinggong, static_cast<std::int32_t>(i + 1));
  }
  free_heroes(b.head);
}

TEST(Herobook, SortLeavesShortAndOrderedChainsAsTheyAre) {
  struct Case {
    const char* name;
    skill_list skills;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one hero", {{1, 1}}},
      {"already in order, with a tie", {{1, 9}, {1, 9}, {1, 4}, {1, -4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    built b = make_chain(c.skills);
    sort_heroes(b.head);
    EXPECT_EQ(chain_nodes(b.head), b.nodes);
    free_heroes(b.head);
  }
}

TEST(Herobook, DeleteEqualSkillsRemovesRunsAtStartMiddleAndEnd) {
  struct Case {
    std::string pattern;  // 'e': equal skills (removed); 'k': kept
  };
  const Case cases[] = {{"eekeekkeee"}, {"kkk"}, {"eee"}, {"e"}, {"k"}, {""}, {"keke"}, {"ekek"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    skill_list skills;
    for (char p : c.pattern) skills.push_back(p == 'e' ? std::pair{-7, -7} : std::pair{7, 8});
    built b = make_chain(skills);
    delete_equal_skills(b.head);
    std::vector<hero_node*> kept;
    for (std::size_t i = 0; i < c.pattern.size(); ++i)
      if (c.pattern[i] == 'k') kept.push_back(b.nodes[i]);
    EXPECT_EQ(chain_nodes(b.head), kept);
    free_heroes(b.head);
  }
}

TEST(Herobook, MinimumSumIsTakenWithoutOverflowAndBelow201) {
  const std::int32_t big = 2000000000, low = -2147483647 - 1;
  struct Case {
    const char* name;
    skill_list skills;
    int expected;  // position of the hero found, or -1 for none
  };
  const Case cases[] = {
      {"the wrapped 32-bit sum would be negative", {{big, big}, {100, 100}}, 1},
      {"a large sum alone", {{big, big}}, -1},
      {"201 is not below the limit", {{101, 100}}, -1},
      {"200 is; the first of a tie wins", {{101, 99}, {100, 100}, {99, 101}}, 0},
      {"the most negative sum there is", {{low, low}, {low, 0}}, 0},
      {"no heroes", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    built b = make_chain(c.skills);
    bool found = true;
    const hero h = find_min_sum(b.head, found);
    EXPECT_EQ(found, c.expected >= 0);
    EXPECT_EQ(h.sex, c.expected >= 0 ? c.expected : 0);
    free_heroes(b.head);
  }
}

TEST(Herobook, PrintHeroStopsAtTheEndOfAnUnterminatedName) {
  hero h{};
  const std::string name = "ABCDEFGHIJKLMNOPQRST";
  for (std::size_t i = 0; i < 20; ++i) h.name[i] = name[i];
  h.sex = 1;  // the bytes after the name are not text
  h.qinggong = 3;
  h.wugong = -4;
  testing::internal::CaptureStdout();
  print_hero(h);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), name + "   女   3  -4\n");
}

// ---------------------------------------------------------------------------
// Whole runs, in the case list.

TEST(Herobook, ShowsSortsAndPrunesTheSampleRoster) {
  suite::expect_cases(EXE_herobook_here, "herobook", "sample roster");
}

TEST(Herobook, KeepsRecordBytesAndComparesSignedValues) {
  suite::expect_cases(EXE_herobook_here, "herobook", "record bytes");
}

TEST(Herobook, RostersWithoutAMinimumOrWithoutHeroes) {
  suite::expect_cases(EXE_herobook_here, "herobook", "no minimum or no heroes");
}

TEST(Herobook, FileFailuresGiveOneMessage) {
  suite::expect_cases(EXE_herobook_here, "herobook", "file failure");
}

TEST(Herobook, ReadAndWriteErrorsAreTold) {
  suite::expect_cases(EXE_herobook_here, "herobook", "read and write error");
}

// A run under a memory cap, on a roster of 400000 heroes.
TEST(Herobook, RunningOutOfMemoryEndsWithAMessage) {
  SKIP_UNDER_ADDRESS_SANITIZER("no address-space cap under AddressSanitizer");
  SKIP_FOR_WINDOWS_PROGRAMS("no memory cap for a program run under Wine");
  std::string many;
  const std::string one = rec("Wu", 0, 30, 40);
  for (int i = 0; i < 400000; ++i) many += one;
  suite::Scratch dir;
  dir.write("input.dat", many);
  EXPECT_EQ(suite::run_capped(EXE_herobook_here, "", dir, 12).out,
            suite::console("内存不足，程序结束。\n"));
  EXPECT_FALSE(dir.exists("output.dat"));
}

// ---------------------------------------------------------------------------
// The installed program and its roster.

TEST(Herobook, InstalledProgramReadsTheConfiguredDirectory) {
  SKIP_FOR_WINDOWS_PROGRAMS("the Windows programs are built with a directory of their own");
  SKIP_FOR_WASM_PROGRAMS("the WebAssembly programs keep their files in the working directory");
  // The real program is not run: its data directory may be the user's.
  const std::string exe = suite::read_file(EXE_herobook);
  const std::string input = HEROBOOK_INPUT_PATH;
  const std::string output = input.substr(0, input.size() - 9) + "output.dat";
  EXPECT_NE(exe.find(input + '\0'), std::string::npos) << input;
  EXPECT_NE(exe.find(output + '\0'), std::string::npos) << output;
}

TEST(Herobook, InstallingPutsTheSampleRosterOnlyWhereThereIsNone) {
  suite::Scratch dir;
  const std::string stage = (dir / "stage").string();
  const std::string input = HEROBOOK_INPUT_PATH;
  // A data directory of "." is the working directory: the sample goes to the
  // top of the installed tree.
  const std::string roster =
      stage + (input.compare(0, 2, "./") == 0 ? "/prefix/input.dat" : input);
  const auto install = [&] {
    const suite::Result r =
        suite::run_command({"/usr/bin/env", "DESTDIR=" + stage, CMAKE_PROGRAM, "--install",
                            BUILD_TREE, "--prefix", "/prefix", "--component", "herobook_roster"},
                           "", dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  };
  install();  // the directory is made
  EXPECT_EQ(suite::read_file(roster), suite::read_file(HEROBOOK_SAMPLE));
  suite::write_file(roster, "a roster of the user's");
  install();
  EXPECT_EQ(suite::read_file(roster), "a roster of the user's");
}

}  // namespace
