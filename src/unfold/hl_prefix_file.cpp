// The prefix file of a high-level prefix: every distinct (place, colour) pair of its conditions
// is one place of the file, named "place:colour" with the colours right-aligned to one width.
#include <string>
#include <vector>

#include "core/error.h"
#include "core/ptr_set.h"
#include "unfold/hl_binding.h"
#include "unfold/hl_prefix.h"
#include "unfold/mci_write.h"
#include "unfold/prefix_file_messages.h"

namespace {

// A place of the net (its index: number minus 1) with one colour.
struct PlaceColorPair {
  unsigned place;
  const PNToken* colour;  // a condition's colour (or a probe's value); not owned
  unsigned number;        // from 1, given once every pair is known

  bool operator==(const PlaceColorPair& o) const {
    return place == o.place && PNToken::compare_pn_tokens(colour, o.colour) == 0;
  }
};

}  // namespace

template <>
struct std::hash<PlaceColorPair> {
  size_t operator()(const PlaceColorPair& p) const { return size_t(p.colour->hash()) * 1000003u ^ p.place; }
};

namespace {

// The pairs of a prefix's conditions, numbered place by place and, within a place, in token order.
class pair_table {
 public:
  pair_table(const HLPrefix& prefix, unsigned places) : colours_(places) {
    for (const HLcondition* c : prefix.places) {
      if (!c->label || c->label->number - 1 >= places) continue;  // not a place of the net
      PlaceColorPair probe{c->label->number - 1, c->get_color(), 0};
      if (set_.count(&probe)) continue;
      set_.insert(new PlaceColorPair(probe));
      colours_[probe.place].append(probe.colour);
    }
    unsigned n = 0;
    for (unsigned p = 0; p < places; ++p) {
      if (colours_[p].empty()) continue;
      colours_[p].sort<cmp_tok>();
      for (const PNToken* colour : colours_[p]) find(p, colour)->number = ++n;
    }
  }
  ~pair_table() { clear_hash_set(set_); }
  pair_table(const pair_table&) = delete;
  pair_table& operator=(const pair_table&) = delete;

  // The pair of the place index and a colour equal to the one given; null when there is none.
  PlaceColorPair* find(unsigned place, const PNToken* colour) const {
    PlaceColorPair probe{place, colour, 0};
    auto it = set_.find(&probe);
    return it == set_.end() ? nullptr : *it;
  }
  unsigned number_of(const HLcondition* c) const {
    const PlaceColorPair* pair = c->label ? find(c->label->number - 1, c->get_color()) : nullptr;
    return pair ? pair->number : 0;
  }
  unsigned size() const { return unsigned(set_.size()); }
  // The colours of a place's pairs, in the order of their numbers.
  const dyn_arr<const PNToken*>& colours(unsigned place) const { return colours_[place]; }

 private:
  unordered_set_ptr<PlaceColorPair> set_;  // owns its records
  std::vector<dyn_arr<const PNToken*>> colours_;
};

// The pair numbers of the postsets of the cut-off events whose transitions have output places,
// in the order of the events and of each transition's postset. False after reporting an output
// arc whose value is missing or is no pair of the prefix.
bool cutoff_postset_pairs(const HLPrefix& prefix, const pair_table& pairs, std::vector<unsigned>& out) {
  bool ok = true;
  dyn_arr<const PNToken*> binding;
  for (const HLevent* e : prefix.transitions) {
    const HLtransition* t = e->label;
    if (!e->is_cutoff() || !t || t->postset.empty()) continue;
    const bool bound = hl_event_binding(e, binding);
    for (unsigned k = 0; k < t->postset.size(); ++k) {
      const HLplace* p = t->postset[k];
      PNToken* value = bound ? hl_arc_value(t, k, binding) : nullptr;
      const PlaceColorPair* pair = value ? pairs.find(p->number - 1, value) : nullptr;
      if (!value)
        Error(cutoff_arc_without_value(e->get_name(), p->get_name()));
      else if (!pair)
        Error(cutoff_colour_missing(e->get_name(), p->get_name(), value->print()));
      delete value;
      ok = ok && pair;
      out.push_back(pair ? pair->number : 0);
    }
  }
  return ok;
}

}  // namespace

void HLPrefix::writeHLMCI(FILE* out) const {
  static const dyn_arr<HLplace*> no_places;
  static const dyn_arr<HLtransition*> no_transitions;
  const dyn_arr<HLplace*>& net_places = original_net ? original_net->places : no_places;
  const dyn_arr<HLtransition*>& net_transitions = original_net ? original_net->transitions : no_transitions;
  const pair_table pairs(*this, net_places.size());
  std::vector<unsigned> cutoff_pairs;
  if (!cutoff_postset_pairs(*this, pairs, cutoff_pairs)) return;

  Write4bytesNum(places.size() + cutoff_pairs.size(), out);
  Write4bytesNum(transitions.size(), out);
  for (const HLevent* e : transitions) Write4bytesNum(mci_detail::number_of(e->label), out);
  for (const HLcondition* c : places) {
    Write4bytesNum(pairs.number_of(c), out);
    Write4bytesNum(mci_detail::number_of(c->pre_event), out);
    for (const HLevent* h : c->postset) Write4bytesNum(h->number, out);
    Write4bytesNum(0, out);
  }
  unsigned next = 0;
  for (const HLevent* e : transitions) {
    if (!e->is_cutoff() || !e->label) continue;
    for (unsigned k = 0; k < e->label->postset.size(); ++k) {
      Write4bytesNum(cutoff_pairs[next++], out);
      Write4bytesNum(e->number, out);
      Write4bytesNum(0, out);
    }
  }
  write_mci_cutoff_list(transitions, out);

  // Colour texts, right-aligned to the widest.
  std::vector<std::string> texts;
  size_t width = 0;
  for (unsigned p = 0; p < net_places.size(); ++p)
    for (const PNToken* colour : pairs.colours(p)) {
      texts.push_back(colour->print());
      width = std::max(width, texts.back().size());
    }
  const size_t longest = std::max(longest_mci_name(net_places), longest_mci_name(net_transitions));
  Write4bytesNum(pairs.size(), out);
  Write4bytesNum(net_transitions.size(), out);
  Write4bytesNum(unsigned(longest + width + 1), out);
  next = 0;
  for (unsigned p = 0; p < net_places.size(); ++p)
    for (unsigned k = 0; k < pairs.colours(p).size(); ++k, ++next)
      write_mci_name(net_places[p]->get_name() + ':' + std::string(width - texts[next].size(), ' ') + texts[next], out);
  WriteChar(0, out);
  write_mci_names(net_transitions, out);
  finish_prefix_file(out);
}
