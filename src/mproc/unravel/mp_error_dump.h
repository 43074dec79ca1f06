// MPbuilder: the error dump after a new mp-event failed validation. It writes the solver's
// assignment ("error_assignment"), the configuration with the extension ("error_trace") and the
// merged process built so far ("error.mp") to the working directory, and ends the process.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "core/error.h"
#include "core/messages.h"
#include "mproc/unravel/mp_builder.h"

template <class MP>
void MPbuilder<MP>::report_comparison_error(ev_cond_group& g, E* x) {
  Error(problem_with_solution());
  print_runing_statistics();
  if (FILE* f = fopen("error_assignment", "w")) {
    this->solver->print_SAT_assignment(f);
    if (fclose(f) != 0) Error(write_error());
  } else {
    Error(cannot_open_file_outp("error_assignment"));
  }

  dyn_arr<E*> trace;
  this->store_trace(g, trace);
  trace.append(x);
  // Distinct objects (new mp-conditions are all numbered 0), then by number.
  dyn_arr<C*> conditions;
  for (E* e : trace) {
    conditions.append(e->preset);
    conditions.append(e->postset);
  }
  conditions.sort();
  conditions.remove_duplicates();
  std::stable_sort(conditions.begin(), conditions.end(), [](C* a, C* b) { return a->number < b->number; });

  if (FILE* f = fopen("error_trace", "w")) {
    fprintf(f, "\n/* mp-conditions */");
    for (C* c : conditions) fprintf(f, "\n\t%s", c->to_str().c_str());
    fprintf(f, "\n/* mp-events */");
    for (E* e : trace) fprintf(f, "\n\te%u[label=\"e%u T%u\"]", e->number, e->number, e->label->number);
    fprintf(f, "\n/* arcs */");
    for (E* e : trace) {
      fprintf(f, "\n\t{");
      for (C* c : e->preset) fprintf(f, " c%u", c->number);
      fprintf(f, " } -> e%u -> {", e->number);
      for (C* c : e->postset) fprintf(f, " c%u", c->number);
      fprintf(f, " }");
    }
    if (fclose(f) != 0) Error(write_error());
  } else {
    Error(cannot_open_file_outp("error_trace"));
  }

  this->prefix->write_fname("error.mp", "mp");
  fflush(stdout);
  fflush(stderr);
  exit(int(error_level(0)));
}
