#include "picalc/name_characteristics.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "normalise_test_util.h"
#include "picalc/fcp_checks.h"
#include "support/proc.h"

using namespace pi_calc;

namespace {
// The dump of the name characteristics of the normalised process.
std::string dump_of(const std::string& text) {
  auto p = normalised(text);
  if (!p) return "(not parsed)";
  return compute_name_characteristics(*p).dump();
}
}  // namespace

TEST(NameCharacteristics, DumpsOfSmallProcesses) {
  struct row {
    const char* text;
    const char* dump;
  } rows[] = {
      {"a!b.0 | a?x.0", "x: thread 1 ip_depth 0 r_depth 0 domain {b}\n"},
      // restriction under recursion, its name passed on and from there into a parameter
      {"P := new r.a!r.P; Q(y) := y?z.Q[y]; P | a?x.Q[x]",
       "r: thread 0 ip_depth 0 r_depth 0\n"
       "x: thread 1 ip_depth 0 r_depth 0 domain {r}\n"
       "y: thread 1 ip_depth 0 r_depth 0 domain {r}\n"
       "z: thread 1 ip_depth 1 r_depth 0 domain {}\n"},
      // however long the chain of calls
      {"P := new r.a!r.P; Q(u) := R[u]; R(v) := v!v.Q[v]; P | a?x.Q[x]",
       "r: thread 0 ip_depth 0 r_depth 0\n"
       "x: thread 1 ip_depth 0 r_depth 0 domain {r}\n"
       "u: thread 1 ip_depth 0 r_depth 0 domain {r}\n"
       "v: thread 1 ip_depth 0 r_depth 0 domain {r}\n"},
      // one thread: domains come only from calls; parameters count as input depths
      {"P(x,y) := x?z.P[y,x]; P[a,b]",
       "x: thread 0 ip_depth 0 r_depth 0 domain {a, b}\n"
       "y: thread 0 ip_depth 1 r_depth 0 domain {a, b}\n"
       "z: thread 0 ip_depth 2 r_depth 0 domain {}\n"},
      // branches of a choice start from the same depths; later branches are recorded first
      {"P := a?x.(b?y.new r,s.y!r.P + c?z.0); P",
       "x: thread 0 ip_depth 0 r_depth 0 domain {}\n"
       "z: thread 0 ip_depth 1 r_depth 0 domain {}\n"
       "y: thread 0 ip_depth 1 r_depth 0 domain {}\n"
       "r: thread 0 ip_depth 2 r_depth 0\n"
       "s: thread 0 ip_depth 2 r_depth 1\n"},
      // a received name used as a channel carries domains on to the next input (the parser
      // rotates the chain, so the input is thread 0)
      {"a!b.0 | b!c.0 | a?x.x?y.0",
       "x: thread 0 ip_depth 0 r_depth 0 domain {b}\n"
       "y: thread 0 ip_depth 1 r_depth 0 domain {c}\n"},
  };
  for (const row& r : rows) EXPECT_EQ(dump_of(r.text), r.dump) << r.text;
}

TEST(NameCharacteristics, SlotsAndTheirTexts) {
  auto p = normalised("P := a?x.(b?y.new r,s.y!r.P + c?z.0); P");
  ASSERT_TRUE(p);
  NameCharacteristicsMap map = compute_name_characteristics(*p);
  NameInfo* y = name_named(*p, "y", NAME_INPUT);
  NameInfo* z = name_named(*p, "z", NAME_INPUT);
  NameInfo* s = name_named(*p, "s", NAME_RESTRICTED);
  ASSERT_TRUE(y && z && s);
  EXPECT_EQ(map.abstraction(y), map.abstraction(z));
  EXPECT_EQ(map.abstraction(y).hash(), map.abstraction(z).hash());
  EXPECT_EQ(map.abstraction(y).to_str(), "(ip_or_fp, thr:0, dpth:1)");
  EXPECT_EQ(map.abstraction(s).to_str(), "(restr, thr:0, dpth:1)");
  EXPECT_EQ(map.get_r_depth(s), 1u);
  EXPECT_FALSE(map.abstraction(s) == (NameAbstraction{false, 0, 1}));
  EXPECT_EQ((NameAbstraction{true, 1, 0}).to_str(), "(restr, thr:1, dpth:0)");
  // seed 1, then thr and dpth mixed in
  uint32_t h = 1;
  h ^= 1 + 0x9e3779b9u + (h << 6) + (h >> 2);
  h ^= 0 + 0x9e3779b9u + (h << 6) + (h >> 2);
  EXPECT_EQ((NameAbstraction{true, 1, 0}).hash(), h);
  // free names and process identifiers are never keys
  EXPECT_FALSE(map.has(name_named(*p, "a", NAME_FREE)));
  EXPECT_FALSE(map.has(name_named(*p, "P", NAME_PID)));
}

