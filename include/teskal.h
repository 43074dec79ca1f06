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

// ---- Reporting, release, nets, nodes and net files ----
// A handle is the address of an object the library made (a net, a node, ...); the client
// releases what it received with TESKAL_free_memory. Arrays of node handles handed out below are
// the object's own arrays: valid until the object changes or is released, never freed by the
// client.
#include <cstdio>

// The process-wide error level (0 none, 1 warnings, 2 errors, 5 memory exhausted): raised to
// level when that is greater; 0 only reads. Returns the level before the call.
unsigned TESKAL_error_level(int level);
// "\nError: <text>\n" (or "\nWarning: ...") on the standard error stream, then the level is
// raised to 2 (or 1). Returns the level before the call.
unsigned TESKAL_error(const std::string& text);
unsigned TESKAL_warning(const std::string& text);
// A negative level only reads; any other value is stored. Returns the level before the call.
int TESKAL_verbosity_level(int level);
// Deletes an object the library handed out; a null handle is ignored.
void TESKAL_free_memory(void* handle);
// The number of configured processors.
int TESKAL_number_of_processors();

// Writes any net to a file in the named format ("ll_net": PEP, any other name: LoLA, for a
// low-level net); a file that cannot be opened or written is an error and the call returns.
void TESKAL_write_net(void* net, const std::string& file, const std::string& format);
// The same onto an open stream, which is neither opened nor closed here.
void TESKAL_write_net(void* net, FILE* out, const std::string& format);
// The net's statistics, handed to print one text at a time.
void TESKAL_print_statistics(void* net, TESKAL_print_callback print);
unsigned TESKAL_get_number_of_places(void* net);
unsigned TESKAL_get_number_of_transitons(void* net);
void* const* TESKAL_get_places(void* net);
void* const* TESKAL_get_transitons(void* net);
// The checks of the net, with their warnings and errors on the standard error stream.
bool TESKAL_is_well_formed(void* net);
// Cuts off what the initial marking never reaches, reporting it, so that it can be removed.
void TESKAL_clean_up(void* net);

unsigned TESKAL_get_preset_size(void* node);
unsigned TESKAL_get_postset_size(void* node);
void* const* TESKAL_get_preset(void* node);
void* const* TESKAL_get_postset(void* node);
// A new place or transition of a low-level net, not in any net, without arcs or tokens; the
// capacities only reserve room for arcs.
void* TESKAL_new_ll_place(const char* name, unsigned number, unsigned preset_capacity, unsigned postset_capacity);
void* TESKAL_new_ll_transition(const char* name, unsigned number, unsigned preset_capacity,
                               unsigned postset_capacity);
