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
// Deletes an object the library handed out; a null handle is ignored. A shared net (see
// "Original nets") goes only when its last holder lets go of it.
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

// ---- Drawing, prefix nodes ----
// Draws any net, prefix or merged process as a Graphviz dot file. The flags say what the labels
// show: place names, place numbers, condition numbers, transition names, transition numbers,
// event numbers; the last keeps implicit places in the drawing. A file that cannot be written
// is an error and the call returns.
void TESKAL_write_dot(void* net, const char* file, bool place_names, bool place_numbers, bool condition_numbers,
                      bool transition_names, bool transition_numbers, bool event_numbers, bool implicit_places);
// A new initial condition of a low-level prefix, an occurrence of the place, with room for
// postset_capacity consuming events; in no net, released by the client.
void* TESKAL_new_condition(unsigned number, void* place, unsigned postset_capacity);
// A new event of a low-level prefix, an occurrence of the transition, with empty preset and
// postset holding at least the given numbers of conditions, not a cut-off; released by the client.
void* TESKAL_new_event(unsigned number, void* transition, unsigned preset_capacity, unsigned postset_capacity);
// The event that produced a condition of a prefix; null for a condition of the initial cut.
void* TESKAL_get_condition_preset(void* condition);

// ---- Reading nets ----
// Reads a PEP low-level net file (net type "PTNet" or "PetriBox") into a new net, returned also
// when reading failed: check TESKAL_error_level after the call; the net then holds what was read
// before the error. The net belongs to the client (TESKAL_free_memory). A null file name is one
// that cannot be opened, as for every reader.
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

// ---- High-level nets ----
// Reads a PEP high-level net file into a new net, which is returned also when reading failed
// (the client looks at TESKAL_error_level and releases the net with TESKAL_free_memory either
// way). High-level nets cannot be written.
void* TESKAL_read_hl_net(const char* file);

// ---- Prefix files ----
// A low-level (STG) prefix read from a prefix file (".mci") into a new prefix, together with a
// new net of its kind that holds the file's places and transitions, with the arcs and initial
// marking that the prefix shows; an STG prefix also gets its signals back from the transition
// names. The client releases the prefix with TESKAL_free_memory; the net is shared (see "Shared
// nets" below). A file that cannot be opened or is not a well-formed prefix file is reported as
// an error and ends the process with the error level as exit status. Prefixes are written with
// TESKAL_write_net.
void* TESKAL_read_ll_prefix(const char* file);
void* TESKAL_read_stg_prefix(const char* file);

// ---- Merged processes ----
// Reads a ".mp" file into a new low-level merged process, returned whatever happens: check
// TESKAL_error_level after the call. The merged process always comes with an original net (the
// net rebuilt from the file; empty when the file did not read), which is shared (see below).
void* TESKAL_read_mproc(const char* file);
// The merged process of a complete low-level (STG) prefix: a new object owned by the client,
// over the prefix's original net, which it refers to. The prefix is not changed.
void* TESKAL_ll_merge(void* prefix);
void* TESKAL_stg_merge(void* prefix);

// ---- Original nets ----
// The original net of a prefix or merged process: the net it was built over, or the net made
// for it when it was read from a file. The prefix or merged process does not own it. Each getter
// takes a prefix or merged process over a net of its kind (low-level, STG, high-level); any
// other handle is an Error and gives null. TESKAL_get_mp_net takes one over any kind of net and
// gives null, without an Error, for a net, which has no original net.
void* TESKAL_get_ll_prefix_net(void* prefix);
void* TESKAL_get_stg_prefix_net(void* prefix);
void* TESKAL_get_hl_prefix_net(void* prefix);
void* TESKAL_get_mp_net(void* mproc);
// Shared nets. The net made for a prefix or merged process read from a file
// (TESKAL_read_ll_prefix, TESKAL_read_stg_prefix, TESKAL_read_mproc) is held by the object read
// with it, by every merged process made from a prefix over it, and by the client from the moment
// a getter above hands it out. The client lets go of it with TESKAL_free_memory on the net's
// handle, at most once, before or after it releases the other holders; TESKAL_done lets go of
// every net the client still holds. The net is deleted when its last holder has let go, so these
// objects may be released in any order and none outlives its net; a client that never asks for
// the net need not release it. A builder given such a net, and what it builds, do not hold it:
// as with any net given to a factory, the client releases the net only after them. A net that
// the client read or made itself is not shared: it stays the client's.

