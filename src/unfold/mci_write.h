// Writing prefix files: the whole file of a low-level or STG prefix (write_mci), and the
// sections that the high-level writer shares with it (the cut-off list, the name lists). Every
// write goes through Write4bytesNum and WriteChar, so a failed write ends the process.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/dyn_arr.h"
#include "unfold/prefix_files.h"

namespace mci_detail {

template <class X>
uint32_t number_of(const X* node) {
  return node ? node->number : 0;
}

}  // namespace mci_detail

// The correspondent of a cut-off as stored: 0 for the empty configuration, MCI_NOT_STORED for a
// configuration that is not stored or has several maximal events, else the one event's number.
template <class E>
uint32_t mci_correspondent_code(const E* e) {
  typedef typename E::CorrespondingConfiguration mark;
  const mark& m = e->correspondent;
  if (m.word() == mark::EMPTY) return 0;
  if (m.word() == mark::UNRECORDED || m.holder()) return MCI_NOT_STORED;
  return m.get_event()->number;
}

// The cut-off list (position, correspondent code), its end and the empty reserved section.
template <class E>
void write_mci_cutoff_list(const dyn_arr<E*>& events, FILE* out) {
  for (unsigned i = 0; i < events.size(); ++i)
    if (events[i]->is_cutoff()) {
      Write4bytesNum(i + 1, out);
      Write4bytesNum(mci_correspondent_code(events[i]), out);
    }
  Write4bytesNum(0, out);
  Write4bytesNum(0, out);
}

// The bytes of a name up to its first NUL, and a NUL.
inline void write_mci_name(const std::string& name, FILE* out) {
  for (char c : name) {
    if (!c) break;
    WriteChar(c, out);
  }
  WriteChar(0, out);
}

// Each node's name, then the NUL that ends the list.
template <class X>
void write_mci_names(const dyn_arr<X*>& nodes, FILE* out) {
  for (const X* n : nodes) write_mci_name(n->get_name(), out);
  WriteChar(0, out);
}

template <class X>
size_t longest_mci_name(const dyn_arr<X*>& nodes) {
  size_t m = 0;
  for (const X* n : nodes) m = std::max(m, n->get_name().size());
  return m;
}

// The prefix file of a low-level or STG prefix, at the stream's position; the stream is flushed
// and left open. Conditions made by cut-offs are not stored: the postset places of a cut-off's
// transition stand for them.
template <class P>
void write_mci(const P& prefix, FILE* out) {
  using mci_detail::number_of;
  const auto& conditions = prefix.places;
  const auto& events = prefix.transitions;
  const auto* net = prefix.get_original_net();
  auto cutoff_postset = [](const auto* e) { return e->label ? e->label->postset.size() : 0u; };

  unsigned records = 0;
  for (const auto* c : conditions) records += !c->is_post_cutoff();
  for (const auto* e : events)
    if (e->is_cutoff()) records += cutoff_postset(e);
  Write4bytesNum(records, out);
  Write4bytesNum(events.size(), out);
  for (const auto* e : events) Write4bytesNum(number_of(e->label), out);
  for (const auto* c : conditions) {
    if (c->is_post_cutoff()) continue;
    Write4bytesNum(number_of(c->label), out);
    Write4bytesNum(number_of(c->pre_event), out);
    for (const auto* h : c->postset) Write4bytesNum(h->number, out);
    Write4bytesNum(0, out);
  }
  for (unsigned i = 0; i < events.size(); ++i)
    if (events[i]->is_cutoff() && events[i]->label)
      for (const auto* p : events[i]->label->postset) {
        Write4bytesNum(p->number, out);
        Write4bytesNum(i + 1, out);
        Write4bytesNum(0, out);
      }
  write_mci_cutoff_list(events, out);

  if (net) {
    Write4bytesNum(net->places.size(), out);
    Write4bytesNum(net->transitions.size(), out);
    Write4bytesNum(unsigned(std::max(longest_mci_name(net->places), longest_mci_name(net->transitions))), out);
    write_mci_names(net->places, out);
    write_mci_names(net->transitions, out);
  } else {
    for (int i = 0; i < 3; ++i) Write4bytesNum(0, out);
    WriteChar(0, out);
    WriteChar(0, out);
  }
  finish_prefix_file(out);
}
