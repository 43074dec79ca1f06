// The morvel program as a user meets it: options, the input file, the messages on the standard
// error stream, the files written and the exit status.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "morvel_run_util.h"

namespace {

const char* const communication = "a<b>.0 | a(x).0\n";
const char* const missing_name = "\nError: input file name must be specified\n";

// Writes the communication example as c.pi.
struct cli : ::testing::Test {
  temp_dir dir;
  void SetUp() override { dir.write("c.pi", communication); }
  proc_result run(const std::vector<std::string>& args) { return run_morvel(args, dir.path()); }
  bool wrote(const std::string& base) { return dir.exists(base + ".ll_net") && dir.exists(base + ".lola"); }
  bool wrote_nothing() {
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      std::string ext = e.path().extension().string();
      if (ext == ".ll_net" || ext == ".lola") return false;
    }
    return true;
  }
};

}  // namespace

// Refused command lines: the error, then the usage text, status 2, no file read or written.
TEST_F(cli, RefusedCommandLinesGiveTheErrorAndTheUsageText) {
  struct row {
    std::vector<std::string> args;
    std::string error;
  } rows[] = {
      {{}, missing_name},
      {{"+s"}, missing_name},
      {{"-r", "+t"}, missing_name},
      {{"-", "c.pi"}, "\nError: unrecognized option: -\n"},
      {{"+", "c.pi"}, "\nError: unrecognized option: +\n"},
      {{"+x", "c.pi"}, "\nError: unrecognized option: +x\n"},
      {{"+s", "-q", "c.pi"}, "\nError: unrecognized option: -q\n"},
  };
  for (const row& r : rows) {
    proc_result p = run(r.args);
    std::string where = ::testing::PrintToString(r.args);
    EXPECT_EQ(p.status, 2) << where;
    EXPECT_EQ(p.out, "") << where;
    ASSERT_EQ(p.err.substr(0, r.error.size()), r.error) << where;
    EXPECT_TRUE(is_usage_text(p.err.substr(r.error.size()))) << where << p.err;
    EXPECT_TRUE(wrote_nothing()) << where;
  }
}

// An input that cannot be read, whatever the reason, is named in the error after the file line:
// the usage text follows, status 2, nothing from the scanner and no file written.
TEST_F(cli, UnreadableInputIsNamedAfterTheFileLine) {
  std::filesystem::create_directory(dir.file("d.pi"));
  dir.write("locked.pi", communication);
  std::filesystem::permissions(dir.file("locked.pi"), std::filesystem::perms::none);
  struct row {
    std::vector<std::string> args;
    std::string input;
    bool needs_permissions;  // the superuser reads every file
  } rows[] = {
      {{"+r", "nofile.pi"}, "nofile.pi", false},
      {{"d.pi"}, "d.pi", false},
      {{"locked.pi"}, "locked.pi", true},
  };
  for (const row& r : rows) {
    if (r.needs_permissions && geteuid() == 0) continue;
    proc_result p = run(r.args);
    EXPECT_EQ(p.status, 2) << r.input;
    const std::string lead = "\nFile: " + r.input + "\nError: cannot open \"" + r.input + "\" for input\n";
    ASSERT_EQ(p.err.substr(0, lead.size()), lead) << p.err;
    EXPECT_TRUE(is_usage_text(p.err.substr(lead.size()))) << p.err;
    EXPECT_TRUE(wrote_nothing()) << r.input;
  }
}

// A clean run: every line documented for it, in order, and both files.
TEST_F(cli, CleanRunPrintsTheDumpsAndTheStatistics) {
  proc_result p = run({"c.pi"});
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out, "");
  const std::string text = "a<b>.0 | a(x).0";
  EXPECT_EQ(p.err,
            "\nFile: c.pi"
            "\n Read process: size=7\n" + text +
            "\n\n After converting to safe FCP: size=7\n" + text +
            "\n\n After enforcing NOCLASH: size=7\n" + text +
            "\n\n After dropping the outermost restriction: size=7\n" + text +
            "\nName characteristics:\nx: thread 1 ip_depth 0 r_depth 0 domain {b}\n"
            "\n\n Num values bound: 0"
            "\n Net statistics: |P|=6 |T|=2 |PT|=3 |TP|=4 ave/max|*T|=1.50/2"
            "\n Partitioning by the size of transition preset: 1:1 2:1");
  EXPECT_TRUE(wrote("c"));
}

// Parse errors, a process that is not an FCP and unguarded choices: the messages, status 2, no
// file. A process that parses is always dumped first.
TEST_F(cli, RefusedInputsWriteNoFile) {
  struct row {
    std::string text, err;
  } rows[] = {
      {"", "\nFile: s.pi\nError: pi-Calculus parsing error at 1.1: syntax error, unexpected $end\n"},
      {"P := a<b>.0 | c<d>.0;\ntau.P\n",
       "\nFile: s.pi\n Read process: size=10\nP := a<b>.0 | c<d>.0;\n\ntau.P"
       "\nError: The pi-Calculus specification is not an FCP\n"},
      {"P := tau.0;\na<b>.0 + P\n",
       "\nFile: s.pi\n Read process: size=8\nP := tau.0;\n\na<b>.0 + P"
       "\nError: The pi-Calculus specification has choices that are not guarded\n"},
  };
  for (const row& r : rows) {
    dir.write("s.pi", r.text);
    proc_result p = run({"s.pi"});
    EXPECT_EQ(p.status, 2) << r.text;
    EXPECT_EQ(p.err, r.err) << r.text;
    EXPECT_FALSE(dir.exists("s.ll_net") || dir.exists("s.lola")) << r.text;
  }
}

