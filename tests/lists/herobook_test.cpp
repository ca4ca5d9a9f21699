// herobook: the chain operations called directly, and the whole run on
// rosters written here. The runs use herobook_here, whose data directory is
// the working directory, i.e. each test's own scratch directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
// Whole runs.

const std::string headings[4] = {"读取的信息为：\n", "轻功和武功和最小的为：\n",
                                 "排序的结果为：\n", "删除后的结果是：\n"};

// The whole console of a run: the four headings with their lists.
std::string dialogue(const std::string& read, const std::string& min, const std::string& sorted,
                     const std::string& kept) {
  return suite::console(headings[0] + read + headings[1] + min + headings[2] + sorted +
                        headings[3] + kept);
}

// The sample roster's heroes as herobook prints them.
const std::string shi = "石青峰    " "   男" "  70  85\n";
const std::string lin = "林晚秋    " "   女" "  90  60\n";
const std::string bai = "白云生    " "   男" "  55  55\n";
const std::string liu = "柳如烟    " "   女" "  88  72\n";
const std::string ouyang = "欧阳远山  " "   男" "  80  90\n";
const std::string chen = "陈小刀    " "   男" "  40  45\n";
const std::string su = "苏雨眠    " "   女" "  60  75\n";
const std::string han = "韩铁衣    " "   男" "  72  72\n";
const std::string ye = "叶知秋    " "   女" "  30  55\n";
const std::string meng = "孟长风    " "   男" "  61  61\n";
const std::string shen = "沈碧      " "   女" "  62  62\n";
const std::string zhao = "赵无痕    " "   男" "  50  98\n";

TEST(Herobook, ShowsSortsAndPrunesTheSampleRoster) {
  suite::Scratch dir;
  dir.write("input.dat", suite::read_file(HEROBOOK_SAMPLE));
  const std::string out = suite::run(EXE_herobook_here, "", dir).out;
  EXPECT_EQ(out, dialogue(shi + lin + bai + liu + ouyang + chen + su + han + ye + meng + shen + zhao,
                          chen,  // ties with 叶知秋 on 85, and comes first in the file
                          zhao + ouyang + shi + su + liu + han + shen + meng + lin + bai + ye + chen,
                          zhao + ouyang + shi + su + liu + lin + ye + chen));
  EXPECT_EQ(dir.read("output.dat"),
            rec("赵无痕", 0, 50, 98) + rec("欧阳远山", 0, 80, 90) + rec("石青峰", 0, 70, 85) +
                rec("苏雨眠", 1, 60, 75) + rec("柳如烟", 2, 88, 72) + rec("林晚秋", 1, 90, 60) +
                rec("叶知秋", 1, 30, 55) + rec("陈小刀", 0, 40, 45));
}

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

TEST(Herobook, KeepsRecordBytesAndComparesSignedValues) {
  const std::string wu = rec("Wu", 0, 30, 40);
  const std::string tie1 = rec("Tie1", 2, -10, -20);   // sum -30: the minimum
  const std::string tie2 = rec("Tie2", -1, -25, -5);   // sum -30 too, but later; sorts ahead
  const std::string big = rec("Big", 0, 2000000000, 2000000000);
  const std::string same = rec("Same", 1, 40, 40);
  const std::string full = rec("ABCDEFGHIJKLMNOPQRST", 0, 1, 0);  // no terminator
  const std::string junk = rec(std::string("Junk\0\x01\x02\xfe\x7f", 9), 0, 7, 9);
  suite::Scratch dir;
  dir.write("input.dat", wu + tie1 + tie2 + big + same + full + junk + "\x01\x02\x03\x04\x05");
  dir.write("output.dat", std::string(1000, 'x'));

  const std::string l_wu = "Wu        " "   男" "  30  40\n";
  const std::string l_tie1 = "Tie1      " "   女" " -10 -20\n";
  const std::string l_tie2 = "Tie2      " "   女" " -25  -5\n";
  const std::string l_big = "Big       " "   男" "20000000002000000000\n";
  const std::string l_same = "Same      " "   女" "  40  40\n";
  const std::string l_full = "ABCDEFGHIJKLMNOPQRST" "   男" "   1   0\n";
  const std::string l_junk = "Junk      " "   男" "   7   9\n";
  EXPECT_EQ(suite::run(EXE_herobook_here, "", dir).out,
            dialogue(l_wu + l_tie1 + l_tie2 + l_big + l_same + l_full + l_junk, l_tie1,
                     l_big + l_wu + l_same + l_junk + l_full + l_tie2 + l_tie1,
                     l_wu + l_junk + l_full + l_tie2 + l_tie1));
  EXPECT_EQ(dir.read("output.dat"), wu + junk + full + tie2 + tie1);
}

