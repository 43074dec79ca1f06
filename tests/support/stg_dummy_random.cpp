#include "support/stg_dummy_random.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

struct transition {
  std::string name;
  bool dummy = false;
  std::vector<std::string> pre, post;
};

struct component {
  std::vector<std::string> main;  // the places the token passes on the line, in order
  std::vector<size_t> leaving;    // per main place but the last of a one-shot line: the transition leaving it
  std::vector<std::vector<std::string>> next;  // and the places of the line it moves the token to
};

class generator {
 public:
  explicit generator(std::mt19937& rng) : rng_(rng) {}

  std::string make() {
    choose_signals();
    const unsigned components = 1 + r(3);
    std::vector<std::vector<std::string>> owned(components);
    std::vector<std::string> all = outputs_;
    all.insert(all.end(), internals_.begin(), internals_.end());
    all.insert(all.end(), inputs_.begin(), inputs_.end());
    // Every component takes up to two signals, in turn; one left without any is a cycle of
    // dummies, and signals left over are not used.
    for (size_t i = 0; i < all.size() && i < 2 * components; ++i) owned[i % components].push_back(all[i]);
    for (unsigned k = 0; k < components; ++k) build_component(k, owned[k]);
    const unsigned extras = r(4);
    for (unsigned i = 0; i < extras; ++i) add_extra();
    return text();
  }

 private:
  unsigned r(unsigned n) { return unsigned(rng_() % n); }

  void choose_signals() {
    if (r(6) == 0) {
      inputs_ = {"x", "y"};
      if (r(2)) inputs_.push_back("z");
      return;
    }
    outputs_ = {"a"};
    if (r(2)) outputs_.push_back("b");
    if (r(3) == 0) outputs_.push_back("c");
    if (r(5) == 0) internals_.push_back("i");
    const unsigned n = r(3);
    const char* names[] = {"x", "y"};
    for (unsigned i = 0; i < n && i < 2; ++i) inputs_.push_back(names[i]);
  }

  std::string place(unsigned k) { return "p" + std::to_string(k) + "_" + std::to_string(places_[k]++); }
  size_t add(transition t) {
    trs_.push_back(std::move(t));
    return trs_.size() - 1;
  }
  size_t dummy(std::vector<std::string> pre, std::vector<std::string> post) {
    return add({"d" + std::to_string(++dummies_), true, std::move(pre), std::move(post)});
  }
  size_t edge(const std::string& text, std::vector<std::string> pre, std::vector<std::string> post) {
    return add({text + "/" + std::to_string(++instances_[text]), false, std::move(pre), std::move(post)});
  }

  void build_component(unsigned k, const std::vector<std::string>& signals) {
    component c;
    const std::string start = place(k);
    marked_.push_back(start);
    const bool cyclic = signals.empty() || r(4) != 0;
    std::vector<std::string> pattern;
    if (signals.size() == 1) {
      pattern = {signals[0] + "+", signals[0] + "-"};
    } else if (signals.size() == 2) {
      if (r(2))
        pattern = {signals[0] + "+", signals[1] + "+", signals[0] + "-", signals[1] + "-"};
      else
        pattern = {signals[0] + "+", signals[0] + "-", signals[1] + "+", signals[1] + "-"};
    }
    if (!cyclic) {
      std::vector<std::string> rises;
      for (const std::string& e : pattern)
        if (e.back() == '+') rises.push_back(e);
      pattern = rises;
    }
    std::string cur = start;
    auto step_to = [&](bool last) { return last && cyclic ? start : place(k); };
    auto on_main = [&](const std::string& p, size_t t) {
      c.main.push_back(p);
      c.leaving.push_back(t);
      c.next.push_back(trs_[t].post);
    };
    if (pattern.empty()) {
      // A cycle of one to three dummies.
      const unsigned n = 1 + r(3);
      for (unsigned i = 0; i < n; ++i) {
        const std::string next = step_to(i + 1 == n);
        on_main(cur, dummy({cur}, {next}));
        cur = next;
      }
      components_.push_back(c);
      return;
    }
    for (size_t i = 0; i < pattern.size(); ++i) {
      const bool last = i + 1 == pattern.size();
      if (r(3) == 0) {
        // Dummies delay the edge.
        const unsigned n = 1 + r(2);
        for (unsigned j = 0; j < n; ++j) {
          const std::string next = place(k);
          on_main(cur, dummy({cur}, {next}));
          cur = next;
        }
      }
      const bool can_fork = i + 1 < pattern.size() && pattern[i].substr(0, pattern[i].size() - 1) !=
                                                          pattern[i + 1].substr(0, pattern[i + 1].size() - 1);
      if (can_fork && r(4) == 0) {
        // The edge and the next one side by side, between a dummy fork and a dummy join.
        const std::string u = place(k), v = place(k), u2 = place(k), v2 = place(k);
        const bool join_last = i + 2 == pattern.size();
        on_main(cur, dummy({cur}, {u, v}));
        edge(pattern[i], {u}, {u2});
        edge(pattern[i + 1], {v}, {v2});
        const std::string next = step_to(join_last);
        dummy({u2, v2}, {next});
        cur = next;
        ++i;
        continue;
      }
      const std::string next = step_to(last);
      on_main(cur, edge(pattern[i], {cur}, {next}));
      cur = next;
    }
    if (!cyclic) c.main.push_back(cur);
    components_.push_back(c);
  }

  // A main place of component k, the transition leaving it (none: the end of a line) and the
  // places of the line that transition marks (read arcs and joined moves of other components left
  // out).
  struct line_place {
    std::string place;
    long leaving;
    std::vector<std::string> next;
  };
  line_place main_place(unsigned k) {
    const component& c = components_[k];
    const size_t i = r(unsigned(c.main.size()));
    if (i < c.leaving.size()) return {c.main[i], long(c.leaving[i]), c.next[i]};
    return {c.main[i], -1, {}};
  }

