// Final states of high-level nets: the token value on every place. Final_State_HL computes the
// state of a configuration from the colours of its cut and the arc expressions of its possible
// extensions (bound in the order of the transition's preset), and owns the tokens it computes
// itself; Final_State_HL_strictly_safe holds at most one token per place (not owned: a
// condition's colour or a computed token) with the event that put it there, and ends the process
// when a place gets a second one. An object belongs to one thread; a computed state is valid
// while the configuration and the prefix stay as they were.
#pragma once

#include "unfold/final_state.h"
#include "unfold/hl_binding.h"

template <class P>
class Final_State_HL : public Final_State<P> {
  typedef Final_State<P> base;

 public:
  typedef typename base::E E;
  typedef typename base::C C;
  typedef typename base::TR TR;
  typedef dyn_arr<const PNToken*> binding;

  dyn_arr<PNToken*> created;  // the tokens computed by this object; owned

  explicit Final_State_HL(const P* p) : base(p) {}
  ~Final_State_HL() override { drop_created(); }

  // The colours of the conditions of the cut that exist, then the values of the output arcs of
  // every event whose conditions are not created yet (a possible extension), computed over the
  // colours of its preset. An arc without expression gives the plain token.
  void compute(TLocal_conf<P>& conf) override {
    drop_created();
    this->reset();
    for (C* c : conf.compute_partial_cut()) add_token(c->label->number - 1, c->get_color(), c->pre_event);
    binding colours;
    for (E* e : conf) {
      const TR* t = e->label;
      if (!t || !e->postset.empty() || t->postset.empty() || !this->produces_outputs(e)) continue;
      if (!hl_event_binding(e, colours)) continue;
      for (unsigned k = 0; k < t->postset.size(); ++k) {
        PNToken* v = k < t->tp_exprs.size() ? hl_arc_value(t, k, colours) : PNToken::dot.copy();
        if (!v) continue;  // no value: nothing is put on the place
        created.append(v);
        add_token(t->postset[k]->number - 1, v, e);
      }
    }
  }

  void mark_place(unsigned place, const PNToken* token) override { add_token(place, token, nullptr); }
  void mark_place_black(unsigned place) override { mark_place(place, &PNToken::dot); }

  // Some binding of the tokens on the preset places is accepted by the transition's guard.
  bool enables(const TR* t) const override {
    binding b;
    for (bool more = get_first_binding(t, b); more; more = get_next_binding(t, b))
      if (t->compute_guard(b.data()) == 1) return true;
    return false;
  }

  // Puts the token on the place, put there by the event (null when none).
  virtual void add_token(unsigned, const PNToken*, E*) {}
  // The bindings of the transition in the state: one token per preset place in preset order.
  // The first one is put into b (false when there is none); each next one replaces it.
  virtual bool get_first_binding(const TR* t, binding& b) const = 0;
  virtual bool get_next_binding(const TR* t, binding& b) const = 0;

 private:
  void drop_created() {
    for (PNToken* t : created) delete t;
    created.clear();
  }
};

template <class P>
class Final_State_HL_strictly_safe : public Final_State_HL<P> {
  typedef Final_State_HL<P> base;

 public:
  typedef typename base::E E;
  typedef typename base::C C;
  typedef typename base::TR TR;
  typedef typename base::binding binding;

  dyn_arr<const PNToken*> tokens;  // by place number minus one; null for an empty place
  dyn_arr<E*> producers;           // the event that put each token there, or null

  explicit Final_State_HL_strictly_safe(const P* p) : base(p) {
    tokens.extend(p->original_net->places.size());
    producers.extend(p->original_net->places.size());
    Final_State_HL_strictly_safe::reset();
  }

  void reset() override {
    for (const PNToken*& t : tokens) t = nullptr;
    for (E*& e : producers) e = nullptr;
  }
  typename base::message_builder unsafety_message() const override { return non_strictly_safe_net; }

  uint32_t compute_hash_code() const override {
    uint32_t h = 12345;
    for (const PNToken* t : tokens) h = state_hash_mix(h, t ? t->hash() : h);
    return h;
  }

  // Place by place: an empty place before a token, then the kinds, then numbers as signed
  // values and tuples and sets by their size and elements; other tokens of one kind are equal.
  int compare_states(const Final_State<P>& other) const override {
    const dyn_arr<const PNToken*>& o = static_cast<const Final_State_HL_strictly_safe&>(other).tokens;
    for (unsigned i = 0; i < tokens.size(); ++i) {
      const PNToken *a = tokens[i], *b = o[i];
      if (a == b) continue;
      if (!a) return -1;
      if (!b) return 1;
      if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
      int r = 0;
      if (a->kind == PNToken::TOK_NUMBER) {
        if (a->value.number != b->value.number) r = a->value.number < b->value.number ? -1 : 1;
      } else if (a->is_collection()) {
        r = PNToken::compare_pn_tokens(a, b);
        if (r < 0) r = -1;  // a null element (never built by the readers) counts as smaller
      }
      if (r) return r;
    }
    return 0;
  }

  bool includes_cond_label(const C* c) const override {
    const PNToken* t = tokens[c->label->number - 1];
    return t && PNToken::compare_pn_tokens(t, c->get_color()) == 0;
  }

  void get_marking(cond_label_map& map) const override {
    map.clear();
    for (unsigned i = 0; i < tokens.size(); ++i)
      if (tokens[i]) map.emplace(CondLabel{i, tokens[i]}, 1);
  }

  // A second token on a place is reported with the producers of both and ends the process.
  void add_token(unsigned place, const PNToken* token, E* e) override {
    if (tokens[place]) this->report_unsafety(place, producers[place], e, this->unsafety_message());
    tokens[place] = token;
    producers[place] = e;
  }

  // The only binding: the tokens of the preset places, when all of them hold one.
  bool get_first_binding(const TR* t, binding& b) const override {
    b.clear();
    for (auto* p : t->preset) {
      const PNToken* tok = tokens[p->number - 1];
      if (!tok) return false;
      b.append(tok);
    }
    return true;
  }
  bool get_next_binding(const TR*, binding&) const override { return false; }
};
