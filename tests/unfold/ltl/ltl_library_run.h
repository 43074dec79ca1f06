// Runs of the LTL twins through the library interface, all in one child process: each run reads
// an LTL net of one of the three kinds from its text, unfolds it and prints its violation trace.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "support/proc.h"
#include "teskal.h"

enum class ltl_kind { ll, stg, hl };

struct ltl_library_job {
  ltl_kind kind;
  std::string text;
  int order = 3;
  int threads = 1;
  int non_local = 0;  // "non_local_correspondents"
};

// The child prints one line per job, "[prefix] [loop]", or "no prefix" when none was built; its
// status is the error level at the end.
inline proc_result ltl_library_run(const std::vector<ltl_library_job>& jobs) {
  temp_dir dir;
  const char* names[] = {"n.ll_net", "n.g", "n.hl_net"};
  return run_in_child([&] {
    for (const ltl_library_job& j : jobs) {
      const std::string file = dir.file(names[int(j.kind)]);
      dir.write(names[int(j.kind)], j.text);
      void* net = j.kind == ltl_kind::ll    ? TESKAL_read_ll_net_ltl(file.c_str())
                  : j.kind == ltl_kind::stg ? TESKAL_read_stg_ltl(file.c_str())
                                            : TESKAL_read_hl_net_ltl(file.c_str());
      mc_opt m;
      m.set("order", j.order)
          .set("number_of_threads", j.threads)
          .set("conc_rel_size", 0)
          .set("unoptimized_trees", 0)
          .set("no_cutoffs", 0)
          .set("non_local_correspondents", j.non_local)
          .set("dummy_cutoffs", 0)
          .set("solver", 1)
          .set("restrict_branching", 0)
          .set("store_cnf_formula", 0)
          .set("all_solutions", 0);
      void* u = j.kind == ltl_kind::ll    ? TESKAL_new_unfolder_manager_ll_net_ltl(net, m, nullptr, nullptr)
                : j.kind == ltl_kind::stg ? TESKAL_new_unfolder_manager_stg_ltl(net, m, nullptr, nullptr)
                                          : TESKAL_new_unfolder_manager_hl_net_ltl(net, m, nullptr, nullptr);
      if (!u) return 20;
      void* p = TESKAL_build(u);
      if (p)
        printf("[%s] [%s]\n", TESKAL_get_ll_LTL_violation_trace_prefix(u), TESKAL_get_ll_LTL_violation_trace_loop(u));
      else
        printf("no prefix\n");
      TESKAL_free_memory(p);
      TESKAL_free_memory(u);
      TESKAL_free_memory(net);
    }
    return int(TESKAL_error_level(0));
  });
}
