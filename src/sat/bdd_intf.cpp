#include "sat/bdd_intf.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_set>

#include "core/error.h"

namespace {

// BuDDy's own handler ends the process; ours reports the fault and lets the failing operation
// return, its result read as the constant zero. A table that cannot grow takes the
// memory-overflow path like any other exhausted allocation.
void report_bdd_error(int code) {
  if (code == BDD_MEMORY) NewHandler();
  Error(std::string("BDD package: ") + bdd_errstring(code));
}

// BuDDy answers a failed operation with a negative error code.
BDD checked(BDD f) { return f < 0 ? bdd_manager::zero() : f; }

void start_buddy() {
  if (bdd_isrunning()) return;
  // bdd_init and bdd_done do not pair up more than once in BuDDy, so the table, once started,
  // lives as long as the process.
  bdd_init(1 << 16, 1 << 14);
  bdd_error_hook(report_bdd_error);
  bdd_gbc_hook(nullptr);  // no message per garbage collection
}

// The collector of the cube enumeration running in this thread: bdd_allsat's handler has no
// argument of the caller's.
thread_local const std::function<void(const std::vector<unsigned>&)>* cube_collector = nullptr;
thread_local std::vector<unsigned>* cube_profile = nullptr;

void collect_cube(char* profile, int size) {
  std::vector<unsigned>& p = *cube_profile;
  p.assign(size, 2);
  for (int i = 0; i < size; ++i)
    if (profile[i] >= 0) p[i] = unsigned(profile[i]);
  (*cube_collector)(p);
}

}  // namespace

bdd_manager::bdd_manager(unsigned nvars) {
  start_buddy();
  ensure_size(nvars);
}

unsigned bdd_manager::read_size() const { return unsigned(bdd_varnum()); }

void bdd_manager::ensure_size(unsigned n) {
  if (n <= read_size()) return;
  if (read_size() == 0)
    bdd_setvarnum(int(n));
  else
    bdd_extvarnum(int(n - read_size()));
}

BDD bdd_manager::ith_var(unsigned i) {
  ensure_size(i + 1);
  return bdd_ithvarpp(int(i)).id();
}

BDD bdd_manager::nith_var(unsigned i) {
  ensure_size(i + 1);
  return bdd_nithvarpp(int(i)).id();
}

unsigned bdd_manager::index(BDD f) { return unsigned(bdd_var(f)); }
BDD bdd_manager::then_child(BDD f) { return bdd_high(f); }
BDD bdd_manager::else_child(BDD f) { return bdd_low(f); }

unsigned bdd_manager::level(BDD f) {
  return is_const(f) ? UINT_MAX : unsigned(bdd_var2level(bdd_var(f)));
}

BDD bdd_manager::ref(BDD f) { return bdd_addref(f); }
void bdd_manager::deref(BDD f) { bdd_delref(f); }

BDD bdd_manager::apply_not(BDD f) { return bdd_addref(checked(bdd_not(f))); }
BDD bdd_manager::apply_and(BDD f, BDD g) { return bdd_addref(checked(bdd_and(f, g))); }
BDD bdd_manager::apply_or(BDD f, BDD g) { return bdd_addref(checked(bdd_or(f, g))); }
BDD bdd_manager::apply_xor(BDD f, BDD g) { return bdd_addref(checked(bdd_xor(f, g))); }
BDD bdd_manager::cofactor(BDD f, BDD cube) { return bdd_addref(checked(bdd_restrict(f, cube))); }

BDD bdd_manager::cofactor_var(BDD f, unsigned i, bool value) {
  if (!is_const(f) && index(f) == i) return ref(value ? then_child(f) : else_child(f));
  return cofactor(f, value ? ith_var(i) : nith_var(i));
}

bool bdd_manager::eval(BDD f, const std::vector<int>& inputs) {
  while (!is_const(f)) f = inputs[index(f)] ? then_child(f) : else_child(f);
  return f == one();
}

std::vector<unsigned> bdd_manager::support(BDD f) {
  // From the nodes rather than bdd_support, whose buffer BuDDy loses when variables are added.
  std::vector<unsigned> vars;
  for (BDD v : nodes(f))
    if (!is_const(v)) vars.push_back(index(v));
  std::sort(vars.begin(), vars.end());
  vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
  return vars;
}

void bdd_manager::for_each_cube(BDD f, const std::function<void(const std::vector<unsigned>&)>& fn) {
  std::vector<unsigned> profile;
  cube_collector = &fn;
  cube_profile = &profile;
  bdd_allsat(f, collect_cube);
  cube_collector = nullptr;
  cube_profile = nullptr;
}

dyn_arr<BDD> bdd_manager::nodes(BDD f) {
  dyn_arr<BDD> out;
  std::unordered_set<BDD> seen{f};
  std::vector<BDD> stack{f};
  while (!stack.empty()) {
    BDD v = stack.back();
    stack.pop_back();
    out.append(v);
    if (is_const(v)) continue;
    // Pushed else first, so that the then-child is visited next.
    for (BDD c : {else_child(v), then_child(v)})
      if (seen.insert(c).second) stack.push_back(c);
  }
  return out;
}