TEST_F(cli, WarningsOnlyEndWithStatusOne) {
  dir.write("w.pi", "P := 0;\nQ := 0;\nP\n");
  proc_result p = run({"w.pi"});
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(p.err.find("\nWarning: pi-Calculus parsing warning at 1.1-3.2: PID Q is declared but never called (removed)\n"),
            std::string::npos)
      << p.err;
  EXPECT_TRUE(wrote("w"));

  p = run({"+t", "-s", "c.pi"});  // both threads terminate: no warning
  EXPECT_EQ(p.status, 0) << p.err;
  dir.write("loop.pi", "P := tau.P;\nP\n");
  p = run({"+t", "loop.pi"});
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(p.err.find("\nWarning: Option +t was specified, but thread 0 does not have a proper termination point\n"
                       "\nWarning: Option +t was specified, but none of the threads has a proper termination point\n"),
            std::string::npos)
      << p.err;
  EXPECT_TRUE(wrote("loop"));
}

// An output file that cannot be opened is reported; the other one is still written.
TEST_F(cli, UnwritableOutputIsAnErrorAndTheOtherFileIsWritten) {
  std::filesystem::create_directory(dir.file("c.ll_net"));
  proc_result p = run({"c.pi"});
  EXPECT_EQ(p.status, 2);
  EXPECT_NE(p.err.find("\nError: cannot open \"c.ll_net\" for output\n"), std::string::npos) << p.err;
  EXPECT_TRUE(dir.exists("c.lola"));
  EXPECT_EQ(dir.read("c.lola").substr(0, 11), "PLACE SAFE:");
}

TEST_F(cli, OutputNamesFollowTheInputPath) {
  std::filesystem::create_directory(dir.file("dir"));
  struct row {
    std::string input, base;
  } rows[] = {{"dir/x.pi", "dir/x"}, {"x.pi.txt", "x.pi.txt"}, {"x.PI", "x.PI"}, {".pi", ""}, {"y.pipi", "y.pipi"}};
  for (const row& r : rows) {
    dir.write(r.input, communication);
    proc_result p = run({r.input});
    EXPECT_EQ(p.status, 0) << r.input << p.err;
    EXPECT_TRUE(wrote(r.base)) << r.input;
  }
}

// Options: the last occurrence counts, letters after the second character are ignored, the first
// argument that is not an option is the input and everything after it is ignored.
TEST_F(cli, OptionsBeforeTheFileNameOnly) {
  dir.write("r.pi", "P := new r.c<r>.P;\nQ := c(x).Q;\nP | Q\n");
  // Not split (one transition per communication value), no replicated pool, +r ignored.
  proc_result p = run({"-s", "r.pi", "+r", "nothere.pi"});
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.err.find("nothere"), std::string::npos);
  std::string net = dir.read("r.ll_net");
  EXPECT_NE(net.find("\"comm c<r> || c(x) where c=c=c and r=NEW0\""), std::string::npos) << net;
  EXPECT_EQ(net.find("NEW0#"), std::string::npos);
  EXPECT_EQ(net.find("\"match "), std::string::npos);

  p = run({"+r", "-r", "+s", "r.pi"});
  EXPECT_EQ(p.status, 0) << p.err;
  net = dir.read("r.ll_net");
  EXPECT_NE(net.find("\"match c<r> || c(x) where c=c=c\""), std::string::npos) << net;
  EXPECT_EQ(net.find("NEW0#"), std::string::npos);

  p = run({"+rx", "r.pi"});
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_NE(dir.read("r.ll_net").find("NEW0#0"), std::string::npos);

  // -sfoo +tbar acts as -s +t.
  ASSERT_EQ(run({"-s", "+t", "c.pi"}).status, 0);
  std::string plain = dir.read("c.ll_net"), lola = dir.read("c.lola");
  ASSERT_EQ(run({"-sfoo", "+tbar", "c.pi"}).status, 0);
  EXPECT_EQ(dir.read("c.ll_net"), plain);
  EXPECT_EQ(dir.read("c.lola"), lola);
  EXPECT_NE(plain.find("\"$proper_termination_loop\""), std::string::npos);
  EXPECT_NE(plain.find("\"comm a<b> || a(x) where a=a=a and b=b\""), std::string::npos);
}

// Memory exhausted after the library has started: the overflow error, status 5, no file. The
// program runs without sanitizers under an address-space limit.
TEST_F(cli, MemoryExhaustionEndsWithStatusFive) {
  // Every output meets every input, and each communication passes 100 names: 360000 passing
  // transitions with long names.
  std::string out = "a<b", in = "a(x0";
  for (int k = 1; k < 100; ++k) {
    out += ",b";
    in += ",x" + std::to_string(k);
  }
  std::string text = out + ">.0 | " + in + ").0";
  for (int i = 1; i < 60; ++i) text += " | " + out + ">.0 | " + in + ").0";
  dir.write("big.pi", text);
  std::string path = dir.path();
  proc_result p = run_in_child([&] {
    if (chdir(path.c_str()) != 0) return 126;
    rlimit lim{size_t(128) << 20, size_t(128) << 20};
    setrlimit(RLIMIT_AS, &lim);
    execl(MORVEL_UNSANITIZED, MORVEL_UNSANITIZED, "big.pi", static_cast<char*>(nullptr));
    return 127;
  });
  EXPECT_EQ(p.status, 5);
  const std::string tail = "\nError: memory overflow\n";
  ASSERT_GE(p.err.size(), tail.size());
  EXPECT_EQ(p.err.substr(p.err.size() - tail.size()), tail);
  EXPECT_EQ(p.err.substr(0, 13), "\nFile: big.pi");
  EXPECT_FALSE(dir.exists("big.ll_net") || dir.exists("big.lola"));
}
