// The README's unfolding client, as a user meets it: the code is taken from README.md, built
// against the library installed into a temporary prefix with find_package(teskal), and run on a
// net; the prefix file it writes must hold the reference unfolder's prefix.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

}  // namespace

TEST(ClientUnfolderReadme, ClientBuildsAgainstTheInstalledLibraryAndWritesThePrefix) {
  const std::string code = readme_code("## Unfolding a net with the library");
  ASSERT_FALSE(code.empty()) << "README.md has no C++ block under \"Unfolding a net with the library\"";
  ASSERT_NE(code.find("TESKAL_new_unfolder_manager_ll_net"), std::string::npos);

  temp_dir dir;
  std::map<std::string, std::string> cache = build_cache();
  const std::string cmake = cache.count("CMAKE_COMMAND") ? cache["CMAKE_COMMAND"] : "cmake";
  ASSERT_TRUE(ran(run_program({cmake, "--install", TESKAL_BINARY_DIR, "--prefix", dir.file("installed")}),
                  "cmake --install"));

  dir.write("client.cpp", code);
  dir.write("CMakeLists.txt",
            "cmake_minimum_required(VERSION 3.25)\nproject(client CXX)\nset(CMAKE_CXX_STANDARD 20)\n"
            "find_package(teskal REQUIRED)\nadd_executable(client client.cpp)\n"
            "target_link_libraries(client PRIVATE teskal::teskal)\n");
  const std::string flags = sanitizer_flags(cache);
  std::vector<std::string> configure = {cmake,
                                        "-S",
                                        dir.path(),
                                        "-B",
                                        dir.file("build"),
                                        "-DCMAKE_BUILD_TYPE=Debug",
                                        "-DCMAKE_PREFIX_PATH=" + dir.file("installed"),
                                        "-DCMAKE_CXX_FLAGS=" + flags,
                                        "-DCMAKE_EXE_LINKER_FLAGS=" + flags};
  if (cache.count("CMAKE_CXX_COMPILER")) configure.push_back("-DCMAKE_CXX_COMPILER=" + cache["CMAKE_CXX_COMPILER"]);
  if (cache.count("CMAKE_MAKE_PROGRAM") && cache["CMAKE_GENERATOR"] == "Ninja") {
    configure.push_back("-GNinja");
    configure.push_back("-DCMAKE_MAKE_PROGRAM=" + cache["CMAKE_MAKE_PROGRAM"]);
  }
  ASSERT_TRUE(ran(run_program(configure), "configuring the client"));
  ASSERT_TRUE(ran(run_program({cmake, "--build", dir.file("build")}), "building the client"));

  auto net = sorted_net_of<LLNet>(philosophers(2, false));
  TESKAL_write_net(net.get(), dir.file("net.ll_net"), "ll_net");
  ASSERT_EQ(TESKAL_error_level(0), 0u);
  proc_result r = run_program({dir.file("build/client"), "net.ll_net", "prefix.mci"}, dir.path());
  ASSERT_TRUE(ran(r, "the client"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("|B|=", 0), 0u) << r.out;  // the progress lines come first
  EXPECT_NE(r.out.find("\nmax|Q|="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nComparisons: SetIncl/McM/SL/ERV/SAT = "), std::string::npos) << r.out;

  // The prefix file holds the reference prefix of the net as the reader rebuilt it. A reloaded
  // prefix gives its cut-offs postset conditions, so conditions are counted as the reference
  // counts them with the cut-offs' postset places.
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
