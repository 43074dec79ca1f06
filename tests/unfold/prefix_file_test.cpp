// Prefix files of low-level and STG prefixes: the layout byte for byte, the correspondent codes,
// what reading rebuilds (the prefix, the net's nodes, arcs and marking), reading into a prefix
// that already holds one, streams that cannot be sought, and write/read/write round trips on
// prefixes of the reference unfolder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "netio/stg/stg_net.h"
#include "support/mci_bytes.h"
#include "support/proc.h"
#include "support/ref_library_nets.h"
#include "support/ref_prefix_library.h"
#include "support/written_text.h"
#include "unfold/stg_prefix.h"
#include "unfold/unfold_nets.h"

namespace {

typedef event::CorrespondingConfiguration mark;

template <class P>
std::string mci_of(const P& prefix) {
  return written_text([&](FILE* f) { prefix.writeMCI(f); });
}

// Reads the bytes as a prefix file into the prefix; the reader's message, empty when it read.
template <class P>
std::string read_bytes(const std::string& bytes, P& into) {
  temp_dir dir;
  dir.write("p.mci", bytes);
  return read_mci_prefix(into, dir.file("p.mci"));
}

// p1* -> t1 -> p2 -> t2 -> p1: the cut-off t2 repeats the initial marking; with "no_cutoffs" it
// is dropped.
void cycle_prefix(ll_fixture& f, bool keep_cutoff) {
  place* p1 = f.p("p1", 1);
  place* p2 = f.p("p2");
  transition* t1 = f.t("t1", {p1}, {p2});
  transition* t2 = f.t("t2", {p2}, {p1});
  event* e1 = f.b.event(t1, {f.b.initial(p1)});
  if (keep_cutoff) f.b.event(t2, {f.b.post(e1, "p2")}, false)->correspondent.set_event(f.b.virtual_event);
}

const std::string cycle_file =
    mci_bytes({3, 2, 1, 2, 1, 0, 1, 0, 2, 1, 2, 0, 1, 2, 0, 2, 0, 0, 0, 2, 2, 2}, nul("p1") + nul("p2") + n0 +
                                                                                    nul("t1") + nul("t2") + n0);

}  // namespace

