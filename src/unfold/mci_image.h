// The content of a prefix file as plain numbers and names, read and checked before any prefix is
// touched: every count is bounded by the file's size before room is made for it, and every place,
// transition and event number lies within its count. The image owns what it holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct mci_image {
  std::vector<uint32_t> event_transitions;    // per event: its transition's number
  std::vector<uint32_t> condition_places;     // per condition record: its place's number
  std::vector<uint32_t> condition_producers;  // per condition record: its producer's position, 0 for none
  // The consumers of condition i are consumers[consumer_starts[i] .. consumer_starts[i + 1]),
  // event positions ascending without repeats.
  std::vector<size_t> consumer_starts{0};
  std::vector<uint32_t> consumers;
  // (event position, correspondent as stored: 0 the empty configuration, MCI_NOT_STORED, else an
  // event position), in file order.
  std::vector<std::pair<uint32_t, uint32_t>> cutoffs;
  std::vector<std::string> place_names, transition_names;

  size_t condition_count() const { return condition_places.size(); }
};

// Reads a prefix file from the stream's position on; file names the stream in messages. Returns
// the error message ("incorrect syntax of F", or the text of wrong_mci_file when the file is too
// small for the counts it announces), empty when the image was read. A stream that cannot be
// sought is read without the size test; what it announces is then only made room for as it is
// read.
std::string read_mci_image(FILE* in, const std::string& file, mci_image& out);
// The same for a named file; one that cannot be opened gives the text of cannot_open_file_inp.
std::string read_mci_image(const std::string& file, mci_image& out);