TEST(NameCharacteristics, SynchronisationAndDomainTransfer) {
  // threads: a!c.b!d.b!c.0, a?x.0, b?y.0 (the parser rotates the chain)
  auto p = normalised("a?x.0 | b?y.0 | a!c.b!d.b!c.0");
  ASSERT_TRUE(p);
  NameCharacteristicsMap map = compute_name_characteristics(*p);
  NameInfo *a = name_named(*p, "a", NAME_FREE), *b = name_named(*p, "b", NAME_FREE),
           *c = name_named(*p, "c", NAME_FREE), *d = name_named(*p, "d", NAME_FREE),
           *x = name_named(*p, "x", NAME_INPUT), *y = name_named(*p, "y", NAME_INPUT);
  ASSERT_TRUE(a && b && c && d && x && y);
  EXPECT_EQ(NameArr2str(map.get_domain(x), "{", "}"), "{c}");
  EXPECT_EQ(NameArr2str(map.get_domain(y), "{", "}"), "{c,d}");

  name_arr one;
  one.append(b);
  struct row {
    Action first, second;
    bool sync;
  } rows[] = {
      {Action(ACT_OUTPUT, x), Action(ACT_INPUT, y), true},   // the domains share c
      {Action(ACT_OUTPUT, x), Action(ACT_INPUT, d), false},  // d is not in the domain of x
      {Action(ACT_OUTPUT, c), Action(ACT_INPUT, y), true},
      {Action(ACT_OUTPUT, a), Action(ACT_INPUT, a), true},  // no names on either side
      {Action(ACT_OUTPUT, a, one), Action(ACT_INPUT, a), false},
      {Action(ACT_OUTPUT, a), Action(ACT_OUTPUT, a), false},
      {Action(ACT_INPUT, a), Action(ACT_INPUT, a), false},
      {Action(ACT_OUTPUT, a), Action(ACT_INPUT, b), false},
      {Action(ACT_TAU), Action(ACT_OUTPUT, a), false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(can_synchronise(r.first, r.second, map), r.sync) << r.first.to_str() << " " << r.second.to_str();
    EXPECT_EQ(can_synchronise(r.second, r.first, map), r.sync) << r.second.to_str() << " " << r.first.to_str();
  }

  // concrete senders are inserted in identity order; variables add their whole domain
  EXPECT_TRUE(transfer_domain(x, a, map));
  EXPECT_FALSE(transfer_domain(x, a, map));
  EXPECT_EQ(NameArr2str(map.get_domain(x), "", ""), "a,c");
  EXPECT_FALSE(transfer_domain(x, x, map));
  EXPECT_TRUE(transfer_domain(y, x, map));
  EXPECT_EQ(NameArr2str(map.get_domain(y), "", ""), "a,c,d");
  EXPECT_FALSE(transfer_domain(y, x, map));  // already a subset
  EXPECT_FALSE(transfer_domain(a, c, map));  // a is no key
  EXPECT_FALSE(map.has(a));
}

// A declaration kept by the later thread calls the shared one: the thread's copy gets slots of
// its own thread and only that thread's values.
TEST(NameCharacteristics, NoSlotSharedByTwoThreadsThroughAKeptDeclaration) {
  EXPECT_EQ(dump_of("B(x) := x!x.B[x]; C(y) := y!y.B[y]; B[a] | C[b]"),
            "x: thread 0 ip_depth 0 r_depth 0 domain {a}\n"
            "y: thread 1 ip_depth 0 r_depth 0 domain {b}\n"
            "x_2: thread 1 ip_depth 0 r_depth 0 domain {b}\n");
}

TEST(NameCharacteristics, DumpAtVerbosityThreeAndMissingNamesReported) {
  proc_result r = run_in_child([] {
    auto p = normalised("a!b.0 | a?x.0");
    if (!p) return 10;
    verbosity_level(3);
    NameCharacteristicsMap map = compute_name_characteristics(*p);
    verbosity_level(0);
    if (error_level(0) != 0) return 11;
    // a query about a name that is no key is reported, not answered from thin air
    if (!map.get_domain(name_named(*p, "a", NAME_FREE)).empty()) return 12;
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "\nName characteristics:\nx: thread 1 ip_depth 0 r_depth 0 domain {b}\n"
            "\nError: internal error: the name a has no name characteristics\n");
}

namespace {

// Random finite control processes: three declarations and three threads of outputs, inputs,
// restrictions, guarded choices and calls over a few free names and every name in scope, so
// that received names and parameters serve as channels and pass names on.
struct process_text {
  std::mt19937& rng;
  unsigned fresh = 0;
  const unsigned arity[3] = {1, 2, 1};

  std::string pick(const std::vector<std::string>& scope) { return scope[rng() % scope.size()]; }
  std::string names(const std::vector<std::string>& scope, unsigned n) {
    std::string s;
    for (unsigned k = 0; k < n; ++k) s += (k ? "," : "") + pick(scope);
    return s;
  }
  std::string call(const std::vector<std::string>& scope) {
    unsigned d = rng() % 3;
    return "P" + std::to_string(d) + "[" + names(scope, arity[d]) + "]";
  }
  std::string prefixed(std::vector<std::string> scope, unsigned depth) {
    const std::string channel = pick(scope);
    if (rng() % 2) return channel + "<" + names(scope, rng() % 3) + ">." + sequence(scope, depth);
    std::string got;
    for (unsigned n = rng() % 3, k = 0; k < n; ++k) {
      const std::string z = "z" + std::to_string(fresh++);
      got += (k ? "," : "") + z;
      scope.push_back(z);
    }
    return channel + "(" + got + ")." + sequence(scope, depth);
  }
  std::string sequence(std::vector<std::string> scope, unsigned depth) {
    if (depth == 0) return rng() % 2 ? call(scope) : "0";
    switch (rng() % 6) {
      case 0: {
        const std::string r = "r" + std::to_string(fresh++);
        scope.push_back(r);
        return "new " + r + "." + sequence(scope, depth - 1);
      }
      case 1:
        return "(" + prefixed(scope, depth - 1) + " + " + prefixed(scope, depth - 1) + ")";
      case 2:
        return call(scope);
      default:
        return prefixed(scope, depth - 1);
    }
  }
  std::string process() {
    const std::vector<std::string> free{"a", "b", "c", "d"};
    std::string s;
    for (unsigned d = 0; d < 3; ++d) {
      std::vector<std::string> scope(free);
      std::string params;
      for (unsigned k = 0; k < arity[d]; ++k) {
        const std::string x = "x" + std::to_string(fresh++);
        params += (k ? "," : "") + x;
        scope.push_back(x);
      }
      s += "P" + std::to_string(d) + "(" + params + ") := " + sequence(scope, 4) + ";\n";
    }
    for (unsigned t = 0; t < 3; ++t) s += (t ? " | " : "") + sequence(free, 3);
    return s + "\n";
  }
};

// The characteristics as computed by the definition itself: every pass compares every action
// with every action of the threads before it and transfers along the pairs that synchronise,
// then along every call, until a pass changes nothing.
NameCharacteristicsMap by_passes(const PiCalculusProcess& process) {
  NameCharacteristicsMap map;
  expr_arr threads, calls, found;
  process.get_threads(threads);
  std::vector<std::vector<const Action*>> actions(threads.size());
  auto gather = [&](const TPiExpr* e, unsigned t) {
    for_each_node(e, [&](const TPiExpr* n) {
      if (n->kind == EXPR_PREFIX && n->action->kind != ACT_TAU) actions[t].push_back(n->action);
    });
    e->get_calls(found);
    calls.append(found);
  };
  name_arr orbit;
  for (unsigned t = 0; t < threads.size(); ++t) {
    compute_name_characteristics_aux(threads[t], t, 0, 0, map);
    gather(threads[t], t);
    process.get_orbit(threads[t], orbit);
    for (const NameInfo* pid : orbit) {
      const TProcDecl* d = process.declarations.find(pid);
      for (unsigned k = 0; k < d->params.size(); ++k) map.insert(d->params[k], t, k, 0);
      compute_name_characteristics_aux(d->body, t, d->params.size(), 0, map);
      gather(d->body, t);
    }
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (unsigned s = 0; s < threads.size(); ++s)
      for (unsigned u = 0; u < s; ++u)
        for (const Action* a : actions[s])
          for (const Action* b : actions[u]) {
            if (!can_synchronise(*a, *b, map)) continue;
            const Action* receiver = a->kind == ACT_INPUT ? a : b;
            const Action* sender = receiver == a ? b : a;
            for (unsigned j = 0; j < receiver->names.size(); ++j)
              changed = transfer_domain(receiver->names[j], sender->names[j], map) || changed;
          }
    for (const TPiExpr* c : calls) {
      const TProcDecl* d = process.declarations.find(c->pid);
      for (unsigned j = 0; j < d->params.size() && j < c->names.size(); ++j)
        changed = transfer_domain(d->params[j], c->names[j], map) || changed;
    }
  }
  return map;
}

}  // namespace

TEST(NameCharacteristics, DomainsAreTheFixpointOfThePasses) {
  std::mt19937 rng(11);
  process_text gen{rng};
  unsigned checked = 0, with_domains = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const std::string text = gen.process();
    std::unique_ptr<PiCalculusProcess> p = parse_text(text);
    if (!p || !is_fcp(*p) || !has_guarded_choices(*p)) continue;
    normalise(*p);
    const std::string dump = compute_name_characteristics(*p).dump();
    ASSERT_EQ(dump, by_passes(*p).dump()) << text;
    ++checked;
    for (size_t at = dump.find("domain {"); at != std::string::npos; at = dump.find("domain {", at + 1))
      if (dump[at + 8] != '}') {
        ++with_domains;
        break;
      }
  }
  // The generator must give many processes, most of them with names that receive something.
  EXPECT_GT(checked, 100u);
  EXPECT_GT(with_domains, checked / 2);
}