TEST(PrefixFile, DocumentedFilesByteForByteAndBack) {
  struct {
    const char* name;
    std::function<void(ll_fixture&)> build;
    std::string file;
  } cases[] = {
      {"one transition",
       [](ll_fixture& f) {
         place* p1 = f.p("p1", 1);
         place* p2 = f.p("p2");
         f.b.event(f.t("t", {p1}, {p2}), {f.b.initial(p1)});
       },
       mci_bytes({2, 1, 1, 1, 0, 1, 0, 2, 1, 0, 0, 0, 2, 1, 2}, nul("p1") + nul("p2") + n0 + nul("t") + n0)},
      {"cycle with its cut-off", [](ll_fixture& f) { cycle_prefix(f, true); }, cycle_file},
      {"cycle with no_cutoffs", [](ll_fixture& f) { cycle_prefix(f, false); },
       mci_bytes({2, 1, 1, 1, 0, 1, 0, 2, 1, 0, 0, 0, 2, 2, 2}, nul("p1") + nul("p2") + n0 + nul("t1") + nul("t2") + n0)},
      {"one marked place, no transitions",
       [](ll_fixture& f) { f.b.initial(f.p("p", 1)); },
       mci_bytes({1, 0, 1, 0, 0, 0, 0, 1, 0, 1}, nul("p") + n0 + n0)},
      {"one unmarked place", [](ll_fixture& f) { f.p("p"); }, mci_bytes({0, 0, 0, 0, 1, 0, 1}, nul("p") + n0 + n0)},
      {"names all empty",
       [](ll_fixture& f) {
         f.b.initial(f.p("", 1));
         f.t("", {}, {});
       },
       mci_bytes({1, 0, 1, 0, 0, 0, 0, 1, 1, 0}, n0 + n0 + n0 + n0)},
      {"empty net", [](ll_fixture&) {}, mci_bytes({0, 0, 0, 0, 0, 0, 0}, n0 + n0)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ll_fixture f;
    c.build(f);
    f.b.finish();  // as the unfolder ends: without the virtual initial event
    EXPECT_EQ(mci_of(f.prefix), c.file);
    ll_prefix again(nullptr);
    ASSERT_EQ(read_bytes(c.file, again), "");
    EXPECT_EQ(mci_of(again), c.file);
  }
  EXPECT_EQ(cycle_file.size(), 102u);
}

TEST(PrefixFile, ReadingRebuildsPrefixNetArcsAndMarking) {
  ll_prefix p(nullptr);
  ASSERT_EQ(read_bytes(cycle_file, p), "");
  ASSERT_NE(p.own_net, nullptr);
  EXPECT_EQ(p.original_net, p.own_net.get());
  EXPECT_TRUE(p.is_well_formed());
  const LLNet& net = *p.original_net;
  ASSERT_EQ(p.places.size(), 3u);
  ASSERT_EQ(p.transitions.size(), 2u);
  event *e1 = p.transitions[0], *e2 = p.transitions[1];
  // The cut-off's postset condition comes from its transition's postset.
  EXPECT_EQ(p.places[2]->label, net.places[0]);
  EXPECT_EQ(p.places[2]->pre_event, e2);
  EXPECT_EQ(e2->correspondent.word(), uintptr_t(mark::EMPTY));
  EXPECT_FALSE(e1->is_cutoff());
  EXPECT_EQ(p.places[1]->postset.size(), 1u);
  EXPECT_EQ(p.places[1]->postset[0], e2);
  // Arcs from the first event of each transition, the initial marking from the initial cut.
  EXPECT_EQ(net.places[0]->get_init_marking(), 1u);
  EXPECT_EQ(net.places[1]->get_init_marking(), 0u);
  for (unsigned i = 0; i < 2; ++i) {
    ASSERT_EQ(net.transitions[i]->preset.size(), 1u);
    ASSERT_EQ(net.transitions[i]->postset.size(), 1u);
    EXPECT_EQ(net.transitions[i]->preset[0], net.places[i]);
    EXPECT_EQ(net.transitions[i]->postset[0], net.places[1 - i]);
  }

  // Places in file order "bb", "a" come out sorted by name, the conditions still on theirs;
  // a place with two initial conditions gets two tokens; a transition without events no arcs.
  ll_prefix q(nullptr);
  ASSERT_EQ(read_bytes(mci_bytes({3, 1, 1, 1, 0, 1, 0, 1, 0, 0, 2, 1, 0, 0, 0, 2, 2, 2},
                                 nul("bb") + nul("a") + n0 + nul("u") + nul("v") + n0),
                       q),
            "");
  const LLNet& sorted = *q.original_net;
  EXPECT_EQ(sorted.places[0]->name, "a");
  EXPECT_EQ(q.places[0]->label->name, "bb");
  EXPECT_EQ(q.places[0]->label->number, 2u);
  EXPECT_EQ(sorted.places[1]->get_init_marking(), 2u);
  EXPECT_EQ(sorted.transitions[0]->preset.size(), 1u);
  EXPECT_EQ(sorted.transitions[0]->postset[0]->name, "a");
  EXPECT_TRUE(sorted.transitions[1]->preset.empty() && sorted.transitions[1]->postset.empty());
}

TEST(PrefixFile, CorrespondentCodes) {
  // a* -> ta -> c, b* -> tb -> d, c d -> tc -> a b; e3 = tc is the cut-off.
  auto file = [](uint32_t code) {
    return mci_bytes({6, 3, 1, 2, 3, 1, 0, 1, 0, 2, 0, 2, 0, 3, 1, 3, 0, 4, 2, 3, 0, 1, 3, 0, 2, 3, 0, 3, code, 0, 0,
                      4, 3, 2},
                     nul("a") + nul("b") + nul("c") + nul("d") + n0 + nul("ta") + nul("tb") + nul("tc") + n0);
  };
  enum { EMPTY, NOT_STORED, HOLDER, ONE_EVENT };
  struct {
    int mark_kind;
    uint32_t code;
    uintptr_t read_back;  // the word read back; 0 stands for the first event
  } cases[] = {{EMPTY, 0, mark::EMPTY},
               {NOT_STORED, MCI_NOT_STORED, mark::UNRECORDED},
               {HOLDER, MCI_NOT_STORED, mark::UNRECORDED},
               {ONE_EVENT, 1, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.mark_kind);
    ll_fixture f(false);
    place *a = f.p("a", 1), *b = f.p("b", 1), *cp = f.p("c"), *d = f.p("d");
    transition *ta = f.t("ta", {a}, {cp}), *tb = f.t("tb", {b}, {d}), *tc = f.t("tc", {cp, d}, {a, b});
    condition *ca = f.b.initial(a), *cb = f.b.initial(b);
    event* e1 = f.b.event(ta, {ca});
    event* e2 = f.b.event(tb, {cb});
    event* e3 = f.b.event(tc, {f.b.post(e1, "c"), f.b.post(e2, "d")}, false);
    dyn_arr<event*> both;
    both.append(e1);
    both.append(e2);
    if (c.mark_kind == EMPTY) e3->correspondent.set_code(mark::EMPTY);
    if (c.mark_kind == NOT_STORED) e3->correspondent.set_code(mark::UNRECORDED);
    if (c.mark_kind == HOLDER) e3->correspondent.assign(both);
    if (c.mark_kind == ONE_EVENT) e3->correspondent.set_event(e1);
    ASSERT_EQ(mci_of(f.prefix), file(c.code));

    ll_prefix back(nullptr);
    ASSERT_EQ(read_bytes(file(c.code), back), "");
    uintptr_t want = c.read_back ? c.read_back : reinterpret_cast<uintptr_t>(back.transitions[0]);
    EXPECT_EQ(back.transitions[2]->correspondent.word(), want);
    EXPECT_EQ(mci_of(back), file(c.code));
  }
}

TEST(PrefixFile, ReadingReplacesWhatThePrefixHeld) {
  // A prefix over a client's net: its nodes and those of the net are replaced, the net object
  // stays the client's.
  choice_fixture f(false);
  f.b.event(f.t1, {f.ca});
  f.b.event(f.t3, {f.cb});
  ASSERT_EQ(read_bytes(mci_bytes({2, 1, 1, 1, 0, 1, 0, 2, 1, 0, 0, 0, 2, 1, 2}, nul("p1") + nul("p2") + n0 + nul("t") + n0),
                       f.prefix),
            "");
  EXPECT_EQ(f.prefix.original_net, &f.net);
  EXPECT_EQ(f.prefix.own_net, nullptr);
  EXPECT_EQ(f.prefix.places.size(), 2u);
  EXPECT_EQ(f.prefix.transitions.size(), 1u);
  ASSERT_EQ(f.net.places.size(), 2u);
  EXPECT_EQ(f.net.places[1]->name, "p2");
  ASSERT_EQ(f.net.transitions.size(), 1u);
  EXPECT_EQ(f.prefix.transitions[0]->label, f.net.transitions[0]);
  EXPECT_TRUE(f.prefix.is_well_formed());
  EXPECT_TRUE(f.net.pro_net::is_well_formed());
}

TEST(PrefixFile, StreamsThatCannotBeSought) {
  // Without a size the counts are not trusted: room is made only for what arrives.
  auto through_pipe = [](const std::string& bytes, ll_prefix& into) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fds[1]);
    FILE* in = fdopen(fds[0], "rb");
    std::string error = read_mci_prefix(into, in, "pipe");
    fclose(in);
    return error;
  };
  ll_prefix p(nullptr);
  EXPECT_EQ(through_pipe(cycle_file, p), "");
  EXPECT_EQ(mci_of(p), cycle_file);
  for (const std::string& bad : {mci_bytes({0xFFFFFFFF, 0xFFFFFFFF, 1, 1}, ""),
                                 mci_bytes({0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, nul("p"))}) {
    ll_prefix q(nullptr);
    EXPECT_EQ(through_pipe(bad, q), "incorrect syntax of pipe");
    EXPECT_EQ(q.original_net, nullptr);  // nothing of it was touched
  }
}

