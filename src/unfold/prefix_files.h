// Prefix files (".mci"): the byte-level reading and writing that all prefix-file code shares.
// Every number is a 4-byte little-endian word and every name a NUL-terminated byte string. A
// write or read that does not complete ends the process with the error level as exit status.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The correspondent code of a cut-off whose corresponding configuration is not stored.
constexpr uint32_t MCI_NOT_STORED = 0xFFFFFFFF;

// The four bytes of value, least significant first, in one write.
void Write4bytesNum(unsigned value, FILE* out);
void WriteChar(char c, FILE* out);
// Flushes a finished prefix file; a write that failed on the way ends the process.
void finish_prefix_file(FILE* out);

// One number or byte; false after a short read (end of file or a read error).
bool read_4bytes(FILE* in, uint32_t& value);
bool read_byte(FILE* in, char& c);
// The same, but a short read reports "incorrect syntax of <file>" and ends the process.
unsigned Read4bytesNum(FILE* in, const std::string& file);
char ReadChar(FILE* in, const std::string& file);

// Reports the error and ends the process with the error level as exit status.
[[noreturn]] void end_on_prefix_file_error(const std::string& message);
