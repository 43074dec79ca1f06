// The README's clients, as a user meets them: the code of each is taken from README.md, and all
// of them are built against one copy of the library installed into a temporary prefix, with
// find_package(teskal), beside a file that includes every header installed under
// include/teskal/ (each must compile outside the source tree). The unfolding client must write
// the reference unfolder's prefix; the deadlock client must report what the explicit-state
// explorer finds, in the texts of check results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/pep_oracle.h"
#include "support/prefix_compare.h"
#include "support/proc.h"
#include "test_config.h"
#include "support/unfold_families.h"
#include "support/unfolder_client.h"

namespace {

// The first C++ block of the README section with this heading; empty when there is none.
std::string readme_code(const std::string& heading) {
  const std::string readme = read_file(std::string(TESKAL_SOURCE_DIR) + "/README.md");
  size_t at = readme.find("\n" + heading + "\n");
  if (at == std::string::npos) return "";
  const size_t next_section = readme.find("\n## ", at + 1);
  const std::string open = "```cpp\n";
  size_t start = readme.find(open, at);
  if (start == std::string::npos || start > next_section) return "";
  start += open.size();
  size_t end = readme.find("\n```", start);
  if (end == std::string::npos) return "";
  return readme.substr(start, end - start + 1);
}

// The entries of the build tree's cache.
std::map<std::string, std::string> build_cache() {
  std::map<std::string, std::string> out;
  std::istringstream in(read_file(std::string(TESKAL_BINARY_DIR) + "/CMakeCache.txt"));
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(':'), eq = line.find('=');
    if (line.empty() || line[0] == '#' || line[0] == '/' || colon == std::string::npos || eq == std::string::npos ||
        colon > eq)
      continue;
    out[line.substr(0, colon)] = line.substr(eq + 1);
  }
  return out;
}

// What a client needs to link a library built with sanitizers.
std::string sanitizer_flags(std::map<std::string, std::string>& cache) {
  if (cache["TESKAL_TSAN"] == "ON") return "-fsanitize=thread -fno-omit-frame-pointer";
  if (cache["TESKAL_SANITIZE"] == "ON") return "-fsanitize=address,undefined -fno-omit-frame-pointer";
  return "";
}

::testing::AssertionResult ran(const proc_result& r, const std::string& what) {
  if (r.status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << " ended with " << r.status << "\n" << r.out << r.err;
}

// A README example: the section that holds its code, the program it becomes, and a call the
// code must make.
struct readme_client {
  std::string heading, program, call;
};

// One #include line per header installed under include/teskal/, in path order.
std::string every_installed_header(const std::string& include_dir) {
  std::vector<std::string> headers;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(include_dir + "/teskal"))
    if (entry.is_regular_file()) headers.push_back(entry.path().lexically_relative(include_dir).string());
  std::sort(headers.begin(), headers.end());
  std::string out;
  for (const std::string& h : headers) out += "#include \"" + h + "\"\n";
  return out;
}