namespace {

// Two safe nets whose prefixes have cut-offs on several transitions, and dining philosophers.
net_outline two_philosophers() {
  return {{{"think0", 1}, {"think1", 1}, {"fork0", 1}, {"fork1", 1}, {"left0", 0}, {"left1", 0}, {"eat0", 0},
           {"eat1", 0}},
          {{"takeleft0", {"think0", "fork0"}, {"left0"}},
           {"takeright0", {"left0", "fork1"}, {"eat0"}},
           {"put0", {"eat0"}, {"think0", "fork0", "fork1"}},
           {"takeleft1", {"think1", "fork1"}, {"left1"}},
           {"takeright1", {"left1", "fork0"}, {"eat1"}},
           {"put1", {"eat1"}, {"think1", "fork1", "fork0"}}}};
}

// Writes the prefix, reads the file into a new prefix and writes that: the same bytes, the same
// statistics, a sound prefix. Returns the prefix read back.
template <class P>
std::unique_ptr<P> check_round_trip(const P& prefix) {
  const std::string first = mci_of(prefix);
  auto back = std::make_unique<P>(nullptr);
  EXPECT_EQ(read_bytes(first, *back), "");
  EXPECT_EQ(mci_of(*back), first);
  EXPECT_EQ(statistics_of(*back), statistics_of(prefix));
  EXPECT_TRUE(back->is_well_formed());
  return back;
}

}  // namespace

