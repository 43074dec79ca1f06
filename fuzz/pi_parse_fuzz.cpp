// Fuzzes the pi-calculus scanner and parser on arbitrary text, and the model operations on every
// process that is accepted. Messages go to the standard error stream; run with -close_fd_mask=2
// to keep them out of the way.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "picalc/fcp_checks.h"
#include "picalc/pi_process.h"

using namespace pi_calc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!f) return 0;
  std::unique_ptr<PiCalculusProcess> p(PiCalculusProcess::parse(f));
  fclose(f);
  if (!p) return 0;

  // Every accepted process keeps the invariants the later steps rely on.
  expr_arr calls;
  name_arr names, orbit;
  for (const TProcDecl* d : p->declarations) {
    d->body->get_calls(calls);
    for (const TPiExpr* c : calls) {
      const TProcDecl* callee = p->declarations.find(c->pid);
      if (!callee || callee->params.size() != c->names.size()) __builtin_trap();
    }
  }
  p->get_orbit(p->main, orbit);
  if (orbit.size() != p->declarations.size()) __builtin_trap();
  p->get_names(p->main, names);
  for (NameInfo* n : names)
    if (!name_set_contains(p->names, n)) __builtin_trap();

  (void)p->get_size();
  (void)p->to_str();
  (void)is_fcp(*p);
  (void)has_guarded_choices(*p);
  (void)get_fcp_orbit_intersection_bound(*p);
  expr_arr threads;
  p->get_threads(threads);
  expr_arr copies = TPiExpr::copy_expr_array(threads);
  for (TPiExpr* c : copies) {
    if (c->get_size() == 0) __builtin_trap();
    c->flatten();
    delete c;
  }
  return 0;
}