// Installs the build tree into dir/installed, then builds there, as a project of its own that
// finds the library with find_package(teskal), one program per client (dir/build/<program>)
// and an object file of every installed client header, all without warnings. The project says no
// more than the README tells a user to write, so whatever the headers need (the language level
// among it) must come with teskal::teskal; the warnings and the sanitizers a sanitised library
// needs at link time come from the command line.
::testing::AssertionResult build_installed_clients(const temp_dir& dir, const std::vector<readme_client>& clients) {
  std::map<std::string, std::string> cache = build_cache();
  const std::string cmake = cache.count("CMAKE_COMMAND") ? cache["CMAKE_COMMAND"] : "cmake";
  const std::string prefix = dir.file("installed");
  if (auto r = ran(run_program({cmake, "--install", TESKAL_BINARY_DIR, "--prefix", prefix}), "cmake --install"); !r)
    return r;

  std::string project =
      "cmake_minimum_required(VERSION 3.25)\nproject(client CXX)\nfind_package(teskal REQUIRED)\n";
  for (const readme_client& c : clients) {
    const std::string code = readme_code(c.heading);
    if (code.empty()) return ::testing::AssertionFailure() << "README.md has no C++ block under \"" << c.heading << "\"";
    if (code.find(c.call) == std::string::npos)
      return ::testing::AssertionFailure() << "the code under \"" << c.heading << "\" does not call " << c.call;
    dir.write(c.program + ".cpp", code);
    project += "add_executable(" + c.program + " " + c.program + ".cpp)\ntarget_link_libraries(" + c.program +
               " PRIVATE teskal::teskal)\n";
  }
  const std::string headers = every_installed_header(prefix + "/include");
  if (headers.find("\"teskal/check/mc_problem_pref.h\"") == std::string::npos)
    return ::testing::AssertionFailure() << "the checks' headers are not installed:\n" << headers;
  dir.write("installed_headers.cpp", headers);
  project +=
      "add_library(installed_headers OBJECT installed_headers.cpp)\n"
      "target_link_libraries(installed_headers PRIVATE teskal::teskal)\n";
  dir.write("CMakeLists.txt", project);

  // The clients are pointed at the prefix as the README tells a user to.
  const std::string prefix_option = "-DCMAKE_PREFIX_PATH=";
  if (read_file(std::string(TESKAL_SOURCE_DIR) + "/README.md").find(prefix_option + "DIR") == std::string::npos)
    return ::testing::AssertionFailure() << "README.md does not say how a client finds the install prefix ("
                                         << prefix_option << "DIR)";
  const std::string flags = sanitizer_flags(cache);
  std::vector<std::string> configure = {cmake,
                                        "-S",
                                        dir.path(),
                                        "-B",
                                        dir.file("build"),
                                        "-DCMAKE_BUILD_TYPE=Debug",
                                        prefix_option + prefix,
                                        "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror " + flags,
                                        "-DCMAKE_EXE_LINKER_FLAGS=" + flags};
  if (cache.count("CMAKE_CXX_COMPILER")) configure.push_back("-DCMAKE_CXX_COMPILER=" + cache["CMAKE_CXX_COMPILER"]);
  if (cache.count("CMAKE_MAKE_PROGRAM") && cache["CMAKE_GENERATOR"] == "Ninja") {
    configure.push_back("-GNinja");
    configure.push_back("-DCMAKE_MAKE_PROGRAM=" + cache["CMAKE_MAKE_PROGRAM"]);
  }
  if (auto r = ran(run_program(configure), "configuring the clients"); !r) return r;
  return ran(run_program({cmake, "--build", dir.file("build")}), "building the clients");
}