TEST(PrefixFile, UnfoldedLowLevelPrefixesRoundTrip) {
  for (const net_outline& outline : {choice_net(), mutex_net(), two_philosophers()})
    for (unsigned order : {1u, 3u}) {
      SCOPED_TRACE(outline.transitions[0].name + ", order " + std::to_string(order));
      auto net = net_of<LLNet>(outline);
      net->sort_nodes();
      ref_options opt;
      opt.order = order;
      ref_prefix r = ref_unfold(ref_net_of(*net), opt);
      ASSERT_TRUE(r.complete);
      ASSERT_GT(ref_cutoffs_count(r), 0u);
      ll_prefix prefix(net.get());
      build_from_ref(prefix, r);
      auto back = check_round_trip(prefix);
      // The net read back: the same nodes by name, and the arcs of every transition that occurs.
      const LLNet& again = *back->original_net;
      ASSERT_EQ(again.transitions.size(), net->transitions.size());
      for (unsigned i = 0; i < net->transitions.size(); ++i) {
        const transition *t = net->transitions[i], *u = again.transitions[i];
        EXPECT_EQ(u->name, t->name);
        ASSERT_EQ(u->preset.size(), t->preset.size());
        for (unsigned k = 0; k < t->preset.size(); ++k) EXPECT_EQ(u->preset[k]->name, t->preset[k]->name);
        ASSERT_EQ(u->postset.size(), t->postset.size());
        for (unsigned k = 0; k < t->postset.size(); ++k) EXPECT_EQ(u->postset[k]->name, t->postset[k]->name);
      }
      for (unsigned i = 0; i < net->places.size(); ++i)
        EXPECT_EQ(again.places[i]->get_init_marking(), net->places[i]->get_init_marking());
    }
}

TEST(PrefixFile, UnfoldedStgPrefixesRoundTrip) {
  const char* const texts[] = {
      ".inputs a\n.outputs c\n.graph\na+ c+\nc+ a-\na- c-\nc- a+\n.marking { <c-,a+> }\n.end\n",
      // A choice between two inputs, one of them followed by a dummy.
      ".inputs a b\n.outputs c\n.dummy d\n.graph\np0 a+ b+\na+ c+\nb+ d\nd c+/1\nc+ a-\nc+/1 b-\n"
      "a- p1\nb- p1\np1 c-\nc- p0\n.marking { p0 }\n.end\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::optional<ref_stg_input> in = ref_read_g_text(text);
    ASSERT_TRUE(in);
    temp_dir dir;
    dir.write("net.g", text);
    STGNet net;
    net.read_stg(dir.file("net.g"));
    ref_prefix r = ref_unfold_stg(in->net, in->stg);
    ASSERT_TRUE(r.complete);
    STGPrefix prefix(&net);
    build_from_ref(prefix, r);
    auto back = check_round_trip(prefix);
    back->parse_signals();
    const STGNet& again = *back->original_net;
    ASSERT_EQ(again.signals.size(), net.signals.size());
    for (unsigned i = 0; i < net.signals.size(); ++i) {
      EXPECT_EQ(again.signals[i]->name, net.signals[i]->name);
      EXPECT_EQ(again.signals[i]->kind, net.signals[i]->kind);
    }
    for (unsigned i = 0; i < net.transitions.size(); ++i) {
      EXPECT_EQ(again.transitions[i]->signal->name, net.transitions[i]->signal->name);
      // A dummy's name carries no sign (the ".g" reader gives it '~').
      if (!net.transitions[i]->is_dummy()) {
        EXPECT_EQ(again.transitions[i]->sign, net.transitions[i]->sign);
      }
    }
  }
}
