// morvel's outputs for a set of models under every combination of the options +/-r, +/-s and
// +/-t, compared byte for byte with the texts recorded in golden/: the exit status and messages
// of the program, both nets it writes, and the translator's trace at verbosity 5, which names
// every node in the order it is made. The models are the bundled examples and the files
// golden/*.pi. With TESKAL_GOLDEN_RECORD=1 in the environment the test writes the texts instead
// of comparing them; that is only for a deliberate change of what morvel writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/mc_opt.h"
#include "morvel_run_util.h"
#include "pi_test_util.h"
#include "picalc/translate.h"
#include "support/proc.h"

namespace {

const std::string golden_dir = std::string(TESKAL_SOURCE_DIR) + "/tests/picalc/golden";
const std::string examples_dir = std::string(TESKAL_SOURCE_DIR) + "/examples";

struct golden_model {
  std::string name;
  std::string path;
};
void PrintTo(const golden_model& m, std::ostream* os) { *os << m.name; }

std::vector<golden_model> golden_models() {
  std::vector<golden_model> all;
  for (const std::string& dir : {examples_dir, golden_dir})
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".pi") all.push_back({entry.path().stem().string(), entry.path().string()});
  std::sort(all.begin(), all.end(), [](const golden_model& a, const golden_model& b) { return a.name < b.name; });
  return all;
}

// A section of the record: a heading line, then the bytes as they are.
std::string section(const std::string& heading, const std::string& bytes) {
  return "---- " + heading + " (" + std::to_string(bytes.size()) + " bytes)\n" + bytes + "\n";
}

// What the translator reports at verbosity 5 while it translates the text with the options. It
// runs in this process, with the standard error stream sent to a file, from the error level of a
// fresh start; both levels are put back afterwards.
std::string trace(const std::string& text, int replicate, int split, int terminate) {
  temp_dir dir;
  const std::string file = dir.file("trace");
  fflush(stderr);
  const int saved = dup(2);
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_TRUE(saved >= 0 && fd >= 0);
  dup2(fd, 2);
  close(fd);
  const unsigned level = err_lev.exchange(0);
  const int verbosity = verbosity_level(5);
  std::unique_ptr<pi_calc::PiCalculusProcess> process = parse_text(text);
  if (process) {
    mc_opt options;
    options.set("replicate_additional_names_pool", replicate)
        .set("split_communication_actions", split)
        .set("handle_proper_termination", terminate);
    delete pi_calc::morvel(options, *process);
  }
  verbosity_level(verbosity);
  const unsigned reached = err_lev.exchange(level);
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  return "parsed " + std::string(process ? "yes" : "no") + ", error level " + std::to_string(reached) + "\n" +
         read_file(file);
}

// Everything morvel and the translator write for the model, in every option combination.
std::string record(const golden_model& m) {
  const std::string text = read_file(m.path);
  std::string out;
  for (int replicate = 0; replicate < 2; ++replicate)
    for (int split = 0; split < 2; ++split)
      for (int terminate = 0; terminate < 2; ++terminate) {
        const std::vector<std::string> args{replicate ? "+r" : "-r", split ? "+s" : "-s", terminate ? "+t" : "-t",
                                            m.name + ".pi"};
        temp_dir dir;
        dir.write(m.name + ".pi", text);
        morvel_run r = run_unsanitized_morvel(args, dir);
        out += "==== morvel " + args[0] + " " + args[1] + " " + args[2] + " " + args[3] + ": status " +
               std::to_string(r.status) + "\n";
        out += section("stdout", r.out) + section("stderr", r.err);
        for (const char* ext : {".ll_net", ".lola"}) {
          const std::string file = m.name + ext;
          out += dir.exists(file) ? section(ext, dir.read(file)) : "---- " + std::string(ext) + " not written\n";
        }
        out += section("trace", trace(text, replicate, split, terminate));
      }
  return out;
}

struct golden : ::testing::TestWithParam<golden_model> {};

}  // namespace

TEST_P(golden, OutputsAreTheRecordedOnes) {
  const golden_model& m = GetParam();
  const std::string now = record(m);
  const std::string file = golden_dir + "/" + m.name + ".golden";
  const char* recording = getenv("TESKAL_GOLDEN_RECORD");
  if (recording && std::string(recording) == "1") {
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_TRUE(f) << file;
    ASSERT_EQ(fwrite(now.data(), 1, now.size(), f), now.size());
    ASSERT_EQ(fclose(f), 0);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << file << " is not recorded";
  const std::string before = read_file(file);
  if (before == now) return;
  // Point at the first line that differs rather than printing both records.
  size_t at = std::mismatch(before.begin(), before.end(), now.begin(), now.end()).first - before.begin();
  size_t line_start = before.rfind('\n', at == 0 ? 0 : at - 1);
  line_start = line_start == std::string::npos ? 0 : line_start + 1;
  size_t line = std::count(before.begin(), before.begin() + at, '\n') + 1;
  ADD_FAILURE() << m.name << ".golden differs at line " << line << ":\nrecorded: "
                << before.substr(line_start, before.find('\n', at) - line_start)
                << "\nnow:      " << now.substr(line_start, now.find('\n', at) - line_start);
}

INSTANTIATE_TEST_SUITE_P(Models, golden, ::testing::ValuesIn(golden_models()),
                         [](const ::testing::TestParamInfo<golden_model>& info) { return info.param.name; });
