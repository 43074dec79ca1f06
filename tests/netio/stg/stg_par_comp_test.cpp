/*
 * Tests parallel composition of STGs: each case reads components from .g texts in a temporary
 * directory, passes them to STGNet::par_comp with a hiding level and a pruning flag, and compares
 * the dump of the result or a child process's status and messages. The components must come out
 * unchanged, so several cases dump them before and after. Transitions of a shared signal are
 * joined across components, and clashing names get a suffix.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/error.h"
#include "netio/stg/stg_support.h"

namespace {

// Output a toggling up and down.
const char* const driver = ".outputs a\n.graph\na+ a-\na- a+\n.marking { <a-,a+> }\n.end\n";
// Input a answered by output c.
const char* const reader = ".inputs a\n.outputs c\n.graph\na+ c+\nc+ a-\na- c-\nc- a+\n.marking { <c-,a+> }\n.end\n";

// The places and transitions expected after the signals line when driver and reader are composed:
// each place line gives name=marking, then preset/postset; each transition line gives its sign and
// signal; T1 joins both components' a+, so it takes one input place from each.
const char* const driver_and_reader =
    "P1 <a+,a->=0 a+/a-\n"
    "P2 <a+,c+>=0 a+/c+\n"
    "P3 <a-,a+>=1 a-/a+\n"
    "P4 <a-,c->=0 a-/c-\n"
    "P5 <c+,a->=0 c+/a-\n"
    "P6 <c-,a+>=1 c-/a+\n"
    "T1 a+ + a <a-,a+>,<c-,a+>/<a+,a->,<a+,c+>\n"
    "T2 a- - a <a+,a->,<c+,a->/<a-,a+>,<a-,c->\n"
    "T3 c+ + c <a+,c+>/<c+,a->\n"
    "T4 c- - c <a-,c->/<c-,a+>\n";

struct components {
  temp_dir dir;
  std::vector<std::unique_ptr<STGNet>> nets;
  // Raw pointers to the nets held in nets, the form par_comp takes; nets keeps ownership.
  dyn_arr<STGNet*> arr;

  explicit components(std::initializer_list<const char*> texts) {
    for (const char* t : texts) {
      nets.push_back(stg_from_text(dir, "c" + std::to_string(nets.size()) + ".g", t));
      arr.append(nets.back().get());
    }
  }
  std::string dumps() const {
    std::string s;
    for (auto& n : nets) s += dump(*n);
    return s;
  }
};

std::string signal_names(const STGNet& net) { return names_of(net.signals); }
std::string place_names(const STGNet& net) { return names_of(net.places); }
std::string transition_names(const STGNet& net) { return names_of(net.transitions); }

}  // namespace

TEST(StgParComp, NoComponentsGiveAnEmptyStg) {
  // With no components, even with pruning on, the result is an STG without signals, not a null
  // pointer.
  std::unique_ptr<STGNet> comp(STGNet::par_comp(dyn_arr<STGNet*>(), 0, true));
  ASSERT_TRUE(comp);
  EXPECT_EQ(dump(*comp), "signals (0 0 0 0)\n");
}

TEST(StgParComp, OneComponentIsCopiedWithComposedNames) {
  components c(
      {".outputs a\n.inputs b\n.graph\n"
       "a+ b+ x y\nx b+\ny b+\nb+ a+/1\na+/1 b-\nb- p\na- p\np a+ a-\n"
       ".marking { p }\n.end\n"});
  std::string before = c.dumps();
  std::unique_ptr<STGNet> comp(STGNet::par_comp(c.arr, 0, false));
  ASSERT_TRUE(comp);
  // x, y and the implicit place between a+ and b+ are one place in the composition.
  EXPECT_EQ(dump(*comp),
            "signals O:a#0 i:b#1 (1 0 1 0)\n"
            "P1 p=1 a-,b-/a+,a-\n"
            "P2 <a+,b+>=0 a+/b+\n"
            "P3 <a+/1,b->=0 a+/1/b-\n"
            "P4 <b+,a+/1>=0 b+/a+/1\n"
            "T1 a+ + a p/<a+,b+>\n"
            "T2 a- - a p/p\n"
            "T3 b+ + b <a+,b+>/<b+,a+/1>\n"
            "T4 b- - b <a+/1,b->/p\n"
            "T5 a+/1 + a <b+,a+/1>/<a+/1,b->\n");
  EXPECT_EQ(c.dumps(), before);
  // The composed place holds its own token objects, not those of the component.
  EXPECT_NE(comp->places[0]->initial_marking[0], c.nets[0]->places[0]->initial_marking[0]);
}

TEST(StgParComp, CommunicationOutputsAndHiding) {
  components c({driver, reader});
  // Hiding 0 keeps the shared signal a as an output; 1 makes it internal, and both 2 and 7 make it
  // a dummy; c, used by one component only, stays an output each time.
  struct {
    unsigned hiding;
    const char* signals;
  } cases[] = {{0, "signals O:a#0 O:c#1 (2 0 0 0)\n"},
               {1, "signals O:c#0 I:a#1 (1 1 0 0)\n"},
               {2, "signals O:c#0 d:a#1 (1 0 0 1)\n"},
               {7, "signals O:c#0 d:a#1 (1 0 0 1)\n"}};
  for (auto& k : cases) {
    std::unique_ptr<STGNet> comp(STGNet::par_comp(c.arr, k.hiding, false));
    ASSERT_TRUE(comp);
    EXPECT_EQ(dump(*comp), std::string(k.signals) + driver_and_reader) << k.hiding;
  }
}

TEST(StgParComp, TwoOutputsOfOneNameFail) {
  proc_result r = run_in_child([] {
    components c({reader, driver, driver});
    STGNet* comp = STGNet::par_comp(c.arr, 0, true);
    // 10 would mean a composition came back; otherwise the error level is returned, 2 here, since
    // a has two drivers.
    return comp ? 10 : int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: parallel composition failed: a is an output of several STGs\n");
}

// In the fourth case three rising transitions meet the rising t+ and the toggling t~/1, giving 3 x
// 2 = 6 joined transitions.
TEST(StgParComp, SignsSynchronise) {
  struct {
    const char *first, *second, *transitions;
  } cases[] = {
      // A rising transition never meets a falling one.
      {".inputs x\n.graph\nx+ p\n.end\n", ".inputs x\n.graph\nx+ q\nq x-\n.end\n", "x+"},
      // A toggle meets either and takes the other's sign; two toggles give a toggle.
      {".inputs t\n.graph\nt p\n.end\n", ".inputs t\n.graph\nt+ q\nt- r\n.end\n", "t+,t-"},
      {".inputs t\n.graph\nt p\n.end\n", ".inputs t\n.graph\nt q\nt/1 q\n.end\n", "t,t/1"},
      {".inputs t\n.graph\nt+ p\nt+/1 p\nt+/2 p\n.end\n", ".inputs t\n.graph\nt+ q\nt~/1 q\n.end\n",
       "t+,t+/1,t+/2,t+/3,t+/4,t+/5"},
      // A component that has the signal but none of its transitions leaves it without any.
      {".inputs x\n.internal w\n.graph\nw+ p\n.end\n", ".inputs x\n.graph\nx+ q\nq x-\n.end\n", "w+"},
  };
  for (auto& k : cases) {
    components c({k.first, k.second});
    std::unique_ptr<STGNet> comp(STGNet::par_comp(c.arr, 0, false));
    ASSERT_TRUE(comp);
    EXPECT_EQ(transition_names(*comp), k.transitions) << k.first << k.second;
  }

  // An input of two components that nobody drives is one input; its transition joins one
  // transition of each component.
  components c({".inputs x\n.outputs y\n.graph\nx+ y+\n.end\n", ".inputs x\n.graph\nx+ q\nq x-\n.end\n"});
  // No component drives x, so hiding 2 leaves it an input; x- drops out because the first
  // component has no x- transition, which leaves q with no consumer.
  std::unique_ptr<STGNet> comp(STGNet::par_comp(c.arr, 2, false));
  EXPECT_EQ(dump(*comp),
            "signals O:y#0 i:x#1 (1 0 1 0)\n"
            "P1 q=0 x+/\n"
            "P2 <x+,y+>=0 x+/y+\n"
            "T1 x+ + x /q,<x+,y+>\n"
            "T2 y+ + y <x+,y+>/\n");
}

// A clashing name from a later component gets _ and that component's index counted from 0: p of
// the second is p_1, q of the third q_2.
TEST(StgParComp, ClashingNamesGetSuffixes) {
  components c({".internal x\n.dummy d\n.graph\nx+ p\nx- p\nd p\n.end\n",
                ".internal x\n.inputs z\n.dummy d\n.graph\nx+ p\nx- p\nz+ q\nz- q\nd q\n.end\n",
                ".internal z w\n.graph\nz+ q\nz- q\nw+ r\n.end\n"});
  std::unique_ptr<STGNet> comp(STGNet::par_comp(c.arr, 0, false));
  ASSERT_TRUE(comp);
  EXPECT_EQ(signal_names(*comp), "w,x,x_1,z_2,z,d,d_1");
  EXPECT_EQ(comp->internals, 4u);
  EXPECT_EQ(comp->dummies, 2u);
  EXPECT_EQ(place_names(*comp), "p,q,r,p_1,q_2");
  EXPECT_EQ(transition_names(*comp), "d,w+,x+,x-,z+,z-,d_1,x_1+,x_1-,z_2+,z_2-");
}

TEST(StgParComp, PruningWorksOnCopies) {
  components c({driver, ".inputs a\n.outputs c\n.graph\na+ c+\nc+ a- s\na- c-\nc- a+\n.marking { <c-,a+> }\n.end\n"});
  std::string before = c.dumps();
  proc_result r = run_in_child([&] {
    // Verbosity 3 makes pruning report each removed place on stderr, numbering the components from
    // 1.
    verbosity_level(3);
    std::unique_ptr<STGNet> comp(STGNet::par_comp(c.arr, 0, true));
    fputs(dump(*comp).c_str(), stdout);
    fputs(c.dumps() == before ? "unchanged\n" : "changed\n", stdout);
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "\n Removing place s in STG 2"
            "\n Removing place <c+,a-> in STG 2"
            "\n Removing place <c-,a+> in STG 2");
  // Only places of the second component are removed, so its c+ and c- keep no output place, while
  // all of the driver's places stay.
  EXPECT_EQ(r.out,
            "signals O:a#0 O:c#1 (2 0 0 0)\n"
            "P1 <a+,a->=0 a+/a-\n"
            "P2 <a+,c+>=0 a+/c+\n"
            "P3 <a-,a+>=1 a-/a+\n"
            "P4 <a-,c->=0 a-/c-\n"
            "T1 a+ + a <a-,a+>/<a+,a->,<a+,c+>\n"
            "T2 a- - a <a+,a->/<a-,a+>,<a-,c->\n"
            "T3 c+ + c <a+,c+>/\n"
            "T4 c- - c <a-,c->/\n"
            "unchanged\n");
}

TEST(StgParComp, PruningKeepsPlacesOfUndrivenOrAmbiguousInputs) {
  // b is not driven; a has two rising transitions; a dummy producer keeps its place.
  components c({driver, ".inputs a b\n.dummy d\n.graph\np a+ a+/1\nq b+\nd r\nr a-\n.end\n"});
  // Only the names are checked; p and q of the second component remain after pruning.
  std::unique_ptr<STGNet> comp(STGNet::par_comp(c.arr, 0, true));
  EXPECT_EQ(place_names(*comp), "p,q,aux,aux_1,<d,a->");
}
