// MP_unraveller: the builder handed out by the unraveller factories. Each build makes a fresh
// builder of kind B (the SAT or the 2QBF one) over the net, runs it, prints the process-wide
// solver totals and gives the new merged process to the caller; the net stays the caller's.
#pragma once

#include <sys/time.h>

#include <cstdio>

#include "core/error.h"
#include "core/mc_opt.h"
#include "sat/qbf2_solver.h"
#include "sat/sat_solver.h"
#include "unfold/abstract_builder.h"

// The four totals lines of every unravelling, on the standard output stream.
inline void print_unravelling_totals() {
  print_message(stdout, "\n Total SAT time: %.2f", SAT_solver::tot_SAT_time.total_seconds());
  print_message(stdout, "\n 2QBF main/aux/total time: %.2f/%.2f/%.2f", QBF2_solver::tot_slv_time.total_seconds(),
                QBF2_solver::tot_aux_time.total_seconds(), QBF2_solver::tot_QBF2_time.total_seconds());
  const unsigned aux_calls = QBF2_solver::slv_aux_calls;
  print_message(stdout, "\n 2QBF qbf/main/aux calls: %u/%u/%u", unsigned(QBF2_solver::calls),
                unsigned(QBF2_solver::slv_calls), aux_calls);
  const double average = aux_calls > 1 ? double(QBF2_solver::total_blocking_clause_len) / double(aux_calls - 1) : 0.0;
  print_message(stdout, "\n Average blocking clause length: %.2f", average);
}

template <class B>
class MP_unraveller : public abstract_builder {
 public:
  typedef typename B::N N;
  typedef typename B::callback_t callback_t;

  N* net;  // not owned
  callback_t callback;
  mc_opt options;

  MP_unraveller(N* n, const mc_opt& opt, callback_t cb) : net(n), callback(cb), options(opt) {}

  // A new merged process, the caller's; null when the builder refused the net.
  void* build() override {
    timeval start;
    gettimeofday(&start, nullptr);
    B builder(net, options, callback);
    auto* mp = builder.build_unravelling();
    timeval end;
    gettimeofday(&end, nullptr);
    long sec = end.tv_sec - start.tv_sec, usec = end.tv_usec - start.tv_usec;
    if (usec < 0) {
      sec -= 1;
      usec += 1000000;
    }
    building_time = double(sec) + double(usec) * 0.000001;
    print_unravelling_totals();
    return mp ? static_cast<abstract_object*>(mp) : nullptr;
  }
};
