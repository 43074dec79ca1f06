// The PEP low-level net writer: header, place and transition records laid out by node rank,
// then the arcs grouped by transition. Records are numbered by position and arcs by node number,
// so the net must be numbered by position (as sorting and dead-node removal leave it).
#include <cstdio>
#include <string>

#include "core/error.h"
#include "net/ll_net.h"
#include "net/node_prefetch.h"
#include "net/node_ranks.h"
#include "netio/text_writer.h"

namespace {

// A PEP name stands between double quotes on one line: it cannot hold a double quote or a line
// end, and the C text of a record cannot hold a NUL.
bool pep_writable(const std::string& name) {
  for (char c : name)
    if (c == '"' || c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

std::string pep_unwritable_name(const std::string& name) {
  std::string shown;
  for (char c : name) {
    if (c == '\n')
      shown += "\\n";
    else if (c == '\r')
      shown += "\\r";
    else if (c == '\0')
      shown += "\\0";
    else
      shown += c;
  }
  return "the name " + shown + " cannot be written to a PEP file: it holds a double quote or a line end";
}

template <class N>
bool all_writable(const dyn_arr<N*>& nodes) {
  for (unsigned i = 0; i < nodes.size(); ++i) {
    prefetch_ahead(nodes, i, node_prefetch::NAME);
    if (!pep_writable(nodes[i]->name)) {
      Error(pep_unwritable_name(nodes[i]->name));
      return false;
    }
  }
  return true;
}

// Id, quoted name and position of one record, without the line feed.
void write_record_head(text_writer& out, unsigned position, const std::string& name, unsigned rank) {
  out.put_number(position);
  out.put('"');
  out.put(name);
  out.put('"');
  out.put_number(20 + 60 * (position - 1));
  out.put('@');
  out.put_number(70 * rank);
}

// "first" sep "second" and the line feed.
void write_arc(text_writer& out, unsigned first, char sep, unsigned second) {
  out.put_number(first);
  out.put(sep);
  out.put_number(second);
  out.put('\n');
}

}  // namespace

void LLNet::write_llnet(FILE* stream) const {
  // A name the format cannot hold would give a file that reads back as another net (or not at
  // all): nothing is written then.
  if (!all_writable(places) || !all_writable(transitions)) return;

  const net_arc_index arcs(places, transitions);
  dyn_arr<unsigned> place_rank, transition_rank;
  ::compute_node_ranks(arcs, place_rank, transition_rank);

  text_writer out(stream);
  out.put("PEP\nPTNet\nFORMAT_N\n");
  out.put("PL\n");
  for (unsigned i = 0; i < places.size(); ++i) {
    prefetch_ahead(places, i, node_prefetch::NAME);
    const place* p = places[i];
    write_record_head(out, i + 1, p->name, place_rank[p->number - 1]);
    if (p->initial_marking.size()) {
      out.put('M');
      out.put_number(p->initial_marking.size());
    }
    if (p->current_marking.size()) {
      out.put('m');
      out.put_number(p->current_marking.size());
    }
    if (p->entry_exit == 0)
      out.put('e');
    else if (p->entry_exit == 2)
      out.put('x');
    out.put('\n');
  }
  out.put("TR\n");
  for (unsigned j = 0; j < transitions.size(); ++j) {
    prefetch_ahead(transitions, j, node_prefetch::NAME);
    const transition* t = transitions[j];
    write_record_head(out, j + 1, t->name, transition_rank[t->number - 1]);
    out.put('\n');
  }
  out.put("TP\n");
  for (unsigned j = 0; j < transitions.size(); ++j)
    for (const unsigned* p = arcs.transition_post.begin(j); p != arcs.transition_post.end(j); ++p)
      write_arc(out, j + 1, '<', *p + 1);
  out.put("PT\n");
  for (unsigned j = 0; j < transitions.size(); ++j)
    for (const unsigned* p = arcs.transition_pre.begin(j); p != arcs.transition_pre.end(j); ++p)
      write_arc(out, *p + 1, '>', j + 1);
  out.flush();
  check_written_stream(stream);
}