// ---- Builders ----
// A builder turns a net into a prefix of its unfolding (an unfolder) or into a merged process (an
// unraveller). It belongs to the client, who releases it with TESKAL_free_memory (which stops its
// threads) before the result and the net. The object that TESKAL_build returns belongs to the
// client; null when building stopped on an error (check TESKAL_error_level(0)). Building twice is
// not supported. A handle that is not a builder is reported as an Error by the calls below, which
// then give null, 0 or an empty text and do nothing else.
void* TESKAL_build(void* builder);
// Writes the unfolder's preset trees to the file; other builders write nothing.
void TESKAL_print_preset_trees(void* builder, const char* file);
// Seconds before building (an unfolder's constructor) and of the build; the preset trees' weight
// and their unoptimised weight (0 without preset trees).
double TESKAL_stat_preprocessing_time(void* builder);
double TESKAL_stat_building_time(void* builder);
unsigned TESKAL_stat_preset_trees_weight(void* builder);
unsigned TESKAL_stat_preset_trees_unoptimized_weight(void* builder);
// The queue and comparison statistics as texts ("No Queue Statistics Yet" and "No Comparisons
// Statistics Yet" for builders that keep none).
std::string TESKAL_stat_queue(void* builder);
std::string TESKAL_stat_comparisons(void* builder);

// ---- Unfolders ----
// A new unfolder of a low-level net, an STG or a high-level net (a net handle of that kind): it
// copies the options and builds the preset trees at once, sending their progress lines to
// progress; while building it sends one line of running statistics per slice to statistics
// (either callback may be null). It reads "number_of_threads" (at least 1), "unoptimized_trees",
// "conc_rel_size", "non_local_correspondents", "no_cutoffs" and "order", and the STG unfolder
// also "dummy_cutoffs": with 0 the prefix of an STG with dummy transitions holds every state (the
// marking and code after events without a maximal dummy) and every signal enabled through
// dummies (a warning tells when cycles of dummies had to be cut where that may miss some), with
// 1 cut-offs follow the order alone; with "non_local_correspondents" non-zero, cut-offs are also looked for
// among all configurations of the prefix by SAT, which reads "solver", "restrict_branching",
// "store_cnf_formula" and "all_solutions" as well. TESKAL_build returns the complete prefix, which then belongs to the
// client; the net must outlive the unfolder and the prefix. Null for a handle of another kind.
void* TESKAL_new_unfolder_manager_ll_net(void* net, mc_opt& options, TESKAL_print_callback progress,
                                         TESKAL_print_callback statistics);
void* TESKAL_new_unfolder_manager_stg(void* stg, mc_opt& options, TESKAL_print_callback progress,
                                      TESKAL_print_callback statistics);
void* TESKAL_new_unfolder_manager_hl_net(void* net, mc_opt& options, TESKAL_print_callback progress,
                                         TESKAL_print_callback statistics);

// ---- SAT unravellers ----
// A builder that unravels a safe low-level net (an STG) directly into a merged process by SAT,
// without an unfolding. Every TESKAL_build returns a new merged process over the net (the
// client's, null when the net is refused), prints the process-wide solver totals on standard
// output and sends "|B|=.. |E|=.. |Q|=.." running statistics to the callback (which may be null).
// The options must hold "solver", "restrict_branching", "store_cnf_formula", "all_solutions",
// "optimistic_successors", "incremental_acyclic_constraint", "backward_conflict_constraints" and
// "output_configurations". The net is changed during a build and restored at its end. Null (with
// an Error) for a handle of another kind; the same holds for the 2QBF unravellers below.
void* TESKAL_new_unraveller_manager_ll_net(void* net, const mc_opt& options, TESKAL_print_callback callback);
void* TESKAL_new_unraveller_manager_stg(void* stg, const mc_opt& options, TESKAL_print_callback callback);
// The name of a merged-process file (".mp") that every new mp-event of a SAT unravelling is
// checked against; empty (no check) unless the client fills it before the first build.
extern char correct_mp_file[1000];

