/*
 * Reads and writes the four-byte numbers and single characters of prefix files, least significant
 * byte first whatever the host's byte order. The writers and the reading wrappers end the program
 * through end_on_prefix_file_error on any failed or short transfer; read_4bytes and read_byte only
 * return false.
 */
#include "unfold/prefix_files.h"

#include <cstdlib>

#include "core/error.h"
#include "core/messages.h"

// Reports the message as an Error, then exits with the status from error_level(0), so this
// function never returns.
void end_on_prefix_file_error(const std::string& message) {
  Error(message);
  exit(int(error_level(0)));
}

void Write4bytesNum(unsigned value, FILE* out) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                                  static_cast<unsigned char>((value >> 16) & 0xFF), static_cast<unsigned char>(value >> 24)};
  if (fwrite(bytes, 1, 4, out) != 4) end_on_prefix_file_error(write_error());
}

void WriteChar(char c, FILE* out) {
  if (fputc(static_cast<unsigned char>(c), out) == EOF) end_on_prefix_file_error(write_error());
}

void finish_prefix_file(FILE* out) {
  if (fflush(out) != 0 || ferror(out)) end_on_prefix_file_error(write_error());
}

bool read_4bytes(FILE* in, uint32_t& value) {
  unsigned char b[4];
  if (fread(b, 1, 4, in) != 4) return false;
  // Bytes 01 02 00 00 give 1 + 2·256 = 513.
  value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return true;
}

bool read_byte(FILE* in, char& c) {
  int x = getc(in);
  if (x == EOF) return false;
  c = static_cast<char>(x);
  return true;
}

unsigned Read4bytesNum(FILE* in, const std::string& file) {
  uint32_t v;
  if (!read_4bytes(in, v)) end_on_prefix_file_error(incorr_synt_file(file));
  return v;
}

char ReadChar(FILE* in, const std::string& file) {
  char c;
  if (!read_byte(in, c)) end_on_prefix_file_error(incorr_synt_file(file));
  return c;
}
