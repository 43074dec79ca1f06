// Prefixes: a silent prefix is one transition; an output or input prefix is recorded and meets
// the complementary prefixes of the threads translated before, as one communication transition
// or, split, as channel matching followed by one passing step per name.
#include <string>

#include "picalc/converter_nodes.h"
#include "picalc/morvel_converter.h"

namespace pi_calc {

// Each output or input prefix is appended to current_actions and paired only with prefixes found
// through previous_partners, which come from threads already retired, so two prefixes of the same
// thread never form a communication. The continuation place is created before any pairing, because
// the communication transitions need it as to_place.
void morvel_converter::create_control_action(place* p, TPiExpr* e) {
  Action* action = e->action;
  switch (action->kind) {
    case ACT_TAU: {
      place* q = create_control_aux(e->body);
      transition* t = new_transition(*net, name_generator, "TAU", "\n\tCreating control transition ");
      pt_arc(p, t);
      tp_arc(t, q);
      break;
    }
    case ACT_OUTPUT: {
      Taction out{p, create_control_aux(e->body), action};
      current_actions.append(out);
      // The output is always passed first, as the sending side, so create_control_action_aux gets
      // (out, in) in the same order for both kinds.
      for (unsigned i : previous_partners(*action)) create_control_action_aux(out, previous_actions[i]);
      break;
    }
    case ACT_INPUT: {
      // The received names are in scope in the continuation.
      scope_names.append(action->names);
      Taction in{p, create_control_aux(e->body), action};
      current_actions.append(in);
      for (unsigned i : previous_partners(*action)) create_control_action_aux(previous_actions[i], in);
      // Removes exactly the names appended above, once the continuation and the communications
      // that fill their slots have been built.
      scope_names.truncate(scope_names.size() - action->names.size());
      break;
    }
    default:
      break;
  }
}

// Called after each thread: every recorded prefix gets an index into previous_actions, and that
// index is filed under each value its channel may denote, together with the kind and arity, so
// previous_partners can find it from later threads.
void morvel_converter::retire_current_actions() {
  for (const Taction& a : current_actions) {
    const unsigned number = previous_actions.size();
    previous_actions.append(a);
    const Action& act = *a.action;
    for_each_channel_value(act.channel, name_characteristics,
                           [&](const NameInfo* c) { previous_channels.add(c, act.kind, act.names.size(), number); });
  }
  current_actions.clear();
}

// The earlier prefixes filed under the values the channel may denote; a prefix filed under
// several of them is taken once. Only these can pass can_synchronise with the action.
dyn_arr<unsigned> morvel_converter::previous_partners(const Action& action) const {
  dyn_arr<unsigned> found;
  // Counts the values whose lists gave any numbers; a prefix can appear twice only if two or more
  // lists were merged. For example, a prefix filed under a and under b shows up twice when the
  // channel may denote {a, b}.
  unsigned lists = 0;
  for_each_channel_value(action.channel, name_characteristics, [&](const NameInfo* c) {
    if (const std::vector<unsigned>* numbers = previous_channels.partners(c, action.kind, action.names.size())) {
      for (unsigned n : *numbers) found.append(n);
      ++lists;
    }
  });
  if (lists > 1) {
    found.sort();
    found.remove_duplicates();
  }
  return found;
}

// Takes both control tokens. Passing force=true adds the read arc even when the value place is
// already in t's preset.
void morvel_converter::add_match_arcs(const Taction& out, const Taction& in, const NameInfo* c, transition* t) {
  pt_arc(out.from_place, t);
  pt_arc(in.from_place, t);
  if (out.action->channel->kind != NAME_FREE) substitution.check_eq(out.action->channel, c, t, true);
  if (in.action->channel->kind != NAME_FREE) substitution.check_eq(in.action->channel, c, t, true);
}

void morvel_converter::create_control_action_aux(const Taction& out, const Taction& in) {
  const Action& send = *out.action;
  const Action& receive = *in.action;
  if (!can_synchronise(send, receive, name_characteristics)) return;
  const NameInfo* a = send.channel;
  const NameInfo* a2 = receive.channel;

  // The names both channels may denote.
  name_arr channels;
  // Starts from what the sender's channel may denote and narrows it by the receiver's, so one
  // transition is made per value both may denote.
  if (is_concrete_name(a))
    channels.append(const_cast<NameInfo*>(a));
  else
    channels = name_characteristics.get_domain(a);
  if (is_concrete_name(a2)) {
    channels.clear();
    channels.append(const_cast<NameInfo*>(a2));
  } else {
    channels.intersect<cmp_name_identity>(name_characteristics.get_domain(a2));
  }
  // Restricted names stand for the values of their pools, so each pool value gets its own
  // transition.
  substitution.replace_restricted_names_by_values(channels);

  const std::string pair = send.to_str() + " || " + receive.to_str();
  const std::string where = " where " + a->text + "=" + a2->text + "=";
  const unsigned n = send.names.size();

  // With one name and no splitting there is one comm transition per channel value and sent value:
  // channels {a, b} with sent values {u, v, w} give 6 transitions. Each reads the channel slots,
  // checks that x holds v and writes v into y's slot.
  if (n == 1 && !split_communication) {
    const NameInfo* x = send.names[0];
    const NameInfo* y = receive.names[0];
    name_arr sent = values_of(x);
    for (const NameInfo* c : channels) {
      for (const NameInfo* v : sent) {
        transition* t = new_transition(*net, name_generator,
                                       "comm " + pair + where + c->text + " and " + x->text + "=" + v->text,
                                       "\n\tCreating comm transition ");
        pt_arc(out.from_place, t);
        pt_arc(in.from_place, t);
        if (a->kind != NAME_FREE) read_value(name_characteristics.abstraction(a), c, t);
        if (a2->kind != NAME_FREE) read_value(name_characteristics.abstraction(a2), c, t);
        if (x->kind != NAME_FREE) substitution.check_eq(x, v, t, false);
        fill_slot(name_characteristics.abstraction(y), v, t);
        tp_arc(t, out.to_place);
        tp_arc(t, in.to_place);
      }
    }
    return;
  }

  // In split form a match transition (one per channel value) puts a token into middle[0]. Pass
  // transition k moves it from middle[k] to middle[k+1], and the last one moves it to both
  // continuations. With n = 0 the match leads straight to the continuations.
  dyn_arr<place*> middle;
  for (unsigned k = 0; k < n; ++k)
    middle.append(new_place(*net, name_generator,
                            "$middle " + send.names[k]->text + ":=" + receive.names[k]->text + " in " + pair,
                            "\n\tCreating communication middle place "));

  for (const NameInfo* c : channels) {
    transition* t =
        new_transition(*net, name_generator, "match " + pair + where + c->text, "\n\tCreating match transition ");
    add_match_arcs(out, in, c, t);
    if (n) {
      tp_arc(t, middle[0]);
    } else {
      tp_arc(t, out.to_place);
      tp_arc(t, in.to_place);
    }
  }

  for (unsigned k = 0; k < n; ++k) {
    const NameInfo* x = send.names[k];
    const NameInfo* y = receive.names[k];
    name_arr sent = values_of(x);
    for (const NameInfo* v : sent) {
      transition* t = new_transition(*net, name_generator, "pass " + pair + " where " + x->text + "=" + v->text,
                                     "\n\tCreating pass transition ");
      pt_arc(middle[k], t);
      // force=false: the read arc is added only if x's value place is not already an input of t.
      if (x->kind != NAME_FREE) substitution.check_eq(x, v, t, false);
      fill_slot(name_characteristics.abstraction(y), v, t);
      if (k + 1 < n) {
        tp_arc(t, middle[k + 1]);
      } else {
        tp_arc(t, out.to_place);
        tp_arc(t, in.to_place);
      }
    }
  }
}

}  // namespace pi_calc
