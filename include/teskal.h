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

// ---- Signal transition graphs ----
// A new STG read from a ".g" file; returned also when reading failed (then it is empty): check
// TESKAL_error_level(0) after the call. The client releases it.
void* TESKAL_read_stg(const char* file);
// Gives every dummy transition of the STG a dummy signal of its own, named dum1, dum2, ...
void TESKAL_rename_dummies(void* stg);
// The parallel composition of `count` STGs (not changed): a new STG owned by the client, or null
// when two components have an output of the same name. hiding: 0 keeps the outputs that another
// component reads, 1 makes them internal, any other value dummies; prune first drops, in copies
// of the components, the places that only constrain inputs driven by another component.
void* TESKAL_parrallel_composition(void** stgs, unsigned count, unsigned hiding, bool prune);
