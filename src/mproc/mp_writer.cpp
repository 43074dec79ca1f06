// The ".mp" writer, and the one instance of each merged-process kind.
#include <algorithm>
#include <cstdio>

#include "core/error.h"
#include "mproc/merged_process.h"
#include "mproc/mp_messages.h"

namespace {

template <class X>
unsigned label_number(const X* node) {
  return node->label ? node->label->number : 0;
}

// The first name that holds a line break is reported; such a name would end its line early.
template <class X>
bool names_writable(const dyn_arr<X*>& nodes) {
  for (const X* n : nodes)
    if (n->get_name().find('\n') != std::string::npos) {
      Error(mp_unwritable_name(n->get_name()));
      return false;
    }
  return true;
}

template <class X>
void write_names(FILE* out, const dyn_arr<X*>& nodes) {
  for (const X* n : nodes) {
    std::string name = n->get_name();
    fputc('\n', out);
    fwrite(name.data(), 1, name.size(), out);
  }
}

template <class X>
size_t longest_name(const dyn_arr<X*>& nodes) {
  size_t m = 0;
  for (const X* n : nodes)
    if (n->get_name().size() > m) m = n->get_name().size();
  return m;
}

}  // namespace

template <class E, class N>
void MergedProcess<E, N>::writeMP(FILE* out) const {
  const N* net = this->original_net;
  if (net && (!names_writable(net->places) || !names_writable(net->transitions))) return;
  fprintf(out, "%u %u %u %u", places.size(), transitions.size(), net ? net->places.size() : 0,
          net ? net->transitions.size() : 0);
  for (const CONDITION* c : places) fprintf(out, "\n%u %u %u", label_number(c), c->depth, c->tokens);
  for (const E* e : transitions) {
    fprintf(out, "\n%u %u %u %u", label_number(e), e->is_cutoff() ? 1u : 0u, e->preset.size(), e->postset.size());
    for (const CONDITION* c : e->preset) fprintf(out, " %u", c->number - 1);
    for (const CONDITION* c : e->postset) fprintf(out, " %u", c->number - 1);
  }
  size_t longest = net ? std::max(longest_name(net->places), longest_name(net->transitions)) : 0;
  fprintf(out, "\n%zu", longest + 1);
  if (net) {
    write_names(out, net->places);
    write_names(out, net->transitions);
  }
  fputc('\n', out);
  fflush(out);
}

// The members defined in the header and here; the reader and the drawing instantiate their own.
template class MergedProcess<LL_MPevent, LLNet>;
template class MergedProcess<STG_MPevent, STGNet>;
