// What the net writers share: a failed write is reported, once per file, in either format.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/error.h"
#include "netio/written_net.h"

TEST(NetWriters, FailedWritesAreReportedOnce) {
  for (const char* format : {"ll_net", "lola"}) {
    proc_result r = run_in_child([&] {
      LLNet net;
      for (int i = 0; i < 2000; ++i) add_ll_place(net, "place" + std::to_string(i), 1);
      net.write_fname("/dev/full", format);  // opens, but no byte can be written
      FILE* f = fopen("/dev/full", "wb");
      net.write_file(f, format);  // the stream form reports as well
      fclose(f);
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 2) << format;
    EXPECT_EQ(r.err, "\nError: cannot write a file\n\nError: cannot write a file\n") << format;
  }
}
