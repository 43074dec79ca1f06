// The writers' text buffer: decimals as "%u" writes them at every digit count, and records put
// in one go or piece by piece across the buffer's flushes.
#include "netio/text_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "netio/written_net.h"

namespace {

template <class F>
std::string through_writer(F f) {
  FILE* out = tmpfile();
  {
    text_writer w(out);
    f(w);
  }
  std::string text;
  rewind(out);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
  fclose(out);
  return text;
}

}  // namespace

TEST(TextWriter, DecimalsAsPrintfWritesThem) {
  std::string expected;
  const std::string text = through_writer([&](text_writer& w) {
    // Both sides of every power of ten, and the ends of the range.
    unsigned p = 1;
    for (int digits = 1; digits <= 10; ++digits, p *= 10) {
      for (unsigned v : {p - 1, p, p + 1, p * 5 + 3}) {
        w.put_number(v);
        w.put(' ');
        expected += std::to_string(v) + " ";
      }
      if (p > UINT_MAX / 10) break;
    }
    for (unsigned v : {0u, UINT_MAX - 1, UINT_MAX}) {
      w.put_number(v);
      w.put(' ');
      expected += std::to_string(v) + " ";
    }
  });
  EXPECT_EQ(text, expected);
}

TEST(TextWriter, RecordsAcrossFlushes) {
  std::string expected;
  const std::string text = through_writer([&](text_writer& w) {
    // Far more than one buffer of short records written in place, mixed with pieces.
    for (unsigned i = 0; i < 20000; ++i) {
      char* o = text_writer::decimal(w.room(22), i * 7919u);
      *o++ = i % 2 ? '<' : '>';
      o = text_writer::decimal(o, i);
      *o++ = '\n';
      w.commit(o);
      expected += std::to_string(i * 7919u) + (i % 2 ? "<" : ">") + std::to_string(i) + "\n";
      if (i % 1000 == 0) {
        const std::string piece(i % 3000 + 1, 'a' + char(i % 26));
        w.put(piece);
        expected += piece;
      }
    }
  });
  EXPECT_EQ(text, expected);
}

// A record with a name longer than the buffer is written piece by piece, the same text.
TEST(TextWriter, PepRecordWithANameLongerThanTheBuffer) {
  LLNet net;
  const std::string name(text_writer::capacity() + 100, 'n');
  add_ll_place(net, name, 2);
  add_ll_place(net, "q");
  const std::string text = written(net, "ll_net");
  EXPECT_NE(text.find("PL\n1\"" + name + "\"20@70M2\n2\"q\"80@0\nTR\n"), std::string::npos) << text.substr(0, 40);
}