TEST(Herobook, RostersWithoutAMinimumOrWithoutHeroes) {
  const std::string l201 = "Over      " "   男" " 101 100\n";
  const std::string l200 = "Limit     " "   女" " 100 100\n";
  struct Case {
    const char* name;
    std::string input;
    std::string expected;  // the console
    std::string saved;     // "output.dat"
  };
  const Case cases[] = {
      {"empty", "", dialogue("", "", "", ""), ""},
      {"a piece shorter than a record", "\x01\x02\x03", dialogue("", "", "", ""), ""},
      {"a sum of 201", rec("Over", 0, 101, 100), dialogue(l201, "", l201, l201),
       rec("Over", 0, 101, 100)},
      {"a sum of 200, equal skills", rec("Limit", 5, 100, 100), dialogue(l200, l200, l200, ""),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    suite::Scratch dir;
    dir.write("input.dat", c.input);
    dir.write("output.dat", "an earlier roster");
    EXPECT_EQ(suite::run(EXE_herobook_here, "", dir).out, c.expected);
    EXPECT_EQ(dir.read("output.dat"), c.saved);  // an earlier file is replaced
  }
}

TEST(Herobook, FileFailuresGiveOneMessage) {
  const std::string roster = rec("Wu", 0, 30, 40) + rec("Same", 1, 40, 40);
  const std::string l_wu = "Wu        " "   男" "  30  40\n";
  const std::string l_same = "Same      " "   女" "  40  40\n";
  const std::string shown = dialogue(l_wu + l_same, l_wu, l_wu + l_same, l_wu);

  {  // no input.dat: the message is the whole output, and nothing is written
    suite::Scratch dir;
    EXPECT_EQ(suite::run(EXE_herobook_here, "", dir).out, suite::console("无法打开此文件。\n"));
    EXPECT_FALSE(dir.exists("output.dat"));
  }
  {  // output.dat cannot be created: everything before it is shown
    suite::Scratch dir;
    dir.write("input.dat", roster);
    std::filesystem::create_directory(dir / "output.dat");
    EXPECT_EQ(suite::run(EXE_herobook_here, "", dir).out,
              shown + suite::console("无法打开此文件。\n"));
    EXPECT_EQ(dir.read("input.dat"), roster);
  }
}

TEST(Herobook, ReadAndWriteErrorsAreTold) {
  SKIP_FOR_WINDOWS_PROGRAMS(
      "on Windows a directory does not open as a file, and Wine writes to a link to /dev/full "
      "without an error");
  const std::string roster = rec("Wu", 0, 30, 40) + rec("Same", 1, 40, 40);
  const std::string l_wu = "Wu        " "   男" "  30  40\n";
  const std::string l_same = "Same      " "   女" "  40  40\n";
  {  // input.dat opens but cannot be read
    suite::Scratch dir;
    std::filesystem::create_directory(dir / "input.dat");
    EXPECT_EQ(suite::run(EXE_herobook_here, "", dir).out,
              suite::console("读取 input.dat 时出错。\n"));
    EXPECT_FALSE(dir.exists("output.dat"));
  }
  {  // output.dat opens, but the records cannot be written
    suite::Scratch dir;
    dir.write("input.dat", roster);
    std::filesystem::create_symlink("/dev/full", dir / "output.dat");
    EXPECT_EQ(suite::run(EXE_herobook_here, "", dir).out,
              dialogue(l_wu + l_same, l_wu, l_wu + l_same, l_wu) +
                  suite::console("写入 output.dat 时出错。\n"));
  }
}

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

}  // namespace
