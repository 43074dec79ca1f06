// The reader takes records of the plain shape the writer gives whole, not token by token. Random
// files, mostly of such records with faults of every kind mixed in, must read exactly as they do
// token by token: the same messages with the same lines, the same exit status, the same net. A
// blank before every line end makes the reader go token by token, since no plain record then
// ends at its line feed; for the token rules the blank changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "core/error.h"
#include "netio/pep/pep_read_support.h"

namespace {

class random_pep_text {
 public:
  explicit random_pep_text(unsigned seed) : rng_(seed) {}

  std::string make() {
    std::string s = pick(8) ? "PEP\nPTNet\nFORMAT_N\n" : "PEP\nPetriBox\nFORMAT_N2\nskipped\n";
    s += "PL\n";
    const unsigned places = rng_() % 8, transitions = rng_() % 6;
    for (unsigned i = 0; i < places; ++i) s += node(i, true);
    s += "TR\n";
    for (unsigned j = 0; j < transitions; ++j) s += node(j, false);
    s += "TP\n";
    for (unsigned k = places && transitions ? rng_() % 10 : 0; k; --k) s += arc(transitions, '<', places);
    s += "PT\n";
    for (unsigned k = places && transitions ? rng_() % 10 : 0; k; --k) s += arc(places, '>', transitions);
    switch (rng_() % 4) {
      case 0:
        return s + "TX\n";
      case 1:
        return s + "% the end";
      case 2:
        return s.substr(0, s.size() - 1);  // no line end after the last line
      default:
        return s;
    }
  }

 private:
  // True but once in n times.
  bool pick(unsigned n) { return rng_() % n != 0; }

  std::string number(unsigned usual) {
    switch (rng_() % 300) {
      case 0:
        return "0";
      case 1:
        return "4294967296";
      case 2:
        return "0" + std::to_string(usual);
      case 3:
        return std::to_string(usual + 2);
      case 4:
        return std::to_string(1 + rng_() % (usual + 1));
      default:
        return std::to_string(usual);
    }
  }

  std::string name() {
    static const char chars[] = "ab_1 %@<>'TRP";
    std::string n;
    for (unsigned k = rng_() % 5; k; --k) n += chars[rng_() % (sizeof chars - 1)];
    switch (rng_() % 30) {
      case 0:
        return "'" + n + "'";
      case 1:
        return pick(8) ? "\"" + n + "\"" : "\"" + n;  // run-away
      case 2:
        return "p" + std::to_string(rng_() % 9) + " ";  // an identifier
      case 3:
        return "";
      default:
        return "\"" + n + "\"";
    }
  }

  std::string line_end() {
    switch (rng_() % 20) {
      case 0:
        return "\r\n";
      case 1:
        return "\n\n";
      case 2:
        return "\n% note\n";
      case 3:
        return " \n";
      default:
        return "\n";
    }
  }

  std::string node(unsigned i, bool place) {
    std::string s = pick(10) ? number(i + 1) : "";
    s += name();
    if (pick(200)) s += std::to_string(int(rng_() % 200) - 20) + "@" + std::to_string(int(rng_() % 300) - 20);
    for (unsigned k = rng_() % 4; k; --k) {
      switch (rng_() % (place ? 9 : 3)) {
        case 0:
          s += "b'x'";
          break;
        case 1:
          s += pick(200) ? "" : "?";
          break;
        case 2:
          s += place ? "k-2" : "v7";
          break;
        case 3:
        case 4:
          s += "M" + std::to_string(pick(200) ? rng_() % 3 : 10001);
          break;
        case 5:
          s += "m" + std::to_string(pick(200) ? rng_() % 3 : 4294967296ull);
          break;
        case 6:
          s += "e";
          break;
        default:
          s += "x";
      }
    }
    return s + line_end();
  }

  std::string arc(unsigned from, char sep, unsigned to) {
    std::string s = number(1 + rng_() % from) + sep + number(1 + rng_() % to);
    if (!pick(8)) s += pick(30) ? " v1" : "w2";
    return s + line_end();
  }

  std::mt19937 rng_;
};

struct reading {
  int level;        // the error level the read and the writing back reached
  std::string err;  // their messages
  std::string net;  // the net as written back, whatever the read left
};

// Reads the text from the same file each time, so that messages name the same file. The read
// runs in this process from the error level of a fresh start, which is put back afterwards.
reading read_and_write_back(const temp_dir& dir, const std::string& text) {
  const std::string file = pep_file(dir, text), back = dir.file("back.ll_net");
  remove(back.c_str());
  const unsigned saved = err_lev.exchange(0);
  testing::internal::CaptureStderr();
  {
    LLNet net;
    net.read_llnet(file);
    net.write_fname(back, "ll_net");
  }
  reading r{int(err_lev.exchange(saved)), testing::internal::GetCapturedStderr(), ""};
  r.net = dir.exists("back.ll_net") ? dir.read("back.ll_net") : "(not written)";
  return r;
}

}  // namespace

TEST(PepWholeRecords, ReadAsTokenByToken) {
  temp_dir dir;
  // About a fifth of these files read cleanly, half give warnings only, the rest an error.
  for (unsigned seed = 0; seed < 300; ++seed) {
    const std::string text = random_pep_text(seed).make();
    SCOPED_TRACE(text);
    const reading whole = read_and_write_back(dir, text);
    const reading by_tokens = read_and_write_back(dir, with_blanks_before_line_ends(text));
    EXPECT_EQ(whole.level, by_tokens.level);
    EXPECT_EQ(whole.err, by_tokens.err);
    EXPECT_EQ(whole.net, by_tokens.net);
  }
}
