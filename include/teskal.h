// teskal: Petri-net verification toolkit, the whole client interface.
// Objects handed out here cross the interface as untyped handles (void*); the client releases
// each with TESKAL_free_memory. Options reach every component through an mc_opt map.
#pragma once

#include <string>
#include <unordered_map>

// The option map: option name to int. A component reads only the keys its caller set; reading a
// key that was never set reports an error and yields 0.
class mc_opt {
 public:
  mc_opt& set(const char* key, int value) {
    values_[key] = value;
    return *this;
  }
  int get(const char* key) const;
  bool has(const char* key) const { return values_.count(key) != 0; }
  size_t size() const { return values_.size(); }

 private:
  std::unordered_map<std::string, int> values_;
};

// A text callback: progress lines and statistics of builders, net statistics.
typedef void (*TESKAL_print_callback)(const char* text);

// Library set-up and shut-down.
void TESKAL_init();
void TESKAL_done();

// ---- Reading nets ----
// Reads a PEP low-level net file (net type "PTNet" or "PetriBox") into a new net, returned also
// when reading failed: check TESKAL_error_level after the call; the net then holds what was read
// before the error. The net belongs to the client (TESKAL_free_memory).
void* TESKAL_read_ll_net(const char* file);
// Splits every place of the net that two or more transitions only read into one place per
// reader; the net is sorted afterwards. Does nothing on prefixes and merged processes.
void TESKAL_replicate_places(void* net);
