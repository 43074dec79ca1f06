// Reading high-level nets from PEP files: the PEP reader in its high-level mode, with the hooks
// that make high-level places and transitions, parse place types and markings, check markings
// against the place types and record every arc's inscription; then, after a read without error,
// sorting the net and resolving every transition's inscriptions.
#include <memory>

#include "core/error.h"
#include "netio/hl/hl_messages.h"
#include "netio/hl/hl_net.h"
#include "netio/hl/hl_parser.h"
#include "netio/hl/hl_resolve.h"
#include "netio/pep/pep_messages.h"
#include "netio/pep/pep_read.h"

namespace {

class hl_peplexer : public peplexer {
 public:
  hl_peplexer(HLNet* n, const std::string& file, FILE* in) : peplexer(n, SCAN_HL, file, in) {}
  ~hl_peplexer() override { delete pending_type; }

  void clear_place() override {
    peplexer::clear_place();
    delete pending_type;
    pending_type = nullptr;
  }

 protected:
  void hl_place_field(char letter, std::string_view text, unsigned line) override {
    std::string inscription(text);
    if (letter == 'Z') {
      delete pending_type;
      pending_type = parse_place_type(inscription, file_name.c_str(), line);
      return;
    }
    dyn_arr<PNToken*>*& pending = letter == 'z' ? pending_init_marking : pending_cur_marking;
    if (pending) {
      Warning(repeated_field(letter + inscription, file_name, line));
      drop_tokens(pending);
    }
    pending = parse_marking(inscription, file_name.c_str(), line);
  }

  pro_node* new_place(const std::string& name, unsigned number, unsigned line) override {
    if (!pending_type) {
      Warning(no_place_type(name, file_name, line));
      pending_type = new TPlace_type_expr(TPlace_type_expr::PT_ANY);
    }
    HLplace* p = new HLplace(name, number, pending_type, 10);
    pending_type = nullptr;
    take_tokens(pending_init_marking, p->initial_marking);
    take_tokens(pending_cur_marking, p->current_marking);
    p->entry_exit = unsigned(pending_entry_exit);
    // A mismatch is an error, but the reading goes on.
    for (const PNToken* t : p->initial_marking)
      if (p->type->is_in(t) == 0) error(init_marking_type_mistmatch(name, file_name, line));
    for (const PNToken* t : p->current_marking)
      if (p->type->is_in(t) == 0) error(cur_marking_type_mistmatch(name, file_name, line));
    return p;
  }

  pro_node* new_transition(const std::string& name, unsigned number) override {
    HLtransition* t = new HLtransition(name, number, 10);
    t->guard_line = unsigned(pending_line);
    t->guard_text = pending_guard;
    return t;
  }

  void link_TP(pro_node* t, pro_node* p) override {
    tp_arc(static_cast<HLtransition*>(t), static_cast<HLplace*>(p));
  }
  void link_PT(pro_node* p, pro_node* t) override {
    pt_arc(static_cast<HLplace*>(p), static_cast<HLtransition*>(t));
  }

  bool arc_linked(bool tp, pro_node* t, pro_node*) override {
    const unsigned line = unsigned(arc_line);
    if (arc_inscription.empty()) {
      error(tp ? missing_TParc_annotation(arc_first, arc_second, file_name, line)
               : missing_PTarc_annotation(arc_first, arc_second, file_name, line));
      return false;
    }
    HLtransition* tr = static_cast<HLtransition*>(t);
    if (tp)
      tr->add_tp_text(arc_inscription, line);
    else
      tr->add_pt_text(arc_inscription, line);
    arc_inscription.clear();
    return true;
  }

 private:
  TPlace_type_expr* pending_type = nullptr;  // owned until the place is inserted
};

}  // namespace

void HLNet::read_hlnet(const std::string& file) {
  bool ok = read_pep_file(file, [&](FILE* in) { return std::make_unique<hl_peplexer>(this, file, in); });
  if (!ok) return;
  sort_nodes();
  for (HLtransition* t : transitions) parse_tr_expr(t, file.c_str());
}
