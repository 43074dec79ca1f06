// morvel's outputs for generated models much larger than the recorded ones of the golden test,
// in every combination of the options +/-r, +/-s and +/-t: the exit status and checksums of what
// the program writes to its two streams and of both net files. The models are rings of dining
// philosophers, a long choice, a crowd of senders and receivers on one channel and a chain of
// relays that pass fresh names along.
// The outputs are too large to keep, so the table below holds checksums instead. They were taken
// from the translator as it was before any of its speed work, so the test shows that none of
// that work changed a byte. With TESKAL_CHECKSUM_RECORD=1 in the environment the test prints the
// table instead of comparing, from the program named by TESKAL_MORVEL when that is set (another
// build of morvel); that is only for a deliberate change of what morvel writes.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "morvel_run_util.h"
#include "pi_families.h"
#include "support/proc.h"

namespace {

// n senders and n receivers on one channel: every sender can meet every receiver.
std::string crowd(unsigned n) {
  std::string s;
  for (unsigned i = 0; i < n; ++i) s += "a<b>.0 | ";
  for (unsigned i = 0; i < n; ++i) s += std::string("a(x).[x=b].tau.0") + (i + 1 < n ? " | " : "\n");
  return s;
}

// A source of fresh names, n relays in a chain and a sink.
std::string relays(unsigned n) {
  std::string s =
      "Src(c) := new n.c<n>.Src[c];\n"
      "Relay(i,o) := i(x).o<x>.Relay[i,o];\n"
      "Sink(c) := c(m).Sink[c];\n"
      "Src[c0]";
  for (unsigned i = 0; i < n; ++i) s += " | Relay[c" + std::to_string(i) + ",c" + std::to_string(i + 1) + "]";
  return s + " | Sink[c" + std::to_string(n) + "]\n";
}

struct model {
  const char* name;
  std::string text;
};

const model models[] = {
    {"philosophers300", pi_philosophers(300)},
    {"choice3000", pi_choice(3000)},
    {"crowd30", crowd(30)},
    {"relays10", relays(10)},
};

// 64-bit FNV-1a.
uint64_t checksum(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

struct outputs {
  int status;
  uint64_t out, err, ll_net, lola;
};

// What the program writes for the model under the options, as checksums.
outputs run(const model& m, const std::string& options, const std::string& program) {
  temp_dir dir;
  const std::string file = std::string(m.name) + ".pi";
  dir.write(file, m.text);
  std::vector<std::string> args{options.substr(0, 2), options.substr(3, 2), options.substr(6, 2), file};
  morvel_run r = run_unsanitized_morvel(args, dir, program);
  auto written = [&](const char* ext) {
    const std::string name = std::string(m.name) + ext;
    return dir.exists(name) ? checksum(dir.read(name)) : 0;
  };
  return {r.status, checksum(r.out), checksum(r.err), written(".ll_net"), written(".lola")};
}

struct recorded {
  const char* model;
  const char* options;
  outputs expected;
};

// Taken as the header says.
const recorded table[] = {
    {"philosophers300", "-r -s -t", {0, 0xcbf29ce484222325ull, 0x630d50ebb9139c83ull, 0xc20e77909aa677edull, 0x08309c59d696e5d3ull}},
    {"philosophers300", "-r -s +t", {1, 0xcbf29ce484222325ull, 0x815a9881be0083c3ull, 0xc20e77909aa677edull, 0x08309c59d696e5d3ull}},
    {"philosophers300", "-r +s -t", {0, 0xcbf29ce484222325ull, 0x630d50ebb9139c83ull, 0xc20e77909aa677edull, 0x08309c59d696e5d3ull}},
    {"philosophers300", "-r +s +t", {1, 0xcbf29ce484222325ull, 0x815a9881be0083c3ull, 0xc20e77909aa677edull, 0x08309c59d696e5d3ull}},
    {"philosophers300", "+r -s -t", {0, 0xcbf29ce484222325ull, 0x630d50ebb9139c83ull, 0xc20e77909aa677edull, 0x08309c59d696e5d3ull}},
    {"philosophers300", "+r -s +t", {1, 0xcbf29ce484222325ull, 0x815a9881be0083c3ull, 0xc20e77909aa677edull, 0x08309c59d696e5d3ull}},
    {"philosophers300", "+r +s -t", {0, 0xcbf29ce484222325ull, 0x630d50ebb9139c83ull, 0xc20e77909aa677edull, 0x08309c59d696e5d3ull}},
    {"philosophers300", "+r +s +t", {1, 0xcbf29ce484222325ull, 0x815a9881be0083c3ull, 0xc20e77909aa677edull, 0x08309c59d696e5d3ull}},
    {"choice3000", "-r -s -t", {0, 0xcbf29ce484222325ull, 0xd616cd8d24a302a5ull, 0x494b0c9df6a87927ull, 0xa9c17ff621877264ull}},
    {"choice3000", "-r -s +t", {0, 0xcbf29ce484222325ull, 0x47c7e9dac0259527ull, 0xcf723e9878b65b5cull, 0xeb8101d0eb5b2dfaull}},
    {"choice3000", "-r +s -t", {0, 0xcbf29ce484222325ull, 0xd616cd8d24a302a5ull, 0x494b0c9df6a87927ull, 0xa9c17ff621877264ull}},
    {"choice3000", "-r +s +t", {0, 0xcbf29ce484222325ull, 0x47c7e9dac0259527ull, 0xcf723e9878b65b5cull, 0xeb8101d0eb5b2dfaull}},
    {"choice3000", "+r -s -t", {0, 0xcbf29ce484222325ull, 0xd616cd8d24a302a5ull, 0x494b0c9df6a87927ull, 0xa9c17ff621877264ull}},
    {"choice3000", "+r -s +t", {0, 0xcbf29ce484222325ull, 0x47c7e9dac0259527ull, 0xcf723e9878b65b5cull, 0xeb8101d0eb5b2dfaull}},
    {"choice3000", "+r +s -t", {0, 0xcbf29ce484222325ull, 0xd616cd8d24a302a5ull, 0x494b0c9df6a87927ull, 0xa9c17ff621877264ull}},
    {"choice3000", "+r +s +t", {0, 0xcbf29ce484222325ull, 0x47c7e9dac0259527ull, 0xcf723e9878b65b5cull, 0xeb8101d0eb5b2dfaull}},
    {"crowd30", "-r -s -t", {0, 0xcbf29ce484222325ull, 0x184d6d628687ee62ull, 0x46e88c0e235b1636ull, 0x1250d891332afe76ull}},
    {"crowd30", "-r -s +t", {0, 0xcbf29ce484222325ull, 0x762c346855ef7836ull, 0x78b123c74c7e3256ull, 0x648ad74df93c197dull}},
    {"crowd30", "-r +s -t", {0, 0xcbf29ce484222325ull, 0x87041a725a77ba48ull, 0x40cd5605c69ef6f6ull, 0xad0cc7b96c054c90ull}},
    {"crowd30", "-r +s +t", {0, 0xcbf29ce484222325ull, 0xecb7cb7912c4c46bull, 0x17da936cb97899daull, 0x06190771fb4cbaa3ull}},
    {"crowd30", "+r -s -t", {0, 0xcbf29ce484222325ull, 0x184d6d628687ee62ull, 0x46e88c0e235b1636ull, 0x1250d891332afe76ull}},
    {"crowd30", "+r -s +t", {0, 0xcbf29ce484222325ull, 0x762c346855ef7836ull, 0x78b123c74c7e3256ull, 0x648ad74df93c197dull}},
    {"crowd30", "+r +s -t", {0, 0xcbf29ce484222325ull, 0x87041a725a77ba48ull, 0x40cd5605c69ef6f6ull, 0xad0cc7b96c054c90ull}},
    {"crowd30", "+r +s +t", {0, 0xcbf29ce484222325ull, 0xecb7cb7912c4c46bull, 0x17da936cb97899daull, 0x06190771fb4cbaa3ull}},
    {"relays10", "-r -s -t", {0, 0xcbf29ce484222325ull, 0xd3d192c4557821deull, 0xa5a20f0dd21e07dfull, 0x3c81f09ada054bd5ull}},
    {"relays10", "-r -s +t", {1, 0xcbf29ce484222325ull, 0x1f56ca30f9baa6fcull, 0xa5a20f0dd21e07dfull, 0x3c81f09ada054bd5ull}},
    {"relays10", "-r +s -t", {0, 0xcbf29ce484222325ull, 0x4817e27be29ec9d7ull, 0x84d5bcae2eef14e6ull, 0xde7781615eab5ca9ull}},
    {"relays10", "-r +s +t", {1, 0xcbf29ce484222325ull, 0x74bb6a818ffbee0dull, 0x84d5bcae2eef14e6ull, 0xde7781615eab5ca9ull}},
    {"relays10", "+r -s -t", {0, 0xcbf29ce484222325ull, 0xdc3d0c9c99bd626cull, 0xf8f31def81abe134ull, 0x34652132e36ef345ull}},
    {"relays10", "+r -s +t", {1, 0xcbf29ce484222325ull, 0x0ba80d7d02c5a212ull, 0xf8f31def81abe134ull, 0x34652132e36ef345ull}},
    {"relays10", "+r +s -t", {0, 0xcbf29ce484222325ull, 0x8df6b8d3be524dcfull, 0x48ef56275b5938b0ull, 0x740b413d0060a738ull}},
    {"relays10", "+r +s +t", {1, 0xcbf29ce484222325ull, 0x7d6d2cdc03b0f971ull, 0x48ef56275b5938b0ull, 0x740b413d0060a738ull}},
};

const char* const option_sets[] = {"-r -s -t", "-r -s +t", "-r +s -t", "-r +s +t",
                                   "+r -s -t", "+r -s +t", "+r +s -t", "+r +s +t"};

}  // namespace

TEST(MorvelChecksums, OutputsOfLargeModelsAreTheRecordedOnes) {
  const char* recording = getenv("TESKAL_CHECKSUM_RECORD");
  if (recording && std::string(recording) == "1") {
    const char* other = getenv("TESKAL_MORVEL");
    const std::string program = other ? other : MORVEL_UNSANITIZED;
    for (const model& m : models)
      for (const char* o : option_sets) {
        outputs x = run(m, o, program);
        printf("    {\"%s\", \"%s\", {%d, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64
               "ull}},\n",
               m.name, o, x.status, x.out, x.err, x.ll_net, x.lola);
      }
    return;
  }
  ASSERT_EQ(sizeof table / sizeof table[0], sizeof models / sizeof models[0] * 8);
  for (const recorded& r : table) {
    const model* m = nullptr;
    for (const model& x : models)
      if (std::string(x.name) == r.model) m = &x;
    ASSERT_TRUE(m) << r.model;
    SCOPED_TRACE(std::string(r.model) + " " + r.options);
    outputs now = run(*m, r.options, MORVEL_UNSANITIZED);
    EXPECT_EQ(now.status, r.expected.status);
    EXPECT_EQ(now.out, r.expected.out) << "standard output";
    EXPECT_EQ(now.err, r.expected.err) << "standard error";
    EXPECT_EQ(now.ll_net, r.expected.ll_net) << "PEP file";
    EXPECT_EQ(now.lola, r.expected.lola) << "LoLA file";
  }
}
