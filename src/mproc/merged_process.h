// MergedProcess: the merged process of a safe net, an occurrence-net-like net whose places are
// mp-conditions (a place at an occurrence depth) and whose transitions are mp-events, in the
// low-level and the STG kinds (ll_merged_process, stg_merged_process). It owns its nodes, never
// its original net: the net of a converted prefix stays the client's, and the net that readMP
// builds from a file belongs to whoever holds the merged process (get_original_net), who
// releases it separately.
#pragma once

#include <cstdio>
#include <string>

#include "core/bit_array.h"
#include "mproc/mp_nodes.h"
#include "net/ll_net.h"
#include "netio/stg/stg_net.h"
#include "unfold/process.h"

template <class E, class N>
class MergedProcess : public Process<E, N> {
 public:
  typedef typename Process<E, N>::CONDITION CONDITION;
  typedef typename Process<E, N>::TRANSITION TRANSITION;
  typedef typename Process<E, N>::PLACE PLACE;
  using Process<E, N>::places;       // the mp-conditions
  using Process<E, N>::transitions;  // the mp-events

  // An empty merged process, without an original net unless one is given.
  explicit MergedProcess(N* net = nullptr) : Process<E, N>(net) {}

  bool is_branching_process() const override { return false; }
  // Merged processes answer none of the causal queries of prefixes: the arrays stay as they are.
  void compute_event_environment(E*, const BitArray*, dyn_arr<E*>&, dyn_arr<E*>&) const override {}
  void compute_event_environment_overapproximation(E*, const BitArray*, dyn_arr<E*>&, dyn_arr<E*>&) const override {}
  virtual void downclose(dyn_arr<E*>&, BitArray&) const {}

  // The format name is ignored: merged processes have one file format (".mp").
  void read_fname(const std::string& file, const std::string&) override { readMP(file); }
  void write_file(FILE* out, const std::string&) const override { writeMP(out); }
  // The drawing: mp-events as boxes, mp-conditions as ellipses, nodes pinned to their layers and
  // every cycle drawn as a coloured cluster.
  void write_dot(const std::string& file, const dot_options& options) const override;

  // Writes the ".mp" text at the stream's position and flushes the stream. A node name with a
  // line break cannot be read back: it is reported as an Error and nothing is written.
  void writeMP(FILE* out) const;
  // Replaces the content by the file's, over a new original net rebuilt from the file (the net
  // held before is left alone; the new one is the caller's to release). A file that cannot be
  // opened leaves the content as it was; one that does not read leaves an empty merged process
  // over a new empty net. Either way the merged process has an original net afterwards, and
  // failures are reported through Error.
  void readMP(const std::string& file);

  // Deletes every mp-condition and mp-event; the original net stays.
  void clear_nodes() {
    this->restore_dead_nodes();
    for (E* e : transitions) delete e;
    transitions.clear();
    for (CONDITION* c : places) delete c;
    places.clear();
  }
};

typedef MergedProcess<LL_MPevent, LLNet> ll_merged_process;
typedef MergedProcess<STG_MPevent, STGNet> stg_merged_process;

extern template class MergedProcess<LL_MPevent, LLNet>;
extern template class MergedProcess<STG_MPevent, STGNet>;