// The unfolding client on two philosophers: the prefix file it writes holds the reference prefix
// of the net as the reader rebuilt it.
void check_unfolding_client(const temp_dir& dir) {
  SCOPED_TRACE("the unfolding client");
  auto net = sorted_net_of<LLNet>(philosophers(2, false));
  TESKAL_write_net(net.get(), dir.file("philosophers.ll_net"), "ll_net");
  ASSERT_EQ(TESKAL_error_level(0), 0u);
  proc_result r = run_program({dir.file("build/unfold"), "philosophers.ll_net", "prefix.mci"}, dir.path());
  ASSERT_TRUE(ran(r, "the client"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("|B|=", 0), 0u) << r.out;  // the progress lines come first
  EXPECT_NE(r.out.find("\nmax|Q|="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nComparisons: SetIncl/McM/SL/ERV/SAT = "), std::string::npos) << r.out;

  // A reloaded prefix gives its cut-offs postset conditions, so conditions are counted as the
  // reference counts them with the cut-offs' postset places.
  const ref_prefix want = ref_unfold(ref_name_order(ref_net_of(*net)));
  proc_result back = run_in_child([&] {
    void* prefix = TESKAL_read_ll_prefix(dir.file("prefix.mci").c_str());
    ref_prefix got = ref_prefix_of(*from_handle<ll_prefix>(prefix));
    TESKAL_free_memory(prefix);
    const bool same = ref_event_keys(got) == ref_event_keys(want) && got.conditions.size() == ref_conditions_count(want);
    return same ? int(TESKAL_error_level(0)) : 10;
  });
  EXPECT_EQ(back.status, 0) << back.err;
}

// A net for the deadlock client: whether it can deadlock (the explorer must agree); when its
// shortest deadlock is reached by one set of events in one order only, the trace the client must
// print; the warnings the unfolder gives on it.
struct deadlock_case {
  const char* name;
  net_outline net;
  bool deadlocks;
  const char* unique_trace;
  std::string err = "";
};

// The texts of a check's result on the standard output: one solution, its one path and cost, and
// the yes-text; or the no-text alone.
std::string solution_text(const std::string& trace, size_t cost) {
  return "\nSOLUTION 1:\n" + trace + "\npath cost: " + std::to_string(cost) + "\n\ndeadlock\n";
}
const char no_deadlock_text[] = "\nno deadlock\n";

std::vector<std::string> split_names(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string name; std::getline(in, name, ',');) out.push_back(name);
  return out;
}

// The deadlock client on each net: "no deadlock" and status 0 when the explorer finds no dead
// marking; otherwise the trace of a least deadlock and status 1: a firing sequence of the net
// into a dead marking, as short as the explorer's shortest one (the client asks for the least
// cost). A net that cannot be read gives the reader's error and status 2.
void check_deadlock_client(const temp_dir& dir) {
  const deadlock_case cases[] = {
      // p0* -loop-> p1 -back-> p0 beside p0 -leave-> p2 -stop-> p3: dead only after leave, stop.
      // After loop only the cut-off event of back is enabled, which must count.
      {"a loop with a dead end",
       {{{"p0", 1}, {"p1", 0}, {"p2", 0}, {"p3", 0}},
        {{"loop", {"p0"}, {"p1"}}, {"back", {"p1"}, {"p0"}}, {"leave", {"p0"}, {"p2"}}, {"stop", {"p2"}, {"p3"}}}},
       true, "leave,stop"},
      {"two philosophers, each holding the left fork", philosophers(2, false), true, nullptr},
      {"a token ring of two cells", token_ring(2), false, nullptr},
      {"two philosophers taking both forks at once", philosophers(2, true), false, nullptr},
      // Nothing can fire at all: the prefix has no event, the empty configuration is dead.
      {"a net dead from the start", {{{"p", 0}, {"q", 1}}, {{"t", {"p"}, {"q"}}}}, true, "",
       "\nWarning: the prefix contains no non-cut-off events\n"},
  };
  // One case at a time, so that a failed assertion ends only its own case.
  auto check = [&](const deadlock_case& c) {
    auto net = sorted_net_of<LLNet>(c.net);
    TESKAL_write_net(net.get(), dir.file("net.ll_net"), "ll_net");
    ASSERT_EQ(TESKAL_error_level(0), 0u);
    oracle_read_result read = oracle_read_pep_file(dir.file("net.ll_net"));
    ASSERT_TRUE(read.ok) << read.error;
    const oracle_space space = oracle_explore(read.net);
    ASSERT_TRUE(space.complete && space.safe);
    ASSERT_EQ(!space.deadlocks.empty(), c.deadlocks);

    proc_result r = run_program({dir.file("build/deadlock"), "net.ll_net"}, dir.path());
    EXPECT_EQ(r.err, c.err);
    if (space.deadlocks.empty()) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out, no_deadlock_text);
      return;
    }
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    size_t shortest = SIZE_MAX;
    for (size_t s : space.deadlocks) shortest = std::min(shortest, oracle_trace(space, s).size());
    if (c.unique_trace) {
      EXPECT_EQ(r.out, solution_text(c.unique_trace, shortest));
      return;
    }
    const std::string head = "\nSOLUTION 1:\n";
    const size_t end = r.out.find('\n', head.size());
    ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out;
    ASSERT_NE(end, std::string::npos) << r.out;
    const std::string trace = r.out.substr(head.size(), end - head.size());
    EXPECT_EQ(r.out, solution_text(trace, shortest));
    const std::vector<std::string> names = split_names(trace);
    std::optional<oracle_marking> reached = oracle_replay(read.net, names);
    ASSERT_TRUE(reached) << "not a firing sequence of the net: " << trace;
    const std::vector<std::string> marked = oracle_marking_names(read.net, *reached);
    EXPECT_TRUE(oracle_deadlocks(space).count(marked)) << "not a dead marking after " << trace;
  };
  for (const deadlock_case& c : cases) {
    SCOPED_TRACE(std::string("the deadlock client on ") + c.name);
    check(c);
  }

  SCOPED_TRACE("the deadlock client on a file that does not exist");
  proc_result r = run_program({dir.file("build/deadlock"), "missing.ll_net"}, dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "\nError: cannot open \"missing.ll_net\" for input\n");
}

}  // namespace

TEST(ClientReadme, TheExamplesBuildAgainstOneInstalledCopyAndRun) {
  temp_dir dir;
  ASSERT_TRUE(build_installed_clients(dir, {{"## Unfolding a net with the library", "unfold",
                                             "TESKAL_new_unfolder_manager_ll_net"},
                                            {"## Checking a prefix for deadlocks", "deadlock",
                                             "generate_transition_enabledness_constraints"}}));
  check_unfolding_client(dir);
  check_deadlock_client(dir);
}
