// text_writer: the output of the net writers without the printf machinery. Characters, texts and
// unsigned decimals are gathered in the writer's own buffer and handed to the stream in large
// blocks. The stream stays the caller's; what is buffered goes out with flush(), which the
// caller runs before it checks the stream, and at the latest when the writer is destroyed.
#pragma once

#include <cstdio>
#include <cstring>
#include <string_view>

class text_writer {
 public:
  explicit text_writer(FILE* out) : out_(out) {}
  ~text_writer() { flush(); }
  text_writer(const text_writer&) = delete;
  text_writer& operator=(const text_writer&) = delete;

  void put(char c) {
    if (used_ == sizeof buf_) flush();
    buf_[used_++] = c;
  }
  void put(std::string_view s) {
    if (s.size() > sizeof buf_ - used_) {
      flush();
      if (s.size() > sizeof buf_) {
        fwrite(s.data(), 1, s.size(), out_);
        return;
      }
    }
    memcpy(buf_ + used_, s.data(), s.size());
    used_ += s.size();
  }
  // In decimal, as "%u" writes it.
  void put_number(unsigned v) { commit(decimal(room(10), v)); }

  // Writing a short record in one go: room(n) gives the place for n more bytes (at most the
  // buffer's size), the caller fills them from there and hands the end of what it wrote to
  // commit.
  char* room(size_t n) {
    if (sizeof buf_ - used_ < n) flush();
    return buf_ + used_;
  }
  void commit(char* end) { used_ = size_t(end - buf_); }
  static constexpr size_t capacity() { return sizeof buf_; }

  // v in decimal at at, as "%u" writes it; returns the end.
  static char* decimal(char* at, unsigned v) {
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const unsigned digits = v < 100000 ? (v < 100 ? (v < 10 ? 1 : 2) : v < 1000 ? 3 : v < 10000 ? 4 : 5)
                                       : v < 10000000 ? (v < 1000000 ? 6 : 7)
                                                      : v < 100000000 ? 8 : v < 1000000000 ? 9 : 10;
    char* end = at + digits;
    char* p = end;
    while (v >= 100) {
      const unsigned two = (v % 100) * 2;
      v /= 100;
      *--p = pairs[two + 1];
      *--p = pairs[two];
    }
    if (v >= 10) {
      *--p = pairs[v * 2 + 1];
      *--p = pairs[v * 2];
    } else {
      *--p = char('0' + v);
    }
    return end;
  }

  void flush() {
    if (used_) fwrite(buf_, 1, used_, out_);
    used_ = 0;
  }

 private:
  FILE* out_;
  char buf_[1 << 15];
  size_t used_ = 0;
};