  void add_extra() {
    const unsigned k = r(unsigned(components_.size()));
    const line_place at = main_place(k);
    const std::string& m = at.place;
    const long leaving = at.leaving;
    switch (r(8)) {
      case 0:
        // A choice between the edge and dummies before another instance of it.
        if (leaving >= 0 && !trs_[leaving].dummy) {
          const std::string q = place(k);
          const std::string text = trs_[leaving].name.substr(0, trs_[leaving].name.find('/'));
          dummy({m}, {q});
          edge(text, {q}, at.next);
        }
        break;
      case 1:
        // A dummy beside whatever leaves the place, to the same places.
        if (leaving >= 0) dummy({m}, at.next);
        break;
      case 2: {
        // A dummy back to an earlier place of the line: a loop, of dummies alone when the way
        // forward holds none but dummies; sometimes reading a place of another component.
        const component& c = components_[k];
        const size_t j = r(unsigned(c.main.size()));
        std::vector<std::string> pre{m}, post{c.main[j]};
        if (components_.size() > 1 && r(2)) {
          const unsigned other = (k + 1 + r(unsigned(components_.size()) - 1)) % unsigned(components_.size());
          const std::string q = main_place(other).place;
          pre.push_back(q);
          post.push_back(q);
        }
        dummy(pre, post);
        break;
      }
      case 3:
        // A transition of the line also reads a place of another component.
        if (leaving >= 0 && components_.size() > 1) {
          const unsigned other = (k + 1 + r(unsigned(components_.size()) - 1)) % unsigned(components_.size());
          const std::string q = main_place(other).place;
          transition& t = trs_[leaving];
          if (std::find(t.pre.begin(), t.pre.end(), q) == t.pre.end()) {
            t.pre.push_back(q);
            t.post.push_back(q);
          }
        }
        break;
      case 4:
        // A dummy of another component joins a transition of this line: both move at once.
        if (leaving >= 0 && components_.size() > 1) {
          const unsigned other = (k + 1 + r(unsigned(components_.size()) - 1)) % unsigned(components_.size());
          const long d = main_place(other).leaving;
          if (d < 0 || !trs_[d].dummy || trs_[d].name.empty()) break;
          transition& t = trs_[leaving];
          if (t.name.empty()) break;
          bool clash = false;
          for (const std::string& p : trs_[d].pre) clash = clash || std::count(t.pre.begin(), t.pre.end(), p);
          for (const std::string& p : trs_[d].post) clash = clash || std::count(t.post.begin(), t.post.end(), p);
          if (clash) break;
          t.pre.insert(t.pre.end(), trs_[d].pre.begin(), trs_[d].pre.end());
          t.post.insert(t.post.end(), trs_[d].post.begin(), trs_[d].post.end());
          trs_[d].name.clear();  // merged away
        }
        break;
      case 5:
        // A dummy that takes the token and produces nothing.
        if (r(2)) dummy({m}, {});
        break;
      case 6:
        // A dummy loop on the place alone.
        dummy({m}, {m});
        break;
      default:
        // An edge of some signal beside what leaves the place.
        if (leaving >= 0) {
          std::vector<std::string> all = outputs_;
          all.insert(all.end(), internals_.begin(), internals_.end());
          all.insert(all.end(), inputs_.begin(), inputs_.end());
          const std::string s = all[r(unsigned(all.size()))];
          edge(s + (r(2) ? "+" : "-"), {m}, at.next);
        }
        break;
    }
  }

  std::string text() const {
    std::vector<std::string> dummies;
    for (const transition& t : trs_)
      if (!t.name.empty() && t.dummy) dummies.push_back(t.name);
    auto declared = [&](const std::vector<std::string>& names) {
      std::string line;
      for (const std::string& n : names) {
        bool has = false;
        for (const transition& t : trs_)
          has = has || (!t.name.empty() && !t.dummy && t.name.compare(0, n.size() + 1, n + "+") == 0) ||
                (!t.name.empty() && !t.dummy && t.name.compare(0, n.size() + 1, n + "-") == 0);
        if (has) line += " " + n;
      }
      return line;
    };
    std::string g = ".model random\n";
    const std::string o = declared(outputs_), i = declared(internals_), in = declared(inputs_);
    if (!o.empty()) g += ".outputs" + o + "\n";
    if (!i.empty()) g += ".internal" + i + "\n";
    if (!in.empty()) g += ".inputs" + in + "\n";
    if (!dummies.empty()) {
      g += ".dummy";
      for (const std::string& d : dummies) g += " " + d;
      g += "\n";
    }
    g += ".graph\n";
    for (const transition& t : trs_) {
      if (t.name.empty()) continue;
      for (const std::string& p : t.pre) g += p + " " + t.name + "\n";
      if (!t.post.empty()) {
        g += t.name;
        for (const std::string& p : t.post) g += " " + p;
        g += "\n";
      }
    }
    g += ".marking {";
    for (const std::string& p : marked_) g += " " + p;
    return g + " }\n.end\n";
  }

  std::mt19937& rng_;
  std::vector<std::string> outputs_, internals_, inputs_;
  std::vector<transition> trs_;
  std::vector<component> components_;
  std::vector<std::string> marked_;
  std::map<unsigned, unsigned> places_;
  std::map<std::string, unsigned> instances_;
  unsigned dummies_ = 0;
};

}  // namespace

std::string random_dummy_stg(std::mt19937& rng) { return generator(rng).make(); }
