// The rest of an open stream read into memory in one go, for the readers that scan their whole
// input. The size a regular file reports is only a first guess at how much there is: a file that
// shrinks or grows while it is read gives the bytes that were there to read, and the text ends
// where the stream ends (or fails), as any input ends. The caller owns the stream and the text.
#pragma once

#include <cstdio>
#include <string>

// The bytes that a regular file holds beyond the stream's position, as the system reports them
// now; 0 for any other stream (a pipe, say).
size_t stream_size_left(FILE* in);
// Reads from the stream's position to its end; expected (the size the caller looked up) only
// decides how much room the first read takes.
std::string read_stream_text(FILE* in, size_t expected);
// The rest of the stream, its size looked up first.
inline std::string read_stream_text(FILE* in) { return read_stream_text(in, stream_size_left(in)); }