// ---- 2QBF unravellers ----
// A builder that unravels a safe low-level net (an STG) directly into a merged process level by
// level, dropping cut-offs by a 2QBF check under the adequate order "order" (0 set inclusion,
// 1 McMillan's, 2 size-lexicographic, 3 Foata normal form, 4 place projection). Every
// TESKAL_build returns a new merged process over the net (the client's; null when the net or the
// order is refused), whose waiting candidates end as cut-off mp-events unless "no_cutoffs" is
// set; it prints the process-wide solver totals on standard output and sends
// "conf_size=.. |B|=.. |E|=.. |Q|=.." running statistics to the callback (which may be null).
// The options must hold "solver", "restrict_branching", "store_cnf_formula", "all_solutions",
// "optimistic_successors", "incremental_acyclic_constraint", "backward_conflict_constraints",
// "order" and "no_cutoffs". An unsafe net is reported as an Error (error level 2). The net is
// changed during a build and restored at its end.
void* TESKAL_new_QBF_unraveller_manager_ll_net(void* net, const mc_opt& options, TESKAL_print_callback callback);
void* TESKAL_new_QBF_unraveller_manager_stg(void* stg, const mc_opt& options, TESKAL_print_callback callback);

// ---- LTL ----
// Reads a net of the kind (PEP low-level, PEP high-level, ".g") into which a Buechi monitor has
// been built; node roles come from name prefixes ("_I:", "_L:", "_B:" on transitions, "_A:",
// "_B:", "_V:" on places), missing roles are warnings. The net is returned also when reading
// failed: check TESKAL_error_level(0). The client releases it with TESKAL_free_memory.
void* TESKAL_read_ll_net_ltl(const char* file);
void* TESKAL_read_hl_net_ltl(const char* file);
void* TESKAL_read_stg_ltl(const char* file);
// The LTL twins of the unfolders, for LTL nets of the three kinds (the handles the readers above
// return; null, with an Error, for any other net). Options and callbacks as for the unfolders,
// "dummy_cutoffs" not read. TESKAL_build stops at the first violation found and returns the prefix
// built so far; the violation trace is then read with the getters below.
void* TESKAL_new_unfolder_manager_ll_net_ltl(void* net, mc_opt& options, TESKAL_print_callback progress,
                                             TESKAL_print_callback statistics);
void* TESKAL_new_unfolder_manager_stg_ltl(void* stg, mc_opt& options, TESKAL_print_callback progress,
                                          TESKAL_print_callback statistics);
void* TESKAL_new_unfolder_manager_hl_net_ltl(void* net, mc_opt& options, TESKAL_print_callback progress,
                                             TESKAL_print_callback statistics);
// The violation trace of an LTL unfolder after TESKAL_build: the transitions up to the loop and
// those of the loop, each joined by ",", in an order that respects causality; both empty when no
// violation was found. The text belongs to the unfolder and lives until it is released or built
// again. Null from any builder that is not an LTL unfolder. The three variants of each getter do
// the same.
const char* TESKAL_get_ll_LTL_violation_trace_prefix(void* unfolder);
const char* TESKAL_get_hl_LTL_violation_trace_prefix(void* unfolder);
const char* TESKAL_get_stg_LTL_violation_trace_prefix(void* unfolder);
const char* TESKAL_get_ll_LTL_violation_trace_loop(void* unfolder);
const char* TESKAL_get_hl_LTL_violation_trace_loop(void* unfolder);
const char* TESKAL_get_stg_LTL_violation_trace_loop(void* unfolder);
