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
  void put_number(unsigned v) {
    char digits[10];
    unsigned n = 0;
    do {
      digits[n++] = char('0' + v % 10);
      v /= 10;
    } while (v);
    if (sizeof buf_ - used_ < n) flush();
    while (n) buf_[used_++] = digits[--n];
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
