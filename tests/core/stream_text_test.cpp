// Reading the rest of a stream into memory: the size looked up first is only a guess, so a file
// that shrinks or grows after its size was taken, a pipe and a file that reports no size all give
// exactly what there was to read.
#include "core/stream_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/proc.h"

namespace {

std::string text_of_length(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('a' + i % 23 + (i % 97 == 0 ? 1 : 0));
  return s;
}

}  // namespace

TEST(StreamText, AFileThatShrinksOrGrowsAfterItsSizeWasTakenGivesWhatItHolds) {
  temp_dir dir;
  const std::string file = dir.file("f");
  const std::string whole = text_of_length(200000);
  // The length the file has when it is read, after its size was taken at 200000.
  for (size_t now : {size_t(0), size_t(1), size_t(4095), size_t(65536), size_t(150001), size_t(200000),
                     size_t(200001), size_t(450000)}) {
    SCOPED_TRACE(now);
    const std::string contents = text_of_length(std::max(now, whole.size())).substr(0, now);
    dir.write("f", whole);
    FILE* in = fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    const size_t size = stream_size_left(in);
    EXPECT_EQ(size, whole.size());
    // Another writer changes the file between the size query and the read.
    if (now <= whole.size())
      ASSERT_EQ(truncate(file.c_str(), off_t(now)), 0);
    else
      dir.write("f", contents);
    EXPECT_EQ(read_stream_text(in, size), contents);
    fclose(in);
  }
}

TEST(StreamText, TheRestFromTheStreamsPosition) {
  temp_dir dir;
  const std::string whole = text_of_length(100000);
  dir.write("f", whole);
  FILE* in = fopen(dir.file("f").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  char head[10];
  ASSERT_EQ(fread(head, 1, sizeof head, in), sizeof head);
  EXPECT_EQ(stream_size_left(in), whole.size() - sizeof head);
  EXPECT_EQ(read_stream_text(in), whole.substr(sizeof head));
  EXPECT_EQ(stream_size_left(in), 0u);
  EXPECT_EQ(read_stream_text(in), "");
  fclose(in);
}

TEST(StreamText, StreamsWithoutASize) {
  // A pipe, written whole and closed before it is read.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string sent = text_of_length(5000);
  ASSERT_EQ(write(fds[1], sent.data(), sent.size()), ssize_t(sent.size()));
  close(fds[1]);
  FILE* in = fdopen(fds[0], "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(stream_size_left(in), 0u);
  EXPECT_EQ(read_stream_text(in), sent);
  fclose(in);

  // A file of the proc file system, which reports the size 0 but holds text.
  FILE* proc = fopen("/proc/self/status", "rb");
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(stream_size_left(proc), 0u);
  const std::string status = read_stream_text(proc);
  fclose(proc);
  EXPECT_EQ(status.compare(0, 5, "Name:"), 0) << status;
  EXPECT_EQ(status.back(), '\n');
}
